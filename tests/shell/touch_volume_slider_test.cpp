/*
 * Drives a TouchVolumeSlider with simulated touches, app notices and a mouse, and checks its value
 * and which finger holds it. The fixture places a slider with a range of 0 to 100 and runs a frame
 * before any input. Positions are given relative to the slider's left edge, and a finger of -1
 * means that nobody holds it.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_tree.h"
#include "game/shell/touch_volume_slider.h"
#include "ui/ui_test_support.h"

namespace {

class TouchVolumeSliderTest : public ui_test::UiTest {
protected:
    static constexpr double LEFT = 100.0;
    // The vertical middle of the slider: it starts at 200 and is 64 high, so 200 + 32.
    static constexpr double Y = 232.0;

    TouchVolumeSliderTest() { slider = make_slider(300.0); }

    TouchVolumeSlider* make_slider(double width) {
        auto* made = place<TouchVolumeSlider>({{LEFT, 200}, {width, 64}});
        made->set_min(0);
        made->set_max(100);
        made->set_step(1);
        // Connected after the range and step are set, so that setup is not counted. Sliders made
        // later add to the same counter.
        made->value_changed.connect([this](double) { ++changes; });
        frame();
        return made;
    }

    engine::Vector2 at(double x) const { return {LEFT + x, Y}; }

    TouchVolumeSlider* slider = nullptr;
    int changes = 0;
};

TEST_F(TouchVolumeSliderTest, OneFingerHoldsTheSliderAndOthersPassThrough) {
    slider->set_value(50);
    touch(0, at(16), true);
    EXPECT_DOUBLE_EQ(slider->get_value(), 0);
    EXPECT_EQ(slider->finger, 0);

    touch(1, at(200), true);
    drag(1, at(284));
    EXPECT_DOUBLE_EQ(slider->get_value(), 0);
    EXPECT_EQ(slider->finger, 0);
    touch(1, at(284), false);
    EXPECT_EQ(slider->finger, 0);

    drag(0, at(284));
    EXPECT_DOUBLE_EQ(slider->get_value(), 100);
    // The insets take 16 px at each end, so 150 maps to (150 - 16) / 268 = 0.5, the middle of the
    // range.
    drag(0, at(150));
    EXPECT_DOUBLE_EQ(slider->get_value(), 50);
    touch(0, at(150), false);
    EXPECT_EQ(slider->finger, -1);
}

TEST_F(TouchVolumeSliderTest, EdgesGiveTheExtremesAndTheStepRounds) {
    struct Row {
        double x;
        double value;
    };
    // Inside the 16 px insets the value runs over 268 px; the step of 1 rounds what lies between. A held
    // finger keeps the slider when it slides off either end.
    const Row rows[] = {{0, 0}, {16, 0}, {284, 100}, {299.9, 100}, {150, 50}, {18.68, 1}};
    // The row at 18.68 gives 2.68 / 268 = 0.01 and so 1. Touches at 0 and 299.9 lie inside the
    // inset and get the nearer extreme.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        touch(0, at(row.x), true);
        EXPECT_DOUBLE_EQ(slider->get_value(), row.value);
        drag(0, at(-40));
        EXPECT_DOUBLE_EQ(slider->get_value(), 0);
        drag(0, at(900));
        EXPECT_DOUBLE_EQ(slider->get_value(), 100);
        touch(0, at(900), false);
    }
}

TEST_F(TouchVolumeSliderTest, NarrowSliderStaysInsideTheRange) {
    // Both sliders are placed at the same spot, so the first is hidden to keep it from taking the
    // touches.
    slider->set_visible(false);
    // Two insets of 16 px need 32 px, so a width of 20 leaves no travel between them. The value
    // must still stay within 0 and 100.
    auto* narrow = make_slider(20.0);
    for (double x : {0.0, 10.0, 20.0}) {
        touch(2, at(x), true);
        EXPECT_GE(narrow->get_value(), 0);
        EXPECT_LE(narrow->get_value(), 100);
        touch(2, at(x), false);
    }
    EXPECT_EQ(narrow->finger, -1);
}

TEST_F(TouchVolumeSliderTest, HidingOrLeavingTheForegroundLetsTheFingerGo) {
    touch(3, at(100), true);
    ASSERT_EQ(slider->finger, 3);
    tree.notify_app(engine::AppNotice::Paused);
    EXPECT_EQ(slider->finger, -1);
    tree.notify_app(engine::AppNotice::Resumed);
    // The stale lift of the finger that was down when the app left takes nothing back.
    touch(3, at(100), false);
    EXPECT_EQ(slider->finger, -1);
    touch(4, at(284), true);
    EXPECT_EQ(slider->finger, 4);
    EXPECT_DOUBLE_EQ(slider->get_value(), 100);

    slider->set_visible(false);
    EXPECT_EQ(slider->finger, -1);
    slider->set_visible(true);
    frame();
    touch(5, at(16), true);
    EXPECT_EQ(slider->finger, 5);
    EXPECT_DOUBLE_EQ(slider->get_value(), 0);
}

TEST_F(TouchVolumeSliderTest, MouseKeepsTheOrdinarySliderBehaviour) {
    // The mouse keeps the plain slider's ends: half the grabber in from either side.
    press(at(1));
    EXPECT_DOUBLE_EQ(slider->get_value(), 0);
    move(at(299));
    release(at(299));
    EXPECT_DOUBLE_EQ(slider->get_value(), 100);
    EXPECT_EQ(slider->finger, -1);
    // The press at the left end leaves the value at 0 and the release repeats 100, so the move is
    // the one change.
    EXPECT_EQ(changes, 1);
}

} // namespace
