// River coordinates, the camera's zoom, pan and limits, the screen-world transforms near those limits, and
// the day and night of the world light.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/camera_2d.h"
#include "engine/scene/viewport.h"
#include "game/scene/world_light.h"
#include "river_game_harness.h"

namespace scene_test {
namespace {

using engine::Vector2;

constexpr double EPS = 1e-6;

// The default tolerance suits positions written with one decimal; computed values pass a tighter
// one. Failures are reported and the test goes on.
void expect_near(Vector2 actual, Vector2 expected, double tolerance = 0.05) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class RiverGeometry : public ::testing::Test {
protected:
    static HarnessOptions without_arrivals() {
        // The fresh game's introduction would hold the camera keys for its length.
        HarnessOptions options;
        options.arrival_sequences = false;
        return options;
    }
    RiverGameHarness h{without_arrivals()};
    // Members are initialised in the order they are declared, so this reference must stay below
    // the harness it is taken from.
    TestRiverGame& game = h.game();
};

TEST_F(RiverGeometry, AxisRunsFromSourceToMouth) {
    // The river falls one unit for every two it runs to the right. Its length of 795 * sqrt(5) is
    // therefore 1590 across and 795 down.
    expect_near(game.river_direction(), {2.0 / std::sqrt(5.0), 1.0 / std::sqrt(5.0)}, EPS);
    // The normal is the direction turned by a quarter and points down the screen, so positive
    // lateral offsets lie towards the lower bank and negative ones towards the upper.
    expect_near(game.river_normal(), {-1.0 / std::sqrt(5.0), 2.0 / std::sqrt(5.0)}, EPS);
    EXPECT_NEAR(game.river_length(), 795.0 * std::sqrt(5.0), EPS);
    expect_near(game.river_point(0.0, 0.0), RiverGame::RIVER_START, EPS);
    expect_near(game.river_point(1.0, 0.0), RiverGame::RIVER_END, EPS);
    // Off the axis and with a negative offset, so a mix-up of sign or of the two coordinates would
    // show in the way back.
    const Vector2 p = game.river_point(0.37, -64.0);
    EXPECT_NEAR(game.river_progress(p), 0.37, EPS);
    EXPECT_NEAR(game.river_lateral_offset(p), -64.0, EPS);
    const engine::Rect2 background = game.world_background_rect();
    // The background reaches from -1200 to 3000 across and from -1200 to 2300 down, which is 1200
    // units beyond the 1800 by 1100 world on every side.
    expect_near(background.position, {-1200.0, -1200.0}, EPS);
    expect_near(background.size, {4200.0, 3500.0}, EPS);
}

struct InRiverCase {
    double progress;
    double lateral;
    double margin;
    bool inside;
};

// The fixture is already a googletest Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class PointInRiver : public RiverGeometry, public ::testing::WithParamInterface<InRiverCase> {};

TEST_P(PointInRiver, HoldsProgressAndBankClearance) {
    const InRiverCase& c = GetParam();
    // The river counts as water for about one length beyond each end of its axis, from progress -1
    // to 2. The margin narrows both banks: with a half width of 185 and a margin of 48 the limit
    // is 137, so 137 is inside and 138 is not.
    EXPECT_EQ(game._is_point_in_river(game.river_point(c.progress, c.lateral), c.margin), c.inside);
}

INSTANTIATE_TEST_SUITE_P(Valley, PointInRiver,
                         ::testing::Values(InRiverCase{0.5, 0.0, 0.0, true}, InRiverCase{-0.99, 0.0, 0.0, true},
                                           InRiverCase{-1.01, 0.0, 0.0, false}, InRiverCase{1.999, 0.0, 0.0, true},
                                           InRiverCase{2.01, 0.0, 0.0, false}, InRiverCase{0.5, 186.0, 0.0, false},
                                           InRiverCase{0.5, -184.99, 0.0, true}, InRiverCase{0.5, 137.0, 48.0, true},
                                           InRiverCase{0.5, -138.0, 48.0, false}));

TEST_F(RiverGeometry, FeetStandOnTheirBanksOutsideTheWater) {
    // The feet stand on land when their offset exceeds this width, negative for the upper bank and
    // positive for the lower.
    const double h_width = game.river_half_width();
    EXPECT_LT(game.river_lateral_offset(game.researcher_feet_position()), -h_width);
    EXPECT_LT(game.river_lateral_offset(game.accountant_feet_position()), -h_width);
    expect_near(game.researcher_feet_position(), {1162.5, 380.2}, 0.1);
    expect_near(game.accountant_feet_position(), {945.1, 298.4}, 0.1);
    expect_near(game.inlet_engineer_feet_position(), {343.4, 547.6}, 0.1);
    expect_near(game.hand_net_fisher_feet_position(), {729.6, 808.9}, 0.1);
    expect_near(game.net_craftsman_feet_position(), {1047.6, 967.9}, 0.1);
    expect_near(game.rod_keeper_feet_position(), {532.1, 726.9}, 0.1);
    const Vector2 lower[] = {game.inlet_engineer_feet_position(), game.hand_net_fisher_feet_position(),
                             game.net_craftsman_feet_position(), game.rod_keeper_feet_position()};
    for (int a = 0; a < 4; ++a) {
        EXPECT_GT(game.river_lateral_offset(lower[a]), h_width);
        // Starting at a + 1 checks each pair once. The closest two, the hand net fisher and the
        // rod keeper, stand about 214 units apart.
        for (int b = a + 1; b < 4; ++b) EXPECT_GT(lower[a].distance_to(lower[b]), 100.0);
    }
}

TEST(RiverWidth, FollowsTheWatershedAtOnce) {
    HarnessOptions options;
    // The watershed has to be unlocked for the switch below to succeed, so the options set the
    // flag on the game through this hook.
    options.configure = [](TestRiverGame& g) { g.test_unlock_all_watersheds = true; };
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    const Vector2 before = game.hand_net_fisher_feet_position();
    ASSERT_TRUE(game.model.switch_watershed("forest_bend"));
    EXPECT_NEAR(game.river_half_width(), 218.3, 1e-9);
    // The half width grows from 185 to 218.3 and the feet move by the same 33.3, so they keep
    // their distance from the water. No step runs in between: the position follows the model's
    // current width.
    EXPECT_NEAR(game.hand_net_fisher_feet_position().distance_to(before), 33.3, 1e-6);
    EXPECT_LT(game.river_lateral_offset(game.researcher_feet_position()), -game.river_half_width());
}

TEST_F(RiverGeometry, CameraStartsOnTheUpperRiverWithTheWorldAsItsLimits) {
    // The start is 28 percent of the way along the axis, in the middle of the water.
    expect_near(game.camera->get_position(), game.river_point(0.28, 0.0), EPS);
    EXPECT_DOUBLE_EQ(game.camera->get_zoom(), 1.0);
    const engine::Rect2 limits = game.camera->get_limit_rect();
    expect_near(limits.position, {0.0, 0.0}, EPS);
    expect_near(limits.size, {1800.0, 1100.0}, EPS);
}

struct ZoomLimitCase {
    double factor;
    double zoom;
};

class ZoomLimits : public RiverGeometry, public ::testing::WithParamInterface<ZoomLimitCase> {};

TEST_P(ZoomLimits, EndExactlyAtTheBounds) {
    game._apply_camera_zoom(GetParam().factor);
    // Zoom starts at 1, so the result is the factor itself, held between 0.7 and 1.75. Factors of
    // zero or less change nothing. The comparison is exact because a clamped zoom must equal its
    // bound.
    EXPECT_EQ(game.camera->get_zoom(), GetParam().zoom);
}

INSTANTIATE_TEST_SUITE_P(Factors, ZoomLimits,
                         ::testing::Values(ZoomLimitCase{100.0, 1.75}, ZoomLimitCase{0.001, 0.7},
                                           ZoomLimitCase{1.12, 1.12}, ZoomLimitCase{0.0, 1.0},
                                           ZoomLimitCase{-2.0, 1.0}));

TEST_F(RiverGeometry, ZoomAtAPointKeepsTheWorldUnderItWhenNoLimitApplies) {
    const Vector2 before = game.camera->get_position();
    game._apply_camera_zoom_at(1.2, {360.0, 260.0});
    // The point's offset from the centre of the 1280 by 720 view, (640, 360). After zooming by 1.2
    // it covers only o / 1.2 of world, so the camera moves by the difference, about (-46.67,
    // -16.67), to keep the same ground under the point.
    const Vector2 o{-280.0, -100.0};
    expect_near(game.camera->get_position() - before, o - o / 1.2, 1e-9);
}

struct PanCase {
    Vector2 offset;
    Vector2 centre;
};

class PanClamp : public RiverGeometry, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanClamp, KeepsTheCentreInsideTheWorld) {
    game.camera->set_position({900.0, 500.0});
    game._pan_camera(GetParam().offset);
    // Each axis is limited on its own: a pan far to the left stops at x = 0 and leaves y at 500.
    // The limit holds the centre, which may therefore reach the very corner of the world.
    expect_near(game.camera->get_position(), GetParam().centre, EPS);
}

INSTANTIATE_TEST_SUITE_P(Offsets, PanClamp,
                         ::testing::Values(PanCase{{99999.0, 99999.0}, {1800.0, 1100.0}},
                                           PanCase{{-99999.0, 0.0}, {0.0, 500.0}},
                                           PanCase{{10.0, -20.0}, {910.0, 480.0}}));

TEST_F(RiverGeometry, HeldKeysPanAtOneScreenSpeedAndDiagonalsNoFaster) {
    game.camera->set_position({900.0, 500.0});
    game.camera->set_zoom(1.25);
    h.press_key(engine::Key::Right);
    h.press_key(engine::Key::S);
    h.step(0.5);
    // The speed of 520 is measured on the screen, so it is divided by the zoom, and a diagonal
    // shares it between the axes. Half a second at zoom 1.25 gives about 147 units on each axis.
    const double per_axis = 520.0 / std::sqrt(2.0) * 0.5 / 1.25;
    expect_near(game.camera->get_position(), {900.0 + per_axis, 500.0 + per_axis}, 1e-6);
    // Right and S were never released, so three keys are down from here on. The remaining
    // direction gets the full speed again, 208 units in half a second.
    h.press_key(engine::Key::Left);
    const Vector2 held = game.camera->get_position();
    h.step(0.5);
    // Left and Right cancel; only Down is left.
    expect_near(game.camera->get_position(), held + Vector2{0.0, 520.0 * 0.5 / 1.25}, 1e-6);
}

struct ViewCase {
    const char* name;
    Vector2 centre;
    double zoom;
};

class ViewNearLimits : public RiverGeometry, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewNearLimits, TransformsRoundTripAndTheGroundCoversTheView) {
    game.camera->set_position(GetParam().centre);
    game.camera->set_zoom(GetParam().zoom);
    // Two opposite corners and the centre of the view, so an error in either the scale or the
    // offset breaks the round trip.
    for (const Vector2 screen : {Vector2{0.0, 0.0}, Vector2{640.0, 360.0}, Vector2{1280.0, 720.0}}) {
        const Vector2 world = game.screen_to_world(screen);
        expect_near(game.world_to_screen(world), screen, 1e-6);
        // At zoom 0.7 the view is about 1829 units wide, more than the world's 1800, so the
        // background has to reach past the world's edge.
        EXPECT_TRUE(game.world_background_rect().has_point(world));
    }
    // Moving a screen point by one unit moves the world point by one unit over the zoom.
    const Vector2 a = game.screen_to_world({100.0, 100.0});
    const Vector2 b = game.screen_to_world({101.0, 100.0});
    // One screen unit is about 1.43 world units at zoom 0.7 and 0.57 at 1.75. Camera limits shift
    // the view but must not change this scale.
    EXPECT_NEAR(b.x - a.x, 1.0 / GetParam().zoom, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Corners, ViewNearLimits,
                         ::testing::Values(ViewCase{"TopLeftWide", {0.0, 0.0}, 0.7},
                                           ViewCase{"BottomRightWide", {1800.0, 1100.0}, 0.7},
                                           ViewCase{"TopLeftClose", {0.0, 0.0}, 1.75},
                                           ViewCase{"BottomRightClose", {1800.0, 1100.0}, 1.75}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(RiverGeometry, ViewStopsAtTheWorldEdge) {
    // The position is the corner itself, yet the view shown is pushed inwards until its edge meets
    // the world's. The transforms must use that limited view and not the raw position.
    game.camera->set_position({0.0, 0.0});
    // At zoom 1 the view's top-left corner sits on the world's.
    expect_near(game.screen_to_world({0.0, 0.0}), {0.0, 0.0}, 1e-9);
    // The view is now about 1829 by 1029. Its height still fits into 1100, so vertically it stops
    // at the top edge, with its centre at 360 / 0.7, about 514.
    game.camera->set_zoom(0.7);
    // Wider than the world: the view centres on it across.
    expect_near(game.screen_to_world({640.0, 360.0}), {900.0, 360.0 / 0.7}, 1e-6);
}

struct NightCase {
    double seconds;
    bool night;
};

class DayAndNight : public ::testing::TestWithParam<NightCase> {};

TEST_P(DayAndNight, SplitTheDayAtTheFifthAndSevenTenths) {
    // Over a day of 480 seconds the bounds are 0.2 * 480 = 96 and 0.7 * 480 = 336. Day includes
    // its first second and excludes its last bound, so 96 is day and 336 is already night.
    EXPECT_EQ(RiverGame::_is_night(GetParam().seconds), GetParam().night);
}

INSTANTIATE_TEST_SUITE_P(Times, DayAndNight,
                         ::testing::Values(NightCase{0.0, true}, NightCase{95.9, true}, NightCase{96.0, false},
                                           NightCase{335.9, false}, NightCase{336.0, true}, NightCase{479.9, true}));

TEST_F(RiverGeometry, WorldLightsAndTheAmbientTint) {
    // Both lights are dereferenced below, so a missing one has to end the test here.
    ASSERT_NE(game.world_sunlight, nullptr);
    ASSERT_NE(game.world_light, nullptr);
    EXPECT_EQ(game.world_sunlight->get_name(), "WorldSunlight");
    EXPECT_DOUBLE_EQ(game.world_sunlight->get_energy(), RiverGame::DAY_SUN_ENERGY);
    EXPECT_DOUBLE_EQ(game.world_light->get_energy(), RiverGame::DAY_POINT_LIGHT_ENERGY);
    expect_near(game.world_light->get_position(), {520.0, 340.0}, EPS);
    // The tint is set on the root viewport and not on a light, so it is read from there.
    EXPECT_EQ(h.tree().get_root()->get_canvas_modulate(), engine::Color::from_rgba8(0xe7, 0xe9, 0xe0));
}

} // namespace
} // namespace scene_test
