/*
 * Drives mouse, touch and key events through a control tree and checks which control gets them,
 * what buttons make of them and what is left for the game. Probes append their names to a log
 * shared through the fixture, and a listener under the root counts the events that no control
 * consumed, so a test can check both ends of the dispatch. The first tests cover hit testing, the
 * next ones controls freed by their own handlers and the climb from child to parent. The button
 * tests at the end count signals through press, capture, focus, pause and tooltip. Most tests run
 * a frame after building the tree, so that input meets a settled layout.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/panel_container.h"
#include "ui_test_support.h"

namespace {

using namespace engine;
using ui_test::LateListener;
using ui_test::Probe;
using ui_test::UiTest;

// The listener hangs from the root, not from hud, so tests can count the children of hud without
// it.
class GuiInput : public UiTest {
protected:
    GuiInput() { late = tree.get_root()->make_child<LateListener>(); }

    // Position and size are relative to the parent. The probe holds just a pointer to the
    // fixture's log, so entries from several probes end up in one list in the order they were
    // reached.
    Probe* probe(Node* parent, const std::string& name, Rect2 rect, MouseFilter filter = MouseFilter::Stop,
                 bool accepts = false) {
        auto* p = parent->make_child<Probe>(name, filter, accepts);
        p->set_position(rect.position);
        p->set_size(rect.size);
        p->log = &log;
        return p;
    }

    std::vector<std::string> log;
    LateListener* late = nullptr;
};

// Three pairs of overlapping probes stand apart from each other, so each click tests one rule:
// layer, then z, then tree order.
TEST_F(GuiInput, TheTopmostControlInDrawingOrderTakesTheClick) {
    // A higher layer wins even when it comes earlier in the tree.
    auto* upper = tree.get_root()->make_child<CanvasLayer>("Upper");
    upper->set_layer(2);
    tree.get_root()->move_child(upper, 0);
    probe(hud, "hud", {0, 0, 100, 100});
    probe(upper, "upper", {0, 0, 100, 100});
    // Within one layer, z beats tree order: the later control with the lower z does not steal the click.
    auto* raised = probe(hud, "raised", {200, 0, 100, 100});
    raised->set_z_index(5);
    probe(hud, "later_lower", {200, 0, 100, 100});
    // With equal z the later one is on top.
    probe(hud, "first", {400, 0, 100, 100});
    probe(hud, "second", {400, 0, 100, 100});
    frame();

    click({50, 50});
    click({250, 50});
    click({450, 50});
    // A click is a press and a release but leaves one name in the log, so the list reads as one
    // winner per click.
    EXPECT_EQ(log, (std::vector<std::string>{"upper", "raised", "second"}));
}

TEST_F(GuiInput, HiddenClippedAndDisabledControlsAreNotHit) {
    auto* clip = probe(hud, "clip", {0, 0, 100, 100});
    clip->set_clip_contents(true);
    // Spans x 80..180 while its clipping parent ends at 100, so just the strip 80..100 can be hit.
    probe(clip, "outside_clip", {80, 0, 100, 100});
    auto* hidden = probe(hud, "hidden", {300, 0, 100, 100});
    hidden->hide();
    auto* frozen = probe(hud, "frozen", {500, 0, 100, 100});
    frozen->set_process_mode(ProcessMode::Disabled);
    frame();

    // Inside the child but beyond the parent's edge, so the click is cut off; the next one, at 90,
    // lies in the visible strip and lands.
    click({150, 50});
    click({90, 50});
    click({350, 50});
    click({550, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"outside_clip"}));
    // Three of the four clicks miss, and each counts twice, as a press and as a release.
    EXPECT_EQ(late->unhandled, 6);
}

TEST_F(GuiInput, ScaledAndRotatedControlsAreHitThroughTheirTransform) {
    auto* turned = probe(hud, "turned", {100, 100, 100, 20});
    turned->set_pivot_offset({0, 0});
    turned->set_rotation(PI / 2);
    turned->set_scale({2, 2});
    frame();
    // Inside the rect as it was before the transform, x 100..200 and y 100..120, so a hit test
    // that ignored rotation and scale would log it.
    click({150, 110});
    EXPECT_TRUE(log.empty());
    // Turned a quarter clockwise about its corner and doubled: it now spans x 60..100, y 100..300.
    click({80, 250});
    // Undoing the transform takes (80, 250) to local x (250 - 100) / 2 = 75 and y (100 - 80) / 2 =
    // 10, inside 100 by 20.
    EXPECT_EQ(log, (std::vector<std::string>{"turned"}));
}

TEST_F(GuiInput, HitTestsSeeWhatCodeMovedSinceTheLastFrame) {
    auto* moved = probe(hud, "moved", {0, 0, 100, 100});
    auto* grown = probe(hud, "grown", {200, 0, 50, 50});
    frame();
    moved->set_position({400, 400});
    grown->set_size({150, 150});
    // No frame in between: a click can arrive before the next repaint.
    click({450, 450});
    click({50, 50});
    // The old size ended at x 250 and y 50; this point is only inside the new extent, 200..350 by
    // 0..150.
    click({320, 120});
    EXPECT_EQ(log, (std::vector<std::string>{"moved", "grown"}));
    EXPECT_EQ(late->unhandled, 2) << "the press and release where the control used to be";
}

// Each case frees a control from inside a handler the dispatch called; the dispatch must carry on as if
// the control had never been there.
class FreedDuringDispatch;

// The function takes the fixture by reference, for which the forward declaration is enough. The
// fixture in turn needs this struct as its parameter type, so the order of the three declarations
// matters.
struct SelfFreeingCase {
    const char* name;
    std::function<void(FreedDuringDispatch&)> run;
};

void PrintTo(const SelfFreeingCase& c, std::ostream* os) { *os << c.name; }

// The cases are lambdas outside the class and cannot reach protected members such as late, so the
// public methods here pass their calls on.
class FreedDuringDispatch : public GuiInput, public ::testing::WithParamInterface<SelfFreeingCase> {
public:
    template <typename T>
    T* put(Rect2 rect) {
        return place<T>(rect);
    }
    // remove_child hands ownership back, and resetting it destroys the node at once, while the
    // signal that called the handler is still being emitted. The node must have a parent.
    static void free_now(Node* node) { node->get_parent()->remove_child(node).reset(); }
    void step(double delta = 1.0 / 60.0) { frame(delta); }
    void mouse_move(Vector2 at) { move(at); }
    void mouse_press(Vector2 at) { press(at); }
    void mouse_release(Vector2 at) { release(at); }
    int unhandled() const { return late->unhandled; }
};

TEST_P(FreedDuringDispatch, TheEventsGoOnToTheGame) {
    GetParam().run(*this);
    frame();
    // The case must really have freed its control, or the rest would prove nothing.
    EXPECT_EQ(hud->get_child_count(), 0);
    const int before = late->unhandled;
    // This point lay inside the control in all three cases. With it gone, both the press and the
    // release must get through, which also shows that no stale capture is left. The cases leave
    // different totals behind, hence the comparison with the count before.
    click({20, 20});
    EXPECT_EQ(late->unhandled, before + 2);
}

INSTANTIATE_TEST_SUITE_P(
        GuiInput, FreedDuringDispatch,
        ::testing::Values(SelfFreeingCase{"MouseEnteredFreesTheHoveredButton",
                                          [](FreedDuringDispatch& fixture) {
                                              auto* button = fixture.put<Button>({0, 0, 100, 40});
                                              button->set_tooltip_text("河道");
                                              button->mouse_entered.connect(
                                                      [button] { FreedDuringDispatch::free_now(button); });
                                              fixture.step();
                                              fixture.mouse_move({10, 10});
                                              EXPECT_EQ(fixture.unhandled(), 1) << "the motion went on to the game";
                                              // Longer than the tooltip delay of half a second, so
                                              // a tooltip still waiting for the freed button would
                                              // come due here.
                                              fixture.step(0.6);
                                          }},
                          SelfFreeingCase{"DragStartedFreesTheSlider",
                                          [](FreedDuringDispatch& fixture) {
                                              auto* slider = fixture.put<HSlider>({0, 0, 200, 30});
                                              slider->drag_started.connect(
                                                      [slider] { FreedDuringDispatch::free_now(slider); });
                                              fixture.step();
                                              // The whole gesture is played out where the slider
                                              // was, so the events after its removal arrive with
                                              // the pressed control already gone.
                                              fixture.mouse_press({100, 15});
                                              fixture.mouse_move({150, 15});
                                              fixture.mouse_release({150, 15});
                                          }},
                          SelfFreeingCase{"ResizedFreesThePanelDuringTheLayoutPass",
                                          [](FreedDuringDispatch& fixture) {
                                              auto* panel = fixture.put<PanelContainer>({0, 0, 100, 100});
                                              auto* inner = panel->make_child<PanelContainer>();
                                              fixture.step();
                                              // Connected after the first layout, so that the
                                              // initial sizing does not set it off. The handler
                                              // frees the outer panel, and with it the inner one
                                              // whose signal is being emitted.
                                              inner->resized.connect([panel] { FreedDuringDispatch::free_now(panel); });
                                              // Enlarging the panel resizes the inner one that
                                              // fills it, which happens while the layout is being
                                              // worked through.
                                              panel->set_size({300, 300});
                                              fixture.step();
                                          }}),
        [](const auto& test_info) { return std::string(test_info.param.name); });

// The names expected in the log, child before parent, and the number of events left for the game.
// The test sends a press without a release, so that number is 0 or 1.
struct BubbleCase {
    const char* name;
    MouseFilter parent_filter;
    MouseFilter child_filter;
    bool child_accepts;
    std::vector<std::string> reached;
    int unhandled;
};

void PrintTo(const BubbleCase& c, std::ostream* os) { *os << c.name; }

class Bubbling : public GuiInput, public ::testing::WithParamInterface<BubbleCase> {};

TEST_P(Bubbling, PassClimbsStopConsumesIgnoreIsTransparent) {
    const BubbleCase& c = GetParam();
    auto* parent = probe(hud, "parent", {0, 0, 200, 200}, c.parent_filter);
    // The press at (20, 20) falls inside both controls, so the filters and the accept flag alone
    // decide who sees it.
    probe(parent, "child", {10, 10, 50, 50}, c.child_filter, c.child_accepts);
    frame();
    press({20, 20});
    EXPECT_EQ(log, c.reached);
    EXPECT_EQ(late->unhandled, c.unhandled);
}

// Passing on is not consuming: with Pass on both levels the two names are logged and the press
// still reaches the game, so unhandled is 1. A Stop on either control reached makes it 0, and so
// does accepting the event. An ignoring control is missing from the log but does not block the way
// to its children or from them to the game.
INSTANTIATE_TEST_SUITE_P(
        Filters, Bubbling,
        ::testing::Values(
                BubbleCase{"PassChildStopParent", MouseFilter::Stop, MouseFilter::Pass, false, {"child", "parent"}, 0},
                BubbleCase{"PassAllTheWayUp", MouseFilter::Pass, MouseFilter::Pass, false, {"child", "parent"}, 1},
                BubbleCase{"StopChildEndsIt", MouseFilter::Pass, MouseFilter::Stop, false, {"child"}, 0},
                BubbleCase{
                        "IgnoredChildLetsTheParentBeHit", MouseFilter::Pass, MouseFilter::Ignore, false, {"parent"}, 1},
                BubbleCase{"IgnoredParentStillHasItsChildrenHit",
                           MouseFilter::Ignore,
                           MouseFilter::Stop,
                           false,
                           {"child"},
                           0},
                BubbleCase{"PassClimbsThroughAnIgnoredParent",
                           MouseFilter::Ignore,
                           MouseFilter::Pass,
                           false,
                           {"child"},
                           1},
                BubbleCase{"AcceptedEventClimbsNoFurther", MouseFilter::Stop, MouseFilter::Pass, true, {"child"}, 0}),
        [](const auto& test_info) { return std::string(test_info.param.name); });

// The three counters tell a completed press from mere down and up signals. The frame at the end of
// the constructor lays the button out, so tests can send input at once.
class ButtonInput : public GuiInput {
protected:
    ButtonInput() {
        button = place<Button>({0, 0, 100, 40}, "确定");
        button->pressed.connect([this] { ++presses; });
        button->button_down.connect([this] { ++downs; });
        button->button_up.connect([this] { ++ups; });
        frame();
    }
    Button* button = nullptr;
    int presses = 0;
    int downs = 0;
    int ups = 0;
};

TEST_F(ButtonInput, PressedFiresOnReleaseInside) {
    press({10, 10});
    EXPECT_EQ(button->get_draw_mode(), ButtonDrawMode::Pressed);
    EXPECT_EQ(presses, 0);
    // Not the point that was pressed: being anywhere inside the button on release is enough.
    release({20, 20});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(ButtonInput, APressCapturedAndReleasedOutsideFiresNothing) {
    auto* elsewhere = probe(hud, "elsewhere", {300, 300, 100, 100});
    frame();
    press({10, 10});
    move({350, 350});
    EXPECT_EQ(button->get_draw_mode(), ButtonDrawMode::Normal) << "the look follows the pointer while held";
    // Leaving the button changes its look but not who owns the gesture; the capture lasts until
    // the release.
    EXPECT_EQ(Gui::find(&tree)->get_mouse_capture(), button);
    release({350, 350});
    EXPECT_EQ(presses, 0);
    // button_up answers button_down even when the release lands outside, so code that pairs the
    // two is not left waiting.
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(elsewhere->events, 0) << "motion and release went to the pressing control";
    EXPECT_EQ(late->unhandled, 0);
}

TEST_F(ButtonInput, HoverIsRecheckedWhenLayoutMovesTheButtonAway) {
    move({10, 10});
    ASSERT_TRUE(button->is_hovered());
    button->set_position({400, 400});
    // No motion event follows the move of the button, so the frame itself has to compare the
    // resting pointer with the new layout.
    frame();
    EXPECT_FALSE(button->is_hovered());
}

// States are piled up without clearing the earlier ones, so each new look shows what outranks
// what: Disabled over Pressed over Hover over Focus over Normal.
TEST_F(ButtonInput, LooksFollowDisabledPressedHoverFocusNormal) {
    EXPECT_EQ(button->get_draw_mode(), ButtonDrawMode::Normal);
    button->grab_focus();
    EXPECT_EQ(button->get_draw_mode(), ButtonDrawMode::Focus);
    move({10, 10});
    EXPECT_EQ(button->get_draw_mode(), ButtonDrawMode::Hover);
    press({10, 10});
    EXPECT_EQ(button->get_draw_mode(), ButtonDrawMode::Pressed);
    button->set_disabled(true);
    EXPECT_EQ(button->get_draw_mode(), ButtonDrawMode::Disabled);
    release({10, 10});
    EXPECT_EQ(presses, 0);
}

TEST_F(ButtonInput, DisabledButtonsTakeTheClickButFireNothing) {
    button->set_disabled(true);
    click({10, 10});
    EXPECT_EQ(presses, 0);
    // A disabled button still consumes the click; otherwise it would fall through to the game
    // behind it.
    EXPECT_EQ(late->unhandled, 0);
}

TEST_F(ButtonInput, TouchPressesLikeAClickAndOnlyTheFingerThatTookIt) {
    touch(0, {10, 10}, true);
    EXPECT_TRUE(button->is_pressing());
    touch(1, {50, 20}, true);
    EXPECT_EQ(late->unhandled, 1) << "a second finger on a held button is left to the game";
    // Still inside the 100 by 40 button, so lifting here completes the press.
    drag(0, {60, 30});
    touch(0, {60, 30}, false);
    EXPECT_EQ(presses, 1);
    // This finger never held the button, so lifting it over the button must not count as a second
    // press.
    touch(1, {50, 20}, false);
    EXPECT_EQ(presses, 1);

    touch(2, {10, 10}, true);
    drag(2, {500, 500});
    // Dragging out ends the pressing state before the finger is lifted, so the lift at (500, 500)
    // has nothing to fire.
    EXPECT_FALSE(button->is_pressing());
    touch(2, {500, 500}, false);
    EXPECT_EQ(presses, 1) << "lifted outside";
}

TEST_F(ButtonInput, PressesHeldWhenTheAppPausesEndWithoutFiring) {
    struct Case {
        const char* what;
        bool finger; // else the mouse
    };
    for (const Case& c : {Case{"a finger", true}, Case{"the mouse", false}}) {
        SCOPED_TRACE(c.what);
        // Both rounds use the same button, so the count starts again for each.
        presses = 0;
        if (c.finger) {
            touch(0, {10, 10}, true);
        } else {
            press({10, 10});
        }
        ASSERT_TRUE(button->is_pressing());
        tree.notify_app(AppNotice::Paused);
        EXPECT_FALSE(button->is_pressing());
        // Both captures must be empty whichever device was held; one left behind would keep
        // sending later events to the button.
        EXPECT_EQ(Gui::find(&tree)->get_touch_capture(0), nullptr);
        EXPECT_EQ(Gui::find(&tree)->get_mouse_capture(), nullptr);

        // Back in front, a new touch works at once, and the release that was pending fires nothing.
        tree.notify_app(AppNotice::Resumed);
        touch(0, {20, 20}, true);
        EXPECT_TRUE(button->is_pressing());
        touch(0, {20, 20}, false);
        EXPECT_EQ(presses, 1);
        // The release of the press from before the pause arrives late. The new touch has already
        // made the count 1, and it must stay there.
        if (c.finger) {
            touch(0, {10, 10}, false);
        } else {
            release({10, 10});
        }
        EXPECT_EQ(presses, 1);
    }
}

TEST_F(ButtonInput, FocusedButtonsAnswerEnterAndSpaceButClicksNeverFocus) {
    click({10, 10});
    EXPECT_FALSE(button->has_focus());
    tree.push_input(InputEventKey{Key::Enter, true, false, {}});
    // The count stays at the 1 from the click: without focus, neither half of the key stroke
    // reaches the button.
    tree.push_input(InputEventKey{Key::Enter, false, false, {}});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(late->unhandled, 2) << "unfocused, the keys go on to the game";

    button->grab_focus();
    tree.push_input(InputEventKey{Key::Space, true, false, {}});
    tree.push_input(InputEventKey{Key::Space, false, false, {}});
    EXPECT_EQ(presses, 2);
    button->hide();
    EXPECT_FALSE(button->has_focus()) << "hiding releases focus";
}

// Three ways of losing focus in the middle of a key press must all drop the press without firing
// and leave the button usable.
TEST_F(ButtonInput, AnEnterHeldWhenTheFocusGoesIsDroppedAndTheButtonStaysClickable) {
    auto* other = place<Button>({200, 0, 100, 40}, "取消");
    struct Way {
        const char* name;
        std::function<void()> lose_focus;
    };
    const Way ways[] = {
            {"hidden",
             [&] {
                 // Shown again before a frame runs, so the loss has to be handled inside hide(); a
                 // check made at the next frame would find the button visible.
                 button->hide();
                 button->show();
             }},
            {"released", [&] { button->release_focus(); }},
            {"taken by another", [&] { other->grab_focus(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The closing click of each round raises the count, so rounds compare with their own
        // starting value.
        const int before = presses;
        button->grab_focus();
        tree.push_input(InputEventKey{Key::Enter, true, false, {}});
        ASSERT_TRUE(button->is_pressing());
        way.lose_focus();
        frame();
        EXPECT_FALSE(button->is_pressing());
        EXPECT_NE(button->get_draw_mode(), ButtonDrawMode::Pressed);
        tree.push_input(InputEventKey{Key::Enter, false, false, {}});
        EXPECT_EQ(presses, before);
        // A press state left over from the dropped Enter would show up here as a missing or an
        // extra press.
        click({10, 10});
        EXPECT_EQ(presses, before + 1);
    }
}

TEST_F(ButtonInput, HoverEntersAndExitsAndTheTooltipShowsAfterHalfASecond) {
    int entered = 0, exited = 0;
    button->mouse_entered.connect([&] { ++entered; });
    button->mouse_exited.connect([&] { ++exited; });
    button->set_tooltip_text("打开流域地图");
    move({10, 10});
    // Motion within the button must not count as entering again.
    move({12, 10});
    EXPECT_TRUE(button->is_hovered());
    EXPECT_EQ(entered, 1);
    Gui* gui = Gui::find(&tree);
    // Two frames of 0.3 add up to 0.6. Neither reaches half a second alone, so the tooltip appears
    // only if the delay is summed over frames.
    frame(0.3);
    EXPECT_FALSE(gui->is_tooltip_visible());
    frame(0.3);
    EXPECT_TRUE(gui->is_tooltip_visible());
    EXPECT_EQ(gui->get_tooltip_text_shown(), "打开流域地图");
    // Leaving has to end the hover and take the tooltip down at once, with no frame in between.
    move({600, 600});
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(gui->is_tooltip_visible());
}

} // namespace
