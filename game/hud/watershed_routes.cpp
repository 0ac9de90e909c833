/*
 * Works out and paints an arrow between consecutive destinations. draw asks route_segments for the
 * geometry afresh at each repaint, so nothing is cached and the connected signals need only queue
 * a redraw. route_segments moves the nodes' global boxes into this layer's space, and
 * route_between trims the line between two centres with edge_point or gives no route at all.
 */
#include "game/hud/watershed_routes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/canvas.h"

using engine::Rect2;
using engine::Vector2;

namespace {

// Guards the division for a direction along one axis: the box's other half-extent then decides.
constexpr double AXIS_EPSILON = 0.0001;

} // namespace

WatershedRoutes::WatershedRoutes() {
    set_name("WatershedRoutes");
    set_mouse_filter(engine::MouseFilter::Ignore);
    resized.connect(lifetime(), [this] { queue_redraw(); });
}

void WatershedRoutes::add_destination(engine::Control* node) {
    if (!node) return;
    destinations.emplace_back(node);
    node->resized.connect(lifetime(), [this] { queue_redraw(); });
    node->item_rect_changed.connect(lifetime(), [this] { queue_redraw(); });
    queue_redraw();
}

// The ray leaves the box at whichever border it meets first, hence the smaller quotient. For a 200
// by 100 box and direction (1, 0) these are 100 / 1 and 50 / 0.0001, so the distance is 100 and
// the point lies 112 right of the centre.
Vector2 WatershedRoutes::edge_point(const Rect2& rect, Vector2 direction) {
    const double half_w = rect.size.x * 0.5;
    const double half_h = rect.size.y * 0.5;
    const double distance = std::min(half_w / std::max(std::abs(direction.x), AXIS_EPSILON),
                                     half_h / std::max(std::abs(direction.y), AXIS_EPSILON));
    return rect.get_center() + direction * (distance + NODE_CLEARANCE);
}

std::optional<WatershedRoutes::Segment> WatershedRoutes::route_between(const Rect2& from, const Rect2& to) {
    const Vector2 offset = to.get_center() - from.get_center();
    // Before the first layout every node sits at the same place: there is no direction to normalise.
    const double length = offset.length();
    // The comparison is negated so that a NaN length is turned away along with zero.
    if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;
    const Vector2 direction = offset / length;
    const Vector2 start = edge_point(from, direction);
    const Vector2 end = edge_point(to, direction * -1.0);
    // Boxes this close leave no room between their clearances: the ends would cross and point backwards.
    if ((end - start).dot(direction) <= 0.0) return std::nullopt;
    return Segment{start, end};
}

std::vector<WatershedRoutes::Segment> WatershedRoutes::route_segments() {
    std::vector<Segment> segments;
    const Vector2 origin = get_global_position();
    for (std::size_t i = 1; i < destinations.size(); ++i) {
        engine::Control* from = destinations[i - 1].get();
        engine::Control* to = destinations[i].get();
        // A missing node costs both of its routes, and its neighbours are not joined: with the
        // second of three gone, nothing is drawn from the first to the third.
        if (!from || !to) continue;
        Rect2 from_rect = from->get_global_rect();
        Rect2 to_rect = to->get_global_rect();
        from_rect.position -= origin;
        to_rect.position -= origin;
        if (const auto segment = route_between(from_rect, to_rect)) segments.push_back(*segment);
    }
    return segments;
}

void WatershedRoutes::draw(engine::Canvas& canvas) {
    for (const auto& [start, end] : route_segments()) {
        const Vector2 offset = end - start;
        const double length = offset.length();
        // The length cannot be zero here: route_between only returns segments whose end lies ahead
        // of their start.
        const Vector2 d = offset / length;
        const Vector2 side{-d.y, d.x};
        const Vector2 line_end = start + d * std::max(0.0, length - LINE_TIP_GAP);
        // The paper stroke goes first, as the ink must lie on top of it; widths of 9 and 3.5 leave
        // a 2.75 border on each side.
        canvas.draw_line(start, line_end, PAPER_COLOR, PAPER_LINE_WIDTH, true);
        canvas.draw_line(start, line_end, INK_COLOR, INK_LINE_WIDTH, true);
        const Vector2 base = end - d * HEAD_LENGTH;
        const std::array<Vector2, 3> head = {end, base + side * HEAD_HALF_WIDTH, base - side * HEAD_HALF_WIDTH};
        canvas.draw_colored_polygon(head, INK_COLOR);
    }
}
