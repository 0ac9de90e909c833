/*
 * Drives a RichTextLabel with simulated mouse, touch and key input and checks its selection, its
 * highlight and what reaches the clipboard. The fixture puts a fake clipboard into the tree's
 * services, and its helpers work out pointer positions from the font's own measurements, so the
 * tests don't depend on fixed glyph sizes. Most tests create the box with notice(), drag over both
 * lines and then look at the label, its draw commands or the clipboard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/scene/app_services.h"
#include "engine/ui/button.h"
#include "engine/ui/rich_text_label.h"
#include "ui_test_support.h"

namespace {

using namespace engine;
using ui_test::UiTest;

// Keeps the last text and counts the writes, so a test can tell that nothing was copied, which an
// empty text alone would not prove.
class FakeClipboard : public Clipboard {
public:
    void set_text(const std::string& text) override {
        text_ = text;
        ++writes;
    }
    std::string get_text() const override { return text_; }
    int writes = 0;

private:
    std::string text_;
};

// The privacy notice's box: two short lines, selectable, with a clipboard in the tree's services.
class RichTextSelection : public UiTest {
protected:
    RichTextSelection() {
        AppServices services;
        services.clipboard = &clipboard;
        tree.set_services(services);
    }

    RichTextLabel* notice() {
        auto* text = place<RichTextLabel>({20, 10, 300, 200}, "河流研究员\n第二行文字");
        text->set_selection_enabled(true);
        // Runs a frame before the label is returned, so the text is laid out before pointer events
        // hit it.
        frame();
        return text;
    }

    // Distance from the top of one line to the top of the next. It reads font_, as width() does,
    // so tests using either must skip first when there is no font.
    double step(RichTextLabel* text) const {
        return font_->get_height(text->get_theme_font_size()) + text->get_theme_constant(ThemeConstant::LineSpacing);
    }
    double width(RichTextLabel* text, const char* piece) const {
        return font_->get_string_width(piece, text->get_theme_font_size());
    }
    void ctrl_c() { tree.push_input(InputEventKey{Key::C, true, false, KeyModifiers{.ctrl = true}}); }

    // From the first character of the first line to after the second character of the second.
    void drag_over_both_lines(RichTextLabel* text) {
        // The box starts at (20, 10), so this press lands one unit inside the first character. One
        // and a half steps down is the middle of the second line, and the release is one unit past
        // "第二", which puts the caret after that character.
        press({21, 15});
        move({20 + width(text, "第二") * 0.5, 10 + step(text) * 1.5});
        release({20 + width(text, "第二") + 1, 10 + step(text) * 1.5});
    }

    std::vector<Rect2> highlights(RichTextLabel* text) {
        std::vector<Rect2> out;
        const Color colour = text->get_theme_color(ThemeColor::SelectionColor);
        for (const DrawCommand& c : text->get_draw_list().commands()) {
            // Picks out highlights by colour alone, so any other rectangle in the selection colour
            // would be counted too.
            if (c.kind == DrawCommandKind::Rect && c.color == colour) out.push_back(c.rect);
        }
        return out;
    }

    FakeClipboard clipboard;
};

TEST_F(RichTextSelection, AMouseDragSelectsWholeCharactersAndCtrlCCopiesThem) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    RichTextLabel* text = notice();
    drag_over_both_lines(text);
    ASSERT_TRUE(text->has_selection());
    // The line break between the two lines is part of the selected text.
    EXPECT_EQ(text->get_selected_text(), "河流研究员\n第二");

    tree.push_input(InputEventKey{Key::C, true, false, {}});
    EXPECT_EQ(clipboard.writes, 0) << "C alone copies nothing";
    ctrl_c();
    EXPECT_EQ(clipboard.get_text(), "河流研究员\n第二");
    EXPECT_EQ(clipboard.writes, 1);
}

TEST_F(RichTextSelection, TheSelectionIsHighlightedLineByLineUnderTheText) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    RichTextLabel* text = notice();
    drag_over_both_lines(text);
    // The highlight is read from the draw list, so a frame must run after the drag to repaint it.
    frame();
    const std::vector<Rect2> marks = highlights(text);
    ASSERT_EQ(marks.size(), 2u);
    // The first line is selected to its end and on over its break; the second up to the caret.
    EXPECT_EQ(marks[0].position, Vector2(0, 0));
    EXPECT_GT(marks[0].size.x, width(text, "河流研究员"));
    // Highlight positions are relative to the label, not the screen: the second mark starts one
    // line step down at x 0, without the box's offset of (20, 10).
    EXPECT_EQ(marks[1].position, Vector2(0, step(text)));
    EXPECT_DOUBLE_EQ(marks[1].size.x, width(text, "第二"));
    // Drawn before the glyphs, so the text stays readable over it.
    const auto& commands = text->get_draw_list().commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().kind, DrawCommandKind::Rect);
}

TEST_F(RichTextSelection, CtrlCReachesTheBoxWhileAnotherControlHasTheFocus) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    RichTextLabel* text = notice();
    auto* ok = place<Button>({20, 250, 80, 30}, "确定");
    // Focus is taken before the drag, so the check at the end shows that neither the drag nor the
    // shortcut moved it.
    ok->grab_focus();
    drag_over_both_lines(text);
    ctrl_c();
    EXPECT_EQ(clipboard.get_text(), "河流研究员\n第二");
    EXPECT_TRUE(ok->has_focus()) << "selecting takes no focus";
}

TEST_F(RichTextSelection, APressElsewhereDropsTheSelectionAndNothingIsCopied) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    RichTextLabel* text = notice();
    drag_over_both_lines(text);
    // The box spans x 20 to 320 and y 10 to 210, so this point lies outside it.
    click({400, 300});
    EXPECT_FALSE(text->has_selection());
    frame();
    EXPECT_TRUE(highlights(text).empty());
    ctrl_c();
    EXPECT_EQ(clipboard.writes, 0);
}

TEST_F(RichTextSelection, WithoutAClipboardCopyingDoesNothing) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    // Replaces the services set by the fixture, so the fake clipboard is no longer reachable and
    // its count must stay at zero.
    tree.set_services(AppServices{});
    RichTextLabel* text = notice();
    drag_over_both_lines(text);
    EXPECT_FALSE(text->copy_selection());
    ctrl_c();
    EXPECT_EQ(clipboard.writes, 0);
}

TEST_F(RichTextSelection, SelectionOffLeavesTheMouseAlone) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    RichTextLabel* text = notice();
    // notice() turned selection on, so it is turned off again before the drag.
    text->set_selection_enabled(false);
    drag_over_both_lines(text);
    EXPECT_FALSE(text->has_selection());
}

TEST_F(RichTextSelection, AOneFingerDragScrollsInsteadOfSelecting) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    auto* text = place<RichTextLabel>({0, 0, 200, 60});
    std::string body;
    for (int i = 0; i < 12; ++i) body += "隐私政策第" + std::to_string(i + 1) + "条。\n";
    text->set_text(body);
    text->set_selection_enabled(true);
    frame();
    // The drag below scrolls by 30; with less room than that, the scroll limit would hide the
    // distance being tested.
    ASSERT_GT(text->get_v_scroll_max(), 30);
    touch(0, {50, 50}, true);
    drag(0, {50, 40});
    // The finger has gone from y 50 to 20, so the text has scrolled 30; moving back to 35 leaves
    // 50 - 35 = 15.
    drag(0, {50, 20});
    EXPECT_DOUBLE_EQ(text->get_v_scroll(), 30) << "the text follows the finger";
    drag(0, {50, 35});
    EXPECT_DOUBLE_EQ(text->get_v_scroll(), 15);
    touch(0, {50, 35}, false);
    EXPECT_FALSE(text->has_selection());
    // Were the finger still followed, moving to y 0 would scroll well past 15.
    drag(0, {50, 0});
    EXPECT_DOUBLE_EQ(text->get_v_scroll(), 15) << "a lifted finger scrolls no more";
}

} // namespace
