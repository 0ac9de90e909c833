// One-finger scrolling of the fish guide: the dead zone that swallows short drags, the content following the
// finger, a second touch starting from the new offset, a second finger ignored, a finger forgotten when the
// page hides, the offset kept inside the scrollable range however far the finger goes, and the mouse wheel
// left to the ordinary scroll area.

#include <gtest/gtest.h>

#include "../scene/river_game_harness.h"
#include "engine/ui/gui.h"
#include "game/hud/touch_fish_scroll.h"

namespace scene_test {
namespace {

class TouchFishScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        game()._open_game_menu();
        game()._open_fish_guide_from_menu();
        h.flush_frame();
        const engine::Rect2 rect = scroll().get_global_rect();
        centre = rect.position + rect.size * 0.5;
        ASSERT_GT(scroll().get_v_scroll_max(), 600.0);
    }

    TestRiverGame& game() { return h.game(); }
    TouchFishScroll& scroll() { return *h.game().fish_guide_scroll; }
    void touch(int finger, engine::Vector2 at, bool pressed) {
        h.push_input(engine::InputEventScreenTouch{finger, at, pressed});
    }
    void drag_to(int finger, engine::Vector2 to) { h.push_input(engine::InputEventScreenDrag{finger, to, {}}); }

    RiverGameHarness h;
    engine::Vector2 centre;
};

TEST_F(TouchFishScrollTest, ADragInsideTheDeadZoneScrollsNothingYetIsTaken) {
    touch(0, centre, true);
    EXPECT_EQ(scroll().finger, 0);
    // Taken before the controls: no card or button holds the finger.
    EXPECT_EQ(engine::Gui::find(&h.tree())->get_touch_capture(0), nullptr);
    drag_to(0, centre + engine::Vector2{0.0, -7.0});
    EXPECT_FALSE(scroll().dragging);
    EXPECT_DOUBLE_EQ(scroll().get_v_scroll(), 0.0);
    touch(0, centre + engine::Vector2{0.0, -7.0}, false);
    EXPECT_EQ(scroll().finger, -1);
    EXPECT_DOUBLE_EQ(scroll().get_v_scroll(), 0.0);
}

TEST_F(TouchFishScrollTest, TheContentFollowsTheFingerAndTheNextTouchStartsWhereItLeft) {
    touch(0, centre, true);
    drag_to(0, centre + engine::Vector2{0.0, -150.4});
    EXPECT_TRUE(scroll().dragging);
    EXPECT_DOUBLE_EQ(scroll().get_v_scroll(), 150.0);
    touch(0, centre + engine::Vector2{0.0, -150.4}, false);
    EXPECT_FALSE(scroll().dragging);

    touch(0, centre, true);
    EXPECT_DOUBLE_EQ(scroll().start_scroll, 150.0);
    drag_to(0, centre + engine::Vector2{0.0, 50.0});
    EXPECT_DOUBLE_EQ(scroll().get_v_scroll(), 100.0);
    touch(0, centre, false);
}

TEST_F(TouchFishScrollTest, ASecondFingerWhileOneIsHeldDoesNothing) {
    touch(0, centre, true);
    touch(1, centre + engine::Vector2{40.0, 0.0}, true);
    EXPECT_EQ(scroll().finger, 0);
    drag_to(1, centre + engine::Vector2{40.0, -300.0});
    EXPECT_DOUBLE_EQ(scroll().get_v_scroll(), 0.0);
    touch(1, centre, false);
    EXPECT_EQ(scroll().finger, 0);
    touch(0, centre, false);
}

TEST_F(TouchFishScrollTest, HidingThePageWhileAFingerIsDownForgetsIt) {
    touch(0, centre, true);
    game()._on_close_fish_guide_panel_pressed();
    drag_to(0, centre + engine::Vector2{0.0, -200.0});
    EXPECT_EQ(scroll().finger, -1);
    EXPECT_FALSE(scroll().dragging);
}

struct FarDrag {
    const char* name;
    double start;
    double finger_travel;
    // Negative: the end of the range.
    double expected;
};

class TouchFishScrollRange : public TouchFishScrollTest, public ::testing::WithParamInterface<FarDrag> {};

TEST_P(TouchFishScrollRange, KeepsTheOffsetInsideTheScrollableRange) {
    scroll().set_v_scroll(GetParam().start);
    touch(0, centre, true);
    // Far past either end: the finger leaves the page, the offset stays where the content ends.
    drag_to(0, centre + engine::Vector2{0.0, GetParam().finger_travel});
    const double expected = GetParam().expected < 0.0 ? scroll().get_v_scroll_max() : GetParam().expected;
    EXPECT_DOUBLE_EQ(scroll().get_v_scroll(), expected);
    EXPECT_GE(scroll().get_v_scroll(), 0.0);
    EXPECT_LE(scroll().get_v_scroll(), scroll().get_v_scroll_max());
    touch(0, centre, false);
}

INSTANTIATE_TEST_SUITE_P(Drags, TouchFishScrollRange,
                         ::testing::Values(FarDrag{"PastTheTop", 100.0, 5000.0, 0.0},
                                           FarDrag{"PastTheBottom", 0.0, -50000.0, -1.0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(TouchFishScrollTest, ATouchOutsideTheAreaAndTheMouseWheelPassOn) {
    const engine::Rect2 rect = scroll().get_global_rect();
    touch(0, rect.position - engine::Vector2{0.0, 10.0}, true);
    EXPECT_EQ(scroll().finger, -1);
    touch(0, rect.position - engine::Vector2{0.0, 10.0}, false);

    h.push_input(engine::InputEventMouseButton{engine::MouseButton::WheelDown, true, centre});
    h.push_input(engine::InputEventMouseButton{engine::MouseButton::WheelDown, false, centre});
    EXPECT_GT(scroll().get_v_scroll(), 0.0);
    EXPECT_EQ(scroll().finger, -1);
}

} // namespace
} // namespace scene_test
