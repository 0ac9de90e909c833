/*
 * Builds a styled screen of two panels, drives some of its buttons into different looks with real
 * input, and renders it in software to a PNG. The helpers at the top turn colour strings into
 * style boxes and apply them to buttons and labels. The test then runs in a fixed order: build the
 * tree, lay it out with a frame, scroll and send input, run a second frame, check widget states,
 * render, and sample two pixels. The picture is there to be looked at; the assertions cover only a
 * few facts about it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/renderer.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/h_separator.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/style_box_flat.h"
#include "tests/support/test_output.h"
#include "ui_test_support.h"

namespace {

using namespace engine;
using ui_test::UiTest;

// A string that does not parse turns white instead of failing the test, so a mistyped colour shows
// up only in the picture.
Color hex(const char* text) { return Color::from_hex(text).value_or(colors::WHITE); }

// Gives the box a drop shadow whatever the arguments are; callers that want a flat box set
// shadow_size to 0 on the result. Each call returns a new box, so such a change touches no other
// control.
std::shared_ptr<StyleBoxFlat> framed(const char* fill, const char* border, int width, int radius, double margin) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->bg_color = hex(fill);
    box->border_color = hex(border);
    box->set_border_width_all(width);
    box->set_corner_radius_all(radius);
    box->set_content_margin_all(margin);
    box->shadow_color = hex("#2a170d70");
    box->shadow_size = 6;
    box->shadow_offset = {0, 4};
    return box;
}

// The content margins are set apart from the border, so the caption sits 11 in from the sides and
// 6 from top and bottom, not at the border width of 3. A shadow of 0 makes the button look pushed
// in or flat.
std::shared_ptr<StyleBoxFlat> button_look(const char* fill, const char* border, int shadow) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->bg_color = hex(fill);
    box->border_color = hex(border);
    box->set_border_width_all(3);
    box->set_corner_radius_all(9);
    box->set_content_margin(Side::Left, 11);
    box->set_content_margin(Side::Right, 11);
    box->set_content_margin(Side::Top, 6);
    box->set_content_margin(Side::Bottom, 6);
    box->shadow_color = hex("#38201666");
    box->shadow_size = shadow;
    box->shadow_offset = {0, 3};
    return box;
}

// Builds five new boxes per call, so no two buttons share a style. It also sets the minimum size,
// so a caller that wants another one must set it after this call.
void dress(Button* button) {
    button->add_theme_stylebox_override(ThemeStyle::Normal, button_look("#f2bd69", "#693820", 3));
    button->add_theme_stylebox_override(ThemeStyle::Hover, button_look("#ffd98a", "#693820", 3));
    button->add_theme_stylebox_override(ThemeStyle::Pressed, button_look("#d99542", "#693820", 0));
    button->add_theme_stylebox_override(ThemeStyle::Focus, button_look("#ffd98a", "#8b5431", 0));
    button->add_theme_stylebox_override(ThemeStyle::Disabled, button_look("#cfc1b2", "#77665b", 0));
    button->add_theme_color_override(ThemeColor::FontColor, hex("#3d2015"));
    button->add_theme_color_override(ThemeColor::FontHoverColor, hex("#34211d"));
    button->add_theme_color_override(ThemeColor::FontPressedColor, hex("#fff4dd"));
    button->add_theme_color_override(ThemeColor::FontFocusColor, hex("#34211d"));
    button->add_theme_color_override(ThemeColor::FontDisabledColor, hex("#766d67"));
    button->add_theme_font_size_override(18);
    button->set_custom_minimum_size({0, 44});
}

// The label joins the parent at once, so the order of calls is the order of the texts in a row or
// column.
Label* text(Container* parent, const char* words, int size, const char* color) {
    auto* label = parent->make_child<Label>(words);
    label->add_theme_font_size_override(size);
    label->add_theme_color_override(ThemeColor::FontColor, hex(color));
    return label;
}

class UiFixtureRender : public UiTest {};

TEST_F(UiFixtureRender, RendersTheFixturePanelToAPicture) {
    // Leaves before anything is built, because the texts, and the layout that follows from them,
    // need the font's glyphs.
    if (!font_) GTEST_SKIP() << "no CJK font in the build tree";
    const Vector2 canvas{1000, 640};
    // The root has the same size as the renderer below, so tree positions and picture pixels are
    // the same numbers.
    tree.get_root()->set_size(canvas);
    // Backdrop and water are added before the panels, so the panels are painted over them.
    auto* backdrop = hud->make_child<ColorRect>(hex("#35605a"));
    backdrop->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* water = hud->make_child<ColorRect>(hex("#2f5752"));
    water->set_anchors_and_offsets_preset(LayoutPreset::BottomWide);
    // Measured up from the bottom edge: the band starts at 640 - 240 = 400 and runs to the foot of
    // the picture.
    water->set_offset(Side::Top, -240);

    // Left: a parchment panel with text, a bar, a slider and the five button looks.
    auto* panel = place<PanelContainer>({32, 28, 520, 10});
    panel->add_theme_stylebox_override(ThemeStyle::Panel, framed("#f8dfb4", "#744027", 4, 12, 18));
    auto* column = panel->make_child<VBoxContainer>();
    column->set_separation(12);
    auto* title = text(column, "河岸设施区", 28, "#fff4cf");
    title->add_theme_color_override(ThemeColor::FontOutlineColor, hex("#5a3320"));
    title->add_theme_constant_override(ThemeConstant::OutlineSize, 6);
    title->set_horizontal_alignment(HorizontalAlignment::Center);
    auto* paragraph = text(column,
                           "河流研究员已在草坪负责生态工程。升级养殖箱可以让鱼群更快长大，"
                           "清理河道（每次 120 金币）能提高生态值，解锁新的鱼种与流域。",
                           18, "#3d2015");
    paragraph->set_autowrap(true);
    column->make_child<HSeparator>();
    auto* progress_row = column->make_child<HBoxContainer>();
    progress_row->set_separation(10);
    auto* goal = text(progress_row, "发展目标", 15, "#73503d");
    goal->set_vertical_alignment(VerticalAlignment::Center);
    auto* bar = progress_row->make_child<ProgressBar>();
    bar->set_h_size_flags(SIZE_EXPAND_FILL);
    bar->set_v_size_flags(SIZE_SHRINK_CENTER);
    bar->set_custom_minimum_size({0, 10});
    // With a bar 10 high, a radius of 5 rounds both ends fully. The shadow from framed() is
    // removed here and from the fill below.
    auto track = framed("#e5d8b9", "#e5d8b9", 0, 5, 0);
    track->shadow_size = 0;
    auto fill = framed("#7b9563", "#7b9563", 0, 5, 0);
    fill->shadow_size = 0;
    bar->add_theme_stylebox_override(ThemeStyle::Background, track);
    bar->add_theme_stylebox_override(ThemeStyle::Fill, fill);
    bar->set_value(64);
    auto* volume_row = column->make_child<HBoxContainer>();
    volume_row->set_separation(12);
    auto* volume = text(volume_row, "主音量", 18, "#3d2015");
    volume->set_vertical_alignment(VerticalAlignment::Center);
    auto* slider = volume_row->make_child<HSlider>();
    slider->set_h_size_flags(SIZE_EXPAND_FILL);
    slider->set_custom_minimum_size({0, 32});
    auto slider_track = framed("#bfa789", "#bfa789", 0, 5, 0);
    slider_track->shadow_size = 0;
    // These margins give the track a minimum height of 5 + 5 = 10, to which its corner radius of 5
    // is matched.
    slider_track->set_content_margin(Side::Top, 5);
    slider_track->set_content_margin(Side::Bottom, 5);
    auto slider_fill = framed("#629b83", "#629b83", 0, 5, 0);
    slider_fill->shadow_size = 0;
    slider->add_theme_stylebox_override(ThemeStyle::Slider, slider_track);
    slider->add_theme_stylebox_override(ThemeStyle::GrabberArea, slider_fill);
    slider->add_theme_color_override(ThemeColor::FontColor, hex("#fff4dd"));
    slider->set_value(80);
    // Plain text, not connected to the slider: a change to the 80 above has to be repeated here.
    auto* value = text(volume_row, "80%", 18, "#3d2015");
    value->set_custom_minimum_size({52, 0});
    value->set_horizontal_alignment(HorizontalAlignment::Right);
    value->set_vertical_alignment(VerticalAlignment::Center);

    auto* buttons = column->make_child<HBoxContainer>();
    buttons->set_separation(8);
    // Kept by index for the input further down: 1 is hovered, 2 pressed, 3 focused and 4 disabled,
    // while 0 stays untouched.
    Button* looks[5];
    const char* names[5] = {"普通", "悬停", "按下", "焦点", "禁用"};
    for (int i = 0; i < 5; ++i) {
        looks[i] = buttons->make_child<Button>(names[i]);
        looks[i]->set_h_size_flags(SIZE_EXPAND_FILL);
        dress(looks[i]);
    }
    looks[4]->set_disabled(true);
    auto* options = column->make_child<HBoxContainer>();
    options->set_separation(12);
    auto* check = options->make_child<CheckBox>("显示提示");
    // One colour for three states, so the caption looks the same whether the box is checked,
    // hovered or neither.
    check->add_theme_color_override(ThemeColor::FontColor, hex("#3d2015"));
    check->add_theme_color_override(ThemeColor::FontPressedColor, hex("#3d2015"));
    check->add_theme_color_override(ThemeColor::FontHoverColor, hex("#3d2015"));
    check->set_pressed(true);
    auto* option = options->make_child<OptionButton>();
    option->add_item("窗口模式");
    option->add_item("全屏模式");
    option->set_h_size_flags(SIZE_EXPAND_FILL);
    dress(option);

    // Right: a card with a scrolled list of rows.
    auto* card = place<PanelContainer>({584, 28, 380, 560});
    card->add_theme_stylebox_override(ThemeStyle::Panel, framed("#f7dfb3", "#8b5431", 3, 10, 14));
    auto* card_column = card->make_child<VBoxContainer>();
    card_column->set_separation(10);
    auto* heading = text(card_column, "鱼类图鉴", 22, "#3d2015");
    heading->set_horizontal_alignment(HorizontalAlignment::Center);
    auto* scroll = card_column->make_child<ScrollContainer>();
    // The list is taller than the card, so the scroll area takes the height left under the heading
    // and the list moves inside it.
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    scroll->set_horizontal_scroll_mode(ScrollMode::Disabled);
    auto* list = scroll->make_child<VBoxContainer>();
    list->set_separation(8);
    list->set_h_size_flags(SIZE_EXPAND_FILL);
    const char* fish[] = {"银鳞鲫鱼", "青背草鱼", "斑点鲈鱼", "红尾鲤鱼", "金线鲶鱼",
                          "山溪石斑", "冰川白鲑", "芦苇黄颡", "湖心鳜鱼", "鱼王"};
    // The bound must match the ten names in the array. Prices run from 40 in steps of 35 up to 40
    // + 9 * 35 = 355.
    for (int i = 0; i < 10; ++i) {
        auto* row = list->make_child<PanelContainer>();
        auto look = framed(i % 2 ? "#fff0ce" : "#fbe7c0", "#ca995c", 2, 8, 10);
        look->shadow_size = 0;
        row->add_theme_stylebox_override(ThemeStyle::Panel, look);
        auto* line = row->make_child<HBoxContainer>();
        auto* name = text(line, fish[i], 18, "#3d2015");
        name->set_h_size_flags(SIZE_EXPAND_FILL);
        name->set_vertical_alignment(VerticalAlignment::Center);
        auto* price = line->make_child<Button>(std::to_string(40 + i * 35));
        dress(price);
        // Has to follow dress(), which would put the minimum back to 0 by 44.
        price->set_custom_minimum_size({96, 40});
    }
    // Lays everything out first: the scroll offset needs the list's height, and the button centres
    // used below need final rects. Ten rows of at least 40 + 2 * 10 with gaps of 8 make 672 or
    // more, which leaves room to scroll by 70.
    frame();
    scroll->set_v_scroll(70);

    // The press is sent with no motion to the third button, so the hover stays on the second, and
    // with no release, so the third stays down. Focus is grabbed last, so it ends on the fourth
    // whatever the press did to it.
    move(looks[1]->get_screen_rect().get_center());
    press(looks[2]->get_screen_rect().get_center());
    looks[3]->grab_focus();
    // Repaints with the new states before the draw lists are collected.
    frame();

    EXPECT_EQ(looks[1]->get_draw_mode(), ButtonDrawMode::Hover);
    EXPECT_EQ(looks[2]->get_draw_mode(), ButtonDrawMode::Pressed);
    EXPECT_EQ(looks[3]->get_draw_mode(), ButtonDrawMode::Focus);
    EXPECT_GT(paragraph->get_line_count(), 1);
    EXPECT_EQ(scroll->get_v_scroll(), 70);

    SoftwareRenderer renderer(int(canvas.x), int(canvas.y));
    ASSERT_TRUE(renderer.is_valid());
    RenderQueue queue;
    tree.collect_render_queue(queue);
    renderer.render(queue);
    const std::filesystem::path out = test_output_path("ui_fixture.png");
    // Saved before the pixels are sampled, so a wrong colour still leaves a picture to look at.
    ASSERT_TRUE(renderer.save_png(out.string()));
    // The parchment shows inside the left panel and the backdrop outside it.
    const Color inside = renderer.get_pixel(60, 300);
    // The panel fill #f8dfb4 has red 248 / 255, about 0.97. The other point lies left of the
    // panel, which starts at x = 32, and on the water, whose red is 47 / 255, about 0.18.
    EXPECT_GT(inside.r, 0.85f);
    EXPECT_LT(renderer.get_pixel(10, 620).r, 0.3f);
}

} // namespace
