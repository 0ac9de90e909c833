/*
 * Pins down how the UI widgets lay out text, scroll and route input, by building small trees and
 * feeding them synthetic events. Each fixture derives from UiTest, which supplies the tree, the
 * font, the placing helpers and the input helpers such as click, wheel and drag. Tests that change
 * content or layout mostly call frame() before they read positions or send events at them.
 * Expected numbers follow from the sizes chosen in the fixtures, so changing a size there means
 * working out the assertions again. Several tests run a table of cases through one shared widget
 * and must undo each case before the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/accept_dialog.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/scroll_container.h"
#include "ui_test_support.h"

namespace {

using namespace engine;
using ui_test::LateListener;
using ui_test::Probe;
using ui_test::UiTest;

// Measures text with the real font, so its tests make sense only when that font was found.
// Skipping in SetUp keeps the bodies from running, which lets glyph() and the tests use font_
// without a null check.
class WrappedLabel : public UiTest {
protected:
    void SetUp() override {
        if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    }
    // Width of one full-width character at size 16, the unit in which the column widths below are
    // given.
    double glyph() const { return font_->get_string_width("河", 16); }
};

TEST_F(WrappedLabel, HeightFollowsTheWidthAndPunctuationKeepsItsPlace) {
    // Ten characters plus 2 px of slack: the tenth still fits after rounding, while an eleventh
    // does not.
    auto* column = place<VBoxContainer>({0, 0, 10 * glyph() + 2, 10});
    auto* label = column->make_child<Label>();
    label->set_autowrap(true);
    // Ten characters fit a line. The comma would open line two, so "负" goes down with it; the opening
    // bracket would end line two, so it goes down to line three.
    label->set_text("河流研究员已在草坪负，责生态工程正在（上游）恢复。");
    ASSERT_EQ(label->get_line_count(), 3);
    EXPECT_EQ(label->get_line_text(0), "河流研究员已在草坪");
    EXPECT_EQ(label->get_line_text(1), "负，责生态工程正在");
    EXPECT_EQ(label->get_line_text(2), "（上游）恢复。");

    // Spacing goes between lines only, so three lines carry two gaps, and the sum is rounded up to
    // whole pixels.
    const double line = font_->get_height(16);
    const double spacing = label->get_theme_constant(ThemeConstant::LineSpacing);
    EXPECT_EQ(label->get_size().y, std::ceil(3 * line + 2 * spacing));
    EXPECT_EQ(column->get_size().y, label->get_size().y) << "the column grows to the wrapped height";
    // A wrapping label asks for no width of its own; otherwise it would hold its column open at
    // the width of the text.
    EXPECT_EQ(label->get_combined_minimum_size().x, 0.0);

    // All 25 characters fit in a width of 40, so the text returns to one line with no spacing. The
    // old height is passed along on purpose: the column has to give it up by itself through
    // reset_size() and the next frame.
    column->set_size({40 * glyph(), column->get_size().y});
    column->reset_size();
    frame();
    EXPECT_EQ(label->get_line_count(), 1);
    EXPECT_EQ(column->get_size().y, std::ceil(line));
}

TEST_F(WrappedLabel, SameTextIsANoOpAndNewlinesAreHonoured) {
    auto* label = place<Label>({0, 0, 10, 10}, "第一行\n第二行");
    frame();
    // The baseline is taken after the first frame has drawn the label, so a redraw caused by
    // setting the same text again would raise the count.
    const auto draws = label->get_draw_count();
    label->set_text("第一行\n第二行");
    frame();
    EXPECT_EQ(label->get_draw_count(), draws);
    EXPECT_EQ(label->get_line_count(), 2);
    // Without autowrap the 10 px label grows to its widest line, here the first, rounded up.
    EXPECT_EQ(label->get_size().x, std::ceil(font_->get_string_width("第一行", 16)));
}

// A 200 x 100 page over ten rows of 50 px: the content is 500 high and the offset runs from 0 to
// 400. The rows use the Pass filter so that wheel and touch events landing on them still reach the
// container. The constructor ends with a frame so that each test starts from a settled layout.
class Scrolling : public UiTest {
protected:
    Scrolling() {
        scroll = place<ScrollContainer>({0, 0, 200, 100});
        scroll->set_horizontal_scroll_mode(ScrollMode::Disabled);
        scroll->set_scroll_deadzone(10);
        list = scroll->make_child<VBoxContainer>();
        // Any gap between the rows would add to the 500 px that the tests count on.
        list->set_separation(0);
        for (int i = 0; i < 10; ++i) {
            auto* row = list->make_child<ColorRect>();
            row->set_custom_minimum_size({0, 50});
            row->set_mouse_filter(MouseFilter::Pass);
        }
        frame();
    }
    ScrollContainer* scroll = nullptr;
    VBoxContainer* list = nullptr;
};

TEST_F(Scrolling, OffsetIsClampedToContentMinusPage) {
    // 500 px of content minus the 100 px page. Values beyond either end are pulled back to it, not
    // refused.
    EXPECT_EQ(scroll->get_v_scroll_max(), 400);
    scroll->set_v_scroll(1000);
    EXPECT_EQ(scroll->get_v_scroll(), 400);
    scroll->set_v_scroll(-5);
    EXPECT_EQ(scroll->get_v_scroll(), 0);
    EXPECT_TRUE(scroll->is_v_scroll_bar_visible());
    EXPECT_EQ(list->get_size().x, 200 - ScrollContainer::BAR_WIDTH);
}

TEST_F(Scrolling, WheelMovesAnEighthOfAPageAndBubblesFromTheRows) {
    wheel({50, 50}, true);
    // An eighth of the 100 px page is 12.5, so offsets are not rounded to whole pixels. The second
    // notch back would pass zero and is held there.
    EXPECT_DOUBLE_EQ(scroll->get_v_scroll(), 12.5);
    wheel({50, 50}, false);
    wheel({50, 50}, false);
    EXPECT_EQ(scroll->get_v_scroll(), 0);
}

TEST_F(Scrolling, ADragScrollsOnlyPastTheDeadZoneAndFollowsTheFinger) {
    touch(0, {50, 80}, true);
    // 8 px of travel stays inside the 10 px dead zone, so nothing moves yet.
    drag(0, {50, 72});
    EXPECT_FALSE(scroll->is_dragging());
    EXPECT_EQ(scroll->get_v_scroll(), 0);
    drag(0, {50, 40});
    EXPECT_TRUE(scroll->is_dragging());
    // The offset counts from where the finger went down, 80 - 40 = 40. The dead zone is not
    // subtracted once it has been crossed.
    EXPECT_EQ(scroll->get_v_scroll(), 40);
    drag(0, {50, -1000});
    EXPECT_EQ(scroll->get_v_scroll(), 400);
    // The release lands far outside the container and must still end the drag.
    touch(0, {50, -1000}, false);
    EXPECT_FALSE(scroll->is_dragging());
    // The offset changes at once, but the content's position is read only after a frame has laid
    // it out.
    frame();
    EXPECT_EQ(list->get_position().y, -400);
}

TEST_F(Scrolling, TheGrabberDrags) {
    // The page shows 100 of 500 px, a fifth, so the grabber takes a fifth of the 100 px track.
    Rect2 grabber = scroll->get_v_scroll_bar()->get_grabber_rect();
    EXPECT_EQ(grabber.size.y, 20);
    // At offset 0 the grabber covers y 0 to 20, so this press takes it by its middle.
    press({195, 10});
    move({195, 50});
    release({195, 50});
    // 40 px of an 80 px track is half the range.
    EXPECT_EQ(scroll->get_v_scroll(), 200);
}

// Puts one widget after another at the top of the list and turns the wheel over it. A widget that
// has nothing to scroll must let the notch through, giving 12.5; one that scrolls itself keeps it,
// giving 0.
TEST_F(Scrolling, TheWheelPassesWhatCannotScrollOnToTheContainer) {
    struct Row {
        const char* name;
        std::function<Control*(VBoxContainer*)> make;
        double scrolled; // the container's offset after one notch over the row
    };
    const std::string long_text = "隐私政策第一条。\n第二条。\n第三条。\n第四条。\n第五条。\n第六条。";
    const Row rows[] = {
            {"a button, which stops pointer events",
             [](VBoxContainer* list) { return list->make_child<Button>("领取"); }, 12.5},
            {"a rich text that fits its content",
             [](VBoxContainer* list) {
                 auto* text = list->make_child<RichTextLabel>("简介");
                 text->set_fit_content(true);
                 return text;
             },
             12.5},
            {"a rich text whose words all show",
             [](VBoxContainer* list) { return list->make_child<RichTextLabel>("简介"); }, 12.5},
            {"a goal card, its vertical axis disabled",
             [](VBoxContainer* list) {
                 auto* card = list->make_child<ScrollContainer>();
                 card->set_vertical_scroll_mode(ScrollMode::Disabled);
                 card->make_child<ColorRect>()->set_custom_minimum_size({0, 30});
                 return card;
             },
             12.5},
            {"a rich text with lines out of view, which scrolls itself",
             [&](VBoxContainer* list) { return list->make_child<RichTextLabel>(long_text); }, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Control* inner = row.make(list);
        // 40 px puts the widget under the pointer at y 20. It is also too low for the six lines of
        // the long text, which therefore has something to scroll.
        inner->set_custom_minimum_size({0, 40});
        list->move_child(inner, 0);
        // The previous case may have left the offset at 12.5, which would shift the widget and
        // spoil the comparison.
        scroll->set_v_scroll(0);
        frame();
        wheel({50, 20}, true);
        EXPECT_DOUBLE_EQ(scroll->get_v_scroll(), row.scrolled);
        // Takes the widget out again so that the next case has the top of the list to itself.
        list->remove_child(inner);
    }
}

TEST_F(Scrolling, AFingerHeldWhileTheContainerHidesLeavesTheNextDragItsOwnStart) {
    touch(0, {50, 80}, true);
    drag(0, {50, 50});
    ASSERT_TRUE(scroll->is_dragging());
    scroll->hide();
    // The finger lifts while the container is hidden, and the drag has to be over all the same.
    touch(0, {50, 50}, false);
    EXPECT_FALSE(scroll->is_dragging());
    scroll->show();
    scroll->set_v_scroll(0);
    frame();

    touch(0, {50, 90}, true);
    drag(0, {50, 70});
    // Measured from the new start, 90 - 70 = 20. A start left over from the first touch at 80
    // would give 10.
    EXPECT_EQ(scroll->get_v_scroll(), 20);
    touch(0, {50, 70}, false);
}

TEST_F(Scrolling, FreeingEveryChildLeavesAContainerThatScrollsItsNextContent) {
    while (scroll->get_child_count() > 0) scroll->remove_child(scroll->get_child(0));
    // The scroll bar is itself a child, so the loop took it out together with the list. The
    // fixture's list pointer must not be used from here on.
    EXPECT_EQ(scroll->get_v_scroll_bar(), nullptr);
    auto* content = scroll->make_child<ColorRect>();
    content->set_custom_minimum_size({0, 300});
    frame();
    // 300 px of content minus the 100 px page: the range is still worked out with no bar to show
    // it.
    EXPECT_EQ(scroll->get_v_scroll_max(), 200);
    EXPECT_FALSE(scroll->is_v_scroll_bar_visible());
    EXPECT_EQ(content->get_size().x, 200) << "no bar takes its strip";
    scroll->set_v_scroll(50);
    frame();
    EXPECT_EQ(content->get_position().y, -50);
}

TEST_F(Scrolling, ADisabledAxisPassesTheContentMinimumOn) {
    scroll->set_vertical_scroll_mode(ScrollMode::Disabled);
    // With no vertical scrolling the container cannot hide any content, so it asks for all ten
    // rows and grows from 100 to 500.
    EXPECT_EQ(scroll->get_combined_minimum_size().y, 500);
    EXPECT_EQ(scroll->get_size().y, 500);
    EXPECT_FALSE(scroll->is_v_scroll_bar_visible());
}

// Watches where input ends up. The probe fills the 1280 x 720 screen beneath whatever a test adds
// later and counts the events that reach it; the listener under the root counts what no control
// handled.
class PopupsAndModals : public UiTest {
protected:
    PopupsAndModals() {
        late = tree.get_root()->make_child<LateListener>();
        under = place<Probe>({0, 0, 1280, 720}, "under");
    }
    LateListener* late = nullptr;
    Probe* under = nullptr;
};

TEST_F(PopupsAndModals, OptionPopupClosesOnAnOutsideClickWithoutPassingItOn) {
    auto* option = place<OptionButton>({100, 100, 160, 40});
    option->add_item("窗口模式");
    option->set_item_metadata(0, "windowed");
    option->add_item("全屏模式");
    option->set_item_metadata(1, "fullscreen");
    // Item indices start at 0, so -1 shows that no selection has been reported.
    int chosen = -1;
    option->item_selected.connect([&](int index) { chosen = index; });
    frame();

    click({120, 120});
    ASSERT_TRUE(option->is_popup_visible());
    const int before = under->events;
    // A click is a press and a release. The press closes the list and is used up, so the probe
    // sees one event, not two.
    click({900, 600});
    EXPECT_FALSE(option->is_popup_visible());
    EXPECT_EQ(under->events, before + 1) << "only the release, after the popup closed, reaches the control below";
    EXPECT_EQ(late->unhandled, 0);

    click({120, 120});
    frame();
    const Rect2 list = option->get_popup()->get_screen_rect();
    const double row = option->get_popup()->get_row_height();
    // One and a half rows down is the middle of the second row, index 1.
    click({list.position.x + 20, list.position.y + 6 + row * 1.5});
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(option->get_selected_metadata(), "fullscreen");
    EXPECT_EQ(option->get_text(), "全屏模式");
    EXPECT_FALSE(option->is_popup_visible());
}

TEST_F(PopupsAndModals, ModalDialogsConsumeOutsideClicksAndAnswerKeys) {
    auto* dialog = hud->make_child<ConfirmationDialog>();
    dialog->set_title("开始新游戏？");
    dialog->set_text("当前自动存档将被覆盖，所有经营进度会恢复为初始状态。");
    int confirmed = 0, canceled = 0;
    dialog->confirmed.connect([&] { ++confirmed; });
    dialog->canceled.connect([&] { ++canceled; });
    dialog->popup_centered();
    frame();
    const Rect2 box = dialog->get_screen_rect();
    // Both points are floored because a dialog with an odd size has its centre on a half pixel.
    EXPECT_EQ(box.get_center().floor(), Vector2(640, 360).floor());

    const int before = under->events;
    click({10, 10});
    move({20, 20});
    EXPECT_EQ(under->events, before);
    EXPECT_EQ(late->unhandled, 0);

    tree.push_input(InputEventKey{Key::Escape, true, false, {}});
    EXPECT_EQ(canceled, 1);
    EXPECT_FALSE(dialog->is_visible());
    click({10, 10});
    EXPECT_GT(under->events, before) << "a hidden dialog blocks nothing";

    dialog->popup_centered();
    frame();
    const Rect2 ok = dialog->get_ok_button()->get_screen_rect();
    click(ok.get_center());
    EXPECT_EQ(confirmed, 1);
    dialog->popup_centered();
    dialog->hide();
    // One cancel and one confirm came before, so a sum of 2 shows that the bare hide() added none.
    EXPECT_EQ(confirmed + canceled, 2) << "hiding fires neither";
}

TEST_F(PopupsAndModals, EnterAndEscapeReachTheDialogWhereverTheFocusIs) {
    auto* dialog = hud->make_child<ConfirmationDialog>();
    auto* elsewhere = place<Button>({0, 0, 100, 40}, "设置");
    int confirmed = 0, canceled = 0;
    dialog->confirmed.connect([&] { ++confirmed; });
    dialog->canceled.connect([&] { ++canceled; });
    struct Case {
        const char* name;
        Button* focus;
        Key key;
        int confirmed;
        int canceled;
    };
    const Case cases[] = {
            {"Escape on the focused OK button", dialog->get_ok_button(), Key::Escape, 0, 1},
            {"Escape on the focused Cancel button", dialog->get_cancel_button(), Key::Escape, 0, 1},
            {"Enter on the focused OK button presses it once", dialog->get_ok_button(), Key::Enter, 1, 0},
            {"Enter on the focused Cancel button presses it", dialog->get_cancel_button(), Key::Enter, 0, 1},
            {"Enter with the focus outside the dialog", elsewhere, Key::Enter, 1, 0},
            {"Escape with the focus outside the dialog", elsewhere, Key::Escape, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambdas hold references to these counters, so resetting them here is enough to start
        // each case from zero.
        confirmed = canceled = 0;
        dialog->popup_centered();
        frame();
        // Focus is set after the dialog has opened, so the case's own choice stands when the key
        // arrives.
        c.focus->grab_focus();
        const int before = late->unhandled;
        tree.push_input(InputEventKey{c.key, true, false, {}});
        EXPECT_EQ(late->unhandled, before) << "the dialog's key never reaches the game";
        tree.push_input(InputEventKey{c.key, false, false, {}});
        // Counted after both press and release: a key answered by the focused button and again by
        // the dialog would show up as 2.
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(canceled, c.canceled);
        EXPECT_FALSE(dialog->is_visible());
    }
}

// The list must not outlive its button on screen, whether the button hides, its parent hides or it
// leaves the tree. The last click checks that no invisible list keeps swallowing input.
TEST_F(PopupsAndModals, AnOpenOptionListClosesWithItsButton) {
    struct Way {
        const char* name;
        // Returns the button when it took it out of the tree.
        std::function<std::unique_ptr<Node>(OptionButton*, Control*)> close;
    };
    const Way ways[] = {
            {"the button hides",
             [](OptionButton* option, Control*) {
                 option->hide();
                 return std::unique_ptr<Node>();
             }},
            {"the panel holding it hides",
             [](OptionButton*, Control* panel) {
                 panel->hide();
                 return std::unique_ptr<Node>();
             }},
            {"the button leaves the tree",
             [](OptionButton* option, Control* panel) { return panel->remove_child(option); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto* panel = place<VBoxContainer>({100, 100, 160, 40});
        auto* option = panel->make_child<OptionButton>();
        option->add_item("窗口模式");
        option->add_item("全屏模式");
        frame();
        click({120, 120});
        ASSERT_TRUE(option->is_popup_visible());
        const Rect2 list = option->get_popup()->get_screen_rect();
        // Holds the removed button alive for the rest of the pass, since its popup is still asked
        // about below.
        const std::unique_ptr<Node> taken_out = way.close(option, panel);
        frame();
        EXPECT_FALSE(option->get_popup()->is_visible());
        const int before = under->events;
        click(list.get_center());
        EXPECT_EQ(under->events, before + 2) << "the list no longer covers what lay under it";
        // The panel goes at the end of each pass, so the next one builds its button on the same
        // empty spot.
        hud->remove_child(panel);
    }
}

} // namespace
