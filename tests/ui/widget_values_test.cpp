/*
 * Tests the values and draw commands of single widgets: texture placement, sliders, toggles,
 * option lists, scrolling text, captions and fonts. A test places a control in the HUD layer,
 * sends input or sets properties, and runs frame() where layout or a repaint is needed before
 * reading results. Appearance is checked through the control's recorded DrawList, so nothing is
 * rasterised. Parameterised suites keep hand-worked expectations in case structs whose names
 * become the test names. Tests that need glyphs skip themselves when the default font did not
 * load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/style_box_empty.h"
#include "engine/ui/texture_rect.h"
#include "ui_test_support.h"

namespace {

using namespace engine;
using ui_test::UiTest;

// The rect is where the picture lands inside a 100 x 100 control; the source is the part of the 40
// x 20 picture shown there.
struct StretchCase {
    const char* name;
    StretchMode mode;
    Rect2 rect;
    Rect2 source;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Failures then show the case name instead of raw bytes.
void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is used because UiTest already derives from ::testing::Test; TestWithParam
// would bring in a second one.
class TextureRectStretch : public UiTest, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(TextureRectStretch, PlacesThePictureByItsMode) {
    auto picture = Texture::from_pixels(40, 20, std::vector<std::uint8_t>(40 * 20 * 4, 255));
    auto* rect = place<TextureRect>({0, 0, 100, 100});
    rect->set_expand_mode(ExpandMode::IgnoreSize);
    rect->set_texture(picture);
    rect->set_stretch_mode(GetParam().mode);
    // Repeats the size from place(), so the expected numbers hold even if one of the setters above
    // resized the control.
    rect->set_size({100, 100});
    frame();
    const TextureRect::Placement p = rect->compute_placement();
    EXPECT_EQ(p.rect, GetParam().rect);
    EXPECT_EQ(p.source, GetParam().source);
}

// KeepCentered leaves (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40. KeepAspectCentered scales by
// the smaller ratio, 100 / 40 = 2.5, giving 100 x 50 at y = 25. KeepAspectCovered scales by the
// larger, 100 / 20 = 5, so 100 / 5 = 20 source pixels fit across, cut from the middle at x = 10.
INSTANTIATE_TEST_SUITE_P(
        Modes, TextureRectStretch,
        ::testing::Values(
                StretchCase{"Scale", StretchMode::Scale, {0, 0, 100, 100}, {0, 0, 40, 20}},
                StretchCase{"Keep", StretchMode::Keep, {0, 0, 40, 20}, {0, 0, 40, 20}},
                StretchCase{"KeepCentered", StretchMode::KeepCentered, {30, 40, 40, 20}, {0, 0, 40, 20}},
                StretchCase{"KeepAspectCentered", StretchMode::KeepAspectCentered, {0, 25, 100, 50}, {0, 0, 40, 20}},
                StretchCase{"KeepAspectCovered", StretchMode::KeepAspectCovered, {0, 0, 100, 100}, {10, 0, 20, 20}}),
        [](const auto& test_info) { return std::string(test_info.param.name); });

// The same control is asked three times, so each setter must also refresh a minimum size that was
// already computed.
TEST_F(UiTest, TextureMinimumIsItsRegionUnlessIgnored) {
    auto picture = Texture::from_pixels(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255));
    auto* rect = hud->make_child<TextureRect>();
    rect->set_texture(picture);
    EXPECT_EQ(rect->get_combined_minimum_size(), Vector2(64, 32));
    rect->set_region({8, 0, 16, 16});
    EXPECT_EQ(rect->get_combined_minimum_size(), Vector2(16, 16));
    rect->set_expand_mode(ExpandMode::IgnoreSize);
    EXPECT_EQ(rect->get_combined_minimum_size(), Vector2(0, 0));
}

// Records the values the slider reports, so a test can tell a real change from a click that
// changed nothing.
class SliderInput : public UiTest {
protected:
    SliderInput() {
        // The width of 216 leaves 200 of travel once 8 is kept free at each end, so one unit of
        // value is 2 pixels and x = 108 stands for 0.
        slider = place<HSlider>({100, 100, 216, 32});
        slider->set_step(1);
        slider->value_changed.connect([this](double v) { values.push_back(v); });
        frame();
    }
    HSlider* slider = nullptr;
    std::vector<double> values;
};

TEST_F(SliderInput, ClicksMapXWithHalfTheGrabberKeptFreeAtBothEnds) {
    click({100 + 8, 116});
    EXPECT_EQ(slider->get_value(), 0);
    click({100 + 108, 116});
    EXPECT_EQ(slider->get_value(), 50);
    // (214 - 8) / 200 is past the end of the travel, so the value is held at 100.
    click({100 + 214, 116});
    EXPECT_EQ(slider->get_value(), 100);
    // The slider already stood at 0, so the first click changed nothing and sent no signal.
    EXPECT_EQ(values, (std::vector<double>{50, 100})) << "the first click left the value where it was";
}

TEST_F(SliderInput, DraggingFollowsAndSnapsToTheStep) {
    press({108, 116});
    // (158.7 - 108) / 200 gives 25.35, which the step of 1 snaps to 25.
    move({158.7, 116});
    EXPECT_TRUE(slider->is_dragging());
    EXPECT_EQ(slider->get_value(), 25);
    // Far outside the control: the drag goes on following the pointer until the release, and the
    // value stops at the maximum.
    move({5000, 116});
    release({5000, 116});
    EXPECT_EQ(slider->get_value(), 100);
    EXPECT_FALSE(slider->is_dragging());
    // Values set from code are held to the range just as dragged ones are.
    slider->set_value(1e9);
    EXPECT_EQ(slider->get_value(), 100);
}

TEST_F(UiTest, ProgressBarClampsAndFillsInProportion) {
    auto* bar = place<ProgressBar>({0, 0, 200, 10});
    bar->set_value(250);
    EXPECT_EQ(bar->get_value(), 100);
    bar->set_value(25);
    EXPECT_DOUBLE_EQ(bar->get_ratio(), 0.25);
    // Minimum and maximum now meet, so a plain division by the range would be 0 / 0; the ratio
    // must be 0 instead.
    bar->set_max(0);
    EXPECT_EQ(bar->get_ratio(), 0.0) << "an empty range shows no fill";
}

TEST_F(UiTest, CheckBoxTogglesOnClick) {
    auto* check = place<CheckBox>({0, 0, 160, 30}, "显示提示");
    std::vector<bool> states;
    check->toggled.connect([&](bool on) { states.push_back(on); });
    frame();
    click({10, 10});
    click({10, 10});
    // One signal per whole click, starting from unchecked; a signal on both press and release
    // would give four entries.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(UiTest, OptionListInsideAModalDialogStillTakesItsClicks) {
    auto* dialog = hud->make_child<AcceptDialog>();
    // Adds the option button beside the dialog's own label, so that it belongs to the modal dialog
    // and its list opens from inside it.
    auto* option = dialog->get_label()->get_parent()->make_child<OptionButton>();
    option->add_item("紧凑");
    option->add_item("标准");
    option->add_item("放大");
    dialog->popup_centered();
    frame();
    click(option->get_screen_rect().get_center());
    ASSERT_TRUE(option->is_popup_visible());
    // Lays out the list that has just opened, before its rect and row height are read.
    frame();
    const Rect2 list = option->get_popup()->get_screen_rect();
    const double row = option->get_popup()->get_row_height();
    // Two and a half rows down is the middle of the third row, which has index 2.
    click({list.position.x + 10, list.position.y + 6 + row * 2.5});
    EXPECT_EQ(option->get_selected(), 2);
    EXPECT_TRUE(dialog->is_visible());
}

// Comparing the whole vector checks count and order together: the string with outline 4 comes
// first, and the one with 0 is then painted over it.
TEST_F(UiTest, LabelOutlineIsDrawnUnderItsFill) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    auto* label = place<Label>({0, 0, 10, 10}, "鱼王");
    label->add_theme_constant_override(ThemeConstant::OutlineSize, 4);
    label->add_theme_color_override(ThemeColor::FontOutlineColor, Color{0.08f, 0.13f, 0.11f});
    frame();
    std::vector<int> outlines;
    for (const DrawCommand& c : label->get_draw_list().commands()) {
        if (c.kind == DrawCommandKind::String) outlines.push_back(c.outline_size);
    }
    EXPECT_EQ(outlines, (std::vector<int>{4, 0}));
}

TEST_F(UiTest, RichTextScrollsByWheelWithinItsText) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    auto* text = place<RichTextLabel>({0, 0, 200, 60});
    std::string body;
    for (int i = 0; i < 12; ++i) body += "隐私政策第" + std::to_string(i + 1) + "条。\n";
    text->set_text(body);
    frame();
    ASSERT_GT(text->get_v_scroll_max(), 0);
    // Twenty notches are meant to overshoot the range, so the offset has to stop at the maximum
    // and not run past it.
    for (int i = 0; i < 20; ++i) wheel({50, 30}, true);
    EXPECT_EQ(text->get_v_scroll(), text->get_v_scroll_max());
    text->scroll_to_line(0);
    EXPECT_EQ(text->get_v_scroll(), 0);
}

// One label is laid out in the default font and switched afterwards, while the other has the
// second font from the start. They must end with equal line counts, which shows that the switched
// label does not keep its old line breaks.
TEST_F(UiTest, RichTextRewrapsWhenItsFontChanges) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    auto other = Font::load(std::string(VELMORA_DATA_ROOT) + "/assets/fonts/DejaVuSans-Bold.ttf", 0);
    if (!other) GTEST_SKIP() << "no second font in the build tree";
    const std::string body = "Ripples carry the small fish past the inlet, the nets and the rods to the lower pool.";
    auto* switched = place<RichTextLabel>({0, 0, 180, 400}, body);
    auto* born_with_it = place<RichTextLabel>({0, 0, 180, 400}, body);
    born_with_it->add_theme_font_override(other);
    frame();
    const int default_lines = switched->get_line_count();
    // Guards the final comparison: if both fonts broke the text alike, equal counts would prove
    // nothing.
    ASSERT_NE(default_lines, born_with_it->get_line_count()) << "the two fonts must wrap this text apart";

    switched->add_theme_font_override(other);
    frame();
    EXPECT_EQ(switched->get_line_count(), born_with_it->get_line_count());
}

TEST_F(UiTest, RichTextScrollCanBeSetAndItsBarTurnedOffFromCode) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    auto* text = place<RichTextLabel>({0, 0, 200, 60});
    std::string body;
    for (int i = 0; i < 12; ++i) body += "第" + std::to_string(i + 1) + "条。\n";
    text->set_text(body);
    // Straight after the text, before any frame: the offset is clamped to the text just set.
    text->set_v_scroll(1e6);
    const double bottom = text->get_v_scroll_max();
    ASSERT_GT(bottom, 0);
    EXPECT_EQ(text->get_v_scroll(), bottom);
    frame();

    // Reads the commands of the last repaint, so frame() has to run after a change and before a
    // call. A count of 0 with the bar off also shows that the text draws no style box of its own.
    auto boxes = [&] {
        int count = 0;
        for (const DrawCommand& c : text->get_draw_list().commands()) count += c.kind == DrawCommandKind::StyleBox;
        return count;
    };
    EXPECT_EQ(boxes(), 2) << "the track and the grabber";
    text->set_scroll_active(false);
    frame();
    EXPECT_EQ(boxes(), 0);
    EXPECT_EQ(text->get_v_scroll(), bottom) << "the offset stays where code put it";
    // Rolls upwards, because at the bottom a downward notch would leave the offset unchanged even
    // with scrolling on.
    wheel({50, 30}, false);
    EXPECT_EQ(text->get_v_scroll(), bottom) << "the wheel no longer scrolls it";
    // Turning scrolling off stops the wheel but not the setter.
    text->set_v_scroll(0);
    EXPECT_EQ(text->get_v_scroll(), 0);
    text->set_scroll_active(true);
    frame();
    EXPECT_EQ(boxes(), 2);
}

} // namespace

namespace {

using namespace engine;
using ui_test::UiTest;

struct CaptionCase {
    const char* name;
    HorizontalAlignment align;
};

void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

class TwoLineCaption : public UiTest, public ::testing::WithParamInterface<CaptionCase> {};

// "开始\n新的一局" in a 200 x 100 button: the two lines form one block centred in the content rect, each line
// aligned inside the block as the button aligns its text.
TEST_P(TwoLineCaption, IsPlacedAsOneBlockInTheContentRect) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    auto* button = place<Button>({0, 0, 200, 100}, "开始\n新的一局");
    auto box = std::make_shared<StyleBoxEmpty>();
    // Margins of 10 on all sides turn the 200 x 100 button into the content rect at (10, 10) of
    // 180 x 80 used below.
    box->set_content_margin_all(10);
    button->add_theme_stylebox_override(ThemeStyle::Normal, box);
    button->set_text_alignment(GetParam().align);
    frame();

    const int size = button->get_theme_font_size();
    const double short_w = font_->get_string_width("开始", size);
    const double long_w = font_->get_string_width("新的一局", size);
    const Vector2 block = font_->get_string_size("开始\n新的一局", size);
    const Rect2 content{10, 10, 180, 80};
    double block_x = content.position.x;
    // Centring rounds down to whole pixels while right alignment does not. For a block 81 wide the
    // spare width is 99: Center gives 10 + 49 = 59, Right gives 10 + 99 = 109 and Left stays at
    // 10.
    if (GetParam().align == HorizontalAlignment::Center) block_x += std::floor((content.size.x - block.x) * 0.5);
    if (GetParam().align == HorizontalAlignment::Right) block_x += content.size.x - block.x;
    double short_x = block_x;
    // The shorter line moves within the width of the longer one, not within the content rect,
    // which is what keeps the two lines together as a block.
    if (GetParam().align == HorizontalAlignment::Center) short_x += std::floor((long_w - short_w) * 0.5);
    if (GetParam().align == HorizontalAlignment::Right) short_x += long_w - short_w;
    // A string's position is its baseline, so the ascent is added to the block's top, and rounding
    // comes last. With a block 50 high and an ascent of 20 this is 10 + 15 + 20 = 45.
    const double first_baseline =
            std::round(content.position.y + (content.size.y - block.y) * 0.5 + font_->get_ascent(size));

    std::vector<std::pair<std::string, Vector2>> lines;
    for (const DrawCommand& c : button->get_draw_list().commands()) {
        // Takes the fill strings only; an outline pass would add further entries for the same
        // text.
        if (c.kind == DrawCommandKind::String && c.outline_size == 0) lines.emplace_back(c.text, c.rect.position);
    }
    // Stops here on a wrong count, since the checks below index both entries.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, "开始");
    EXPECT_EQ(lines[1].first, "新的一局");
    EXPECT_DOUBLE_EQ(lines[0].second.x, short_x);
    EXPECT_DOUBLE_EQ(lines[1].second.x, block_x);
    EXPECT_DOUBLE_EQ(lines[0].second.y, first_baseline);
    EXPECT_DOUBLE_EQ(lines[1].second.y, first_baseline + font_->get_line_height(size));
    // The block's middle is the content rect's middle (within the rounding of the baseline).
    const double top = lines[0].second.y - font_->get_ascent(size);
    EXPECT_NEAR(top + block.y * 0.5, content.get_center().y, 0.5);
}

// The generator's result becomes part of the test name, so case names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Alignments, TwoLineCaption,
                         ::testing::Values(CaptionCase{"Left", HorizontalAlignment::Left},
                                           CaptionCase{"Center", HorizontalAlignment::Center},
                                           CaptionCase{"Right", HorizontalAlignment::Right}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(UiTest, ControlsDrawWithTheTreesOneDefaultFont) {
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    auto* label = place<Label>({0, 0, 100, 30}, "鱼");
    auto* button = place<Button>({0, 40, 100, 30}, "鱼");
    frame();
    // Compares pointers, so an equal font loaded a second time would not pass.
    EXPECT_EQ(label->get_theme_font(), tree.get_default_font().get());
    EXPECT_EQ(button->get_theme_font(), tree.get_default_font().get());
    for (const DrawCommand& c : label->get_draw_list().commands()) {
        if (c.kind == DrawCommandKind::String) {
            EXPECT_EQ(c.font, tree.get_default_font().get());
        }
    }
    // A control's own font still wins over the default.
    auto other = Font::load(std::string(VELMORA_DATA_ROOT) + "/assets/fonts/DejaVuSans-Bold.ttf", 0);
    // Returns instead of skipping, because the default font has been checked by now and that
    // result should still count as a pass.
    if (!other) return;
    label->add_theme_font_override(other);
    EXPECT_EQ(label->get_theme_font(), other.get());
    // The override belongs to the label alone; the button keeps the shared font.
    EXPECT_EQ(button->get_theme_font(), tree.get_default_font().get());
}

// A flipped tile has a negative width and its x is the right edge: {40, 0, -16, 16} covers 24 to
// 40, mirrored.
struct TileCase {
    const char* name;
    bool flip_h;
    // Rects of the region's tiles, in drawing order.
    std::vector<Rect2> tiles;
};

void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }

class TiledRegion : public UiTest, public ::testing::WithParamInterface<TileCase> {};

// A 16 x 16 cell of a 64 x 32 sheet tiled over a 40 x 20 rect at (30, 50): two whole tiles and a half one
// per row, starting at the rect's own top-left (its local origin, wherever it sits on screen); flipped, the mirror
// image with the partial tiles at the left.
TEST_P(TiledRegion, StartsAtTheRectAndHonoursFlip) {
    auto sheet = Texture::from_pixels(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255));
    auto* rect = place<TextureRect>({30, 50, 40, 20});
    rect->set_expand_mode(ExpandMode::IgnoreSize);
    rect->set_texture(sheet);
    rect->set_region({16, 0, 16, 16});
    rect->set_stretch_mode(StretchMode::Tile);
    rect->set_flip_h(GetParam().flip_h);
    rect->set_size({40, 20});
    frame();
    std::vector<Rect2> tiles;
    std::vector<Rect2> sources;
    for (const DrawCommand& c : rect->get_draw_list().commands()) {
        if (c.kind != DrawCommandKind::TextureRectRegion) continue;
        // Rect and source are pushed as a pair, so the same index in both vectors means the same
        // tile.
        tiles.push_back(c.rect);
        sources.push_back(c.source);
    }
    EXPECT_EQ(tiles, GetParam().tiles);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(sources[i].position, Vector2(16, 0)) << "every tile starts at the region's corner";
        // Partial tiles are cut, not squeezed: a tile 8 wide reads 8 source pixels. The abs()
        // drops the minus sign that marks a flip.
        EXPECT_EQ(sources[i].size, Vector2(std::abs(tiles[i].size.x), tiles[i].size.y));
    }
}

// Across, 40 is 16 + 16 + 8, and down, 20 is 16 + 4, which makes six tiles, row by row. The
// flipped row starts at the right edge and steps left through 40, 24 and 8, so its 8-wide
// remainder ends at x = 0.
INSTANTIATE_TEST_SUITE_P(Flips, TiledRegion,
                         ::testing::Values(TileCase{"Plain",
                                                    false,
                                                    {{0, 0, 16, 16},
                                                     {16, 0, 16, 16},
                                                     {32, 0, 8, 16},
                                                     {0, 16, 16, 4},
                                                     {16, 16, 16, 4},
                                                     {32, 16, 8, 4}}},
                                           TileCase{"FlippedH",
                                                    true,
                                                    {{40, 0, -16, 16},
                                                     {24, 0, -16, 16},
                                                     {8, 0, -8, 16},
                                                     {40, 16, -16, 4},
                                                     {24, 16, -16, 4},
                                                     {8, 16, -8, 4}}}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The two flags are the expected answers, not settings; the fit mode and the text are the inputs.
struct TextFitCase {
    const char* name;
    ButtonTextFit fit;
    const char* text;
    // Expected: the box keeps its 114 px, and the text is drawn smaller than the theme's 20.
    bool keeps_width;
    bool shrinks;
};

void PrintTo(const TextFitCase& c, std::ostream* os) { *os << c.name; }

class ButtonTextFitting : public UiTest, public ::testing::WithParamInterface<TextFitCase> {};

// A price badge's box: an expanding icon held to 28 px and a figure beside it.
TEST_P(ButtonTextFitting, GrowsTheBoxOrDrawsTheTextSmallerInsideIt) {
    const TextFitCase& c = GetParam();
    auto* button = place<Button>({0, 0, 114, 48}, c.text);
    button->set_icon(Texture::from_pixels(32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 255)));
    button->set_expand_icon(true);
    button->add_theme_constant_override(ThemeConstant::IconMaxWidth, 28);
    button->add_theme_font_size_override(20);
    button->set_text_fit(c.fit);
    // Asks for 114 again once icon, font size and fit mode are in place, so a button that ends up
    // wider was pushed there by its content.
    button->set_size({114, 48});
    frame();
    // Compares two truths, so a case that expects growth fails if the box stays at 114; the actual
    // width is printed on failure.
    EXPECT_EQ(button->get_size().x == 114.0, c.keeps_width) << button->get_size().x;
    const int drawn = button->get_drawn_font_size();
    EXPECT_EQ(drawn < 20, c.shrinks) << drawn;
    if (c.fit == ButtonTextFit::ShrinkToWidth) {
        // Every digit is still there, beside the icon and inside the box.
        const double text = button->get_theme_font()->get_string_size(c.text, drawn).x;
        // Adds up icon, gap and text as drawn. With a gap of 4, for example, the text would have
        // 114 - 28 - 4 = 82 pixels.
        EXPECT_LE(28.0 + button->get_theme_constant(ThemeConstant::HSeparationIcon) + text, 114.0);
    }
}

// Growing must leave the font at 20 and widen the box for 14 digits. Shrinking must keep the box
// at 114, leaving three digits at full size and drawing eleven smaller.
INSTANTIATE_TEST_SUITE_P(
        Fits, ButtonTextFitting,
        ::testing::Values(TextFitCase{"GrowForALongText", ButtonTextFit::Grow, "12345678901234", false, false},
                          TextFitCase{"ShrinkLeavesAShortTextAlone", ButtonTextFit::ShrinkToWidth, "120", true, false},
                          TextFitCase{"ShrinkDrawsALongTextSmaller", ButtonTextFit::ShrinkToWidth, "12345678901", true,
                                      true}),
        [](const auto& test_info) { return std::string(test_info.param.name); });

} // namespace
