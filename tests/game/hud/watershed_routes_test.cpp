// The map's route arrows: where a route leaves and meets a node box, and the routes that have no segment at
// all, so nothing is ever drawn at a point that is not a number.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "engine/render/draw_list.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/control.h"
#include "game/hud/watershed_routes.h"

namespace {

using engine::Rect2;
using engine::Vector2;

// Checks the route geometry first as plain functions on boxes, then through a WatershedRoutes node
// in a bare SceneTree with ordinary controls as destinations. edge_point places one end of a
// route, route_between joins two boxes or gives no value, and route_segments applies this along
// the destinations in the order they were added. This box is the shared yardstick: its centre is
// (79, 33), so its borders lie 79 to the side and 33 up or down.
constexpr Rect2 NODE = {{0.0, 0.0}, {158.0, 66.0}};

// False for NaN as well as for infinity, in either coordinate.
bool finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

struct EdgeCase {
    const char* name;
    Vector2 direction;
    Vector2 expected;
};

class RouteEdgePoint : public ::testing::TestWithParam<EdgeCase> {};

// The point is found by going from the centre along the direction to the nearest border crossing,
// then 12 further. The distance is measured along the route, so a slanted one ends less than 12
// from the edge itself.
TEST_P(RouteEdgePoint, LiesTwelvePixelsOutsideTheBox) {
    const Vector2 point = WatershedRoutes::edge_point(NODE, GetParam().direction);
    EXPECT_NEAR(point.x, GetParam().expected.x, 1e-9);
    EXPECT_NEAR(point.y, GetParam().expected.y, 1e-9);
}

// In the steep case the side would be reached after 79 / 0.6 = 131.7 but the top after 41.25, and
// the smaller wins. Adding 12 gives 53.25, so the point is (110.95, -9.6), just above the box.
INSTANTIATE_TEST_SUITE_P(Directions, RouteEdgePoint,
                         ::testing::Values(EdgeCase{"Right", {1.0, 0.0}, {79.0 + 79.0 + 12.0, 33.0}},
                                           EdgeCase{"Left", {-1.0, 0.0}, {79.0 - 79.0 - 12.0, 33.0}},
                                           EdgeCase{"Down", {0.0, 1.0}, {79.0, 33.0 + 33.0 + 12.0}},
                                           // Steep: the top and bottom edges decide (33 / 0.8 = 41.25).
                                           EdgeCase{"Steep", {0.6, -0.8}, {79.0 + 0.6 * 53.25, 33.0 - 0.8 * 53.25}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(WatershedRoutes, ARouteBetweenSeparateNodesRunsFromBoxToBox) {
    const Rect2 second = {{400.0, 200.0}, NODE.size};
    const auto segment = WatershedRoutes::route_between(NODE, second);
    ASSERT_TRUE(segment.has_value());
    // The centres are (79, 33) and (479, 233), so the direction is about (0.894, 0.447). The route
    // leaves through the bottom edge near (155.7, 71.4) and arrives above the second box near
    // (402.3, 194.6).
    const Vector2 d = (second.get_center() - NODE.get_center()).normalized();
    EXPECT_NEAR(segment->first.distance_to(WatershedRoutes::edge_point(NODE, d)), 0.0, 1e-9);
    // The direction is reversed because this end is measured from the second box back towards the
    // first.
    EXPECT_NEAR(segment->second.distance_to(WatershedRoutes::edge_point(second, d * -1.0)), 0.0, 1e-9);
    // Twelve pixels out along the route, past the border crossing.
    EXPECT_FALSE(NODE.has_point(segment->first));
    EXPECT_FALSE(second.has_point(segment->second));
}

struct NoRouteCase {
    const char* name;
    Rect2 second;
};

class NoRoute : public ::testing::TestWithParam<NoRouteCase> {};

TEST_P(NoRoute, GivesNoSegment) { EXPECT_FALSE(WatershedRoutes::route_between(NODE, GetParam().second).has_value()); }

// The first two cases have coinciding centres, so there is no direction to normalise. In the third
// the centres are about 60.8 apart, while each end needs about 92.1 from its own centre, so the
// ends would cross over.
INSTANTIATE_TEST_SUITE_P(Cases, NoRoute,
                         ::testing::Values(
                                 // Before the first layout every node box sits at the same place.
                                 NoRouteCase{"SamePlace", NODE},
                                 NoRouteCase{"ZeroSizedAtTheOrigin", {{79.0, 33.0}, {0.0, 0.0}}},
                                 // Overlapping boxes leave no room between the clearances.
                                 NoRouteCase{"Overlapping", {{60.0, 10.0}, NODE.size}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(WatershedRoutes, NodesThatHaveNotBeenLaidOutYetGiveNoSegmentsAndNothingToDraw) {
    engine::SceneTree tree;
    auto* routes = tree.get_root()->add_child(std::make_unique<WatershedRoutes>());
    for (int i = 0; i < 5; ++i)
        routes->add_destination(tree.get_root()->add_child(std::make_unique<engine::Control>()));
    EXPECT_TRUE(routes->route_segments().empty());
    // Runs a frame so that the drawing is produced; the loop below accepts an empty list and
    // rejects a vertex that is not finite.
    tree.step(0.0);
    for (const engine::DrawVertex& vertex : routes->get_draw_list().vertices()) {
        EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y));
    }
}

TEST(WatershedRoutes, ChainsTheNodesInOrderAndSkipsAFreedOne) {
    engine::SceneTree tree;
    auto* routes = tree.get_root()->add_child(std::make_unique<WatershedRoutes>());
    routes->set_size({1000.0, 600.0});
    std::vector<engine::Control*> nodes;
    for (int i = 0; i < 3; ++i) {
        auto* node = tree.get_root()->add_child(std::make_unique<engine::Control>());
        // Each node stands 300 to the right of and 150 below the last, about 335 between centres.
        // The two ends take up about 172 of that, which leaves room for a segment.
        node->set_position({60.0 + 300.0 * i, 100.0 + 150.0 * i});
        node->set_size(NODE.size);
        routes->add_destination(node);
        nodes.push_back(node);
    }
    const auto segments = routes->route_segments();
    ASSERT_EQ(segments.size(), 2u);
    for (const auto& [start, end] : segments) {
        EXPECT_TRUE(finite(start));
        EXPECT_TRUE(finite(end));
    }
    // The first route runs from the node added first to the one added second, here left to right.
    EXPECT_LT(segments[0].first.x, segments[0].second.x);
    // Both segments touch the middle node, so none remains without it: the outer two are not
    // joined across the gap.
    tree.get_root()->remove_child(nodes[1]);
    EXPECT_TRUE(routes->route_segments().empty());
}

} // namespace
