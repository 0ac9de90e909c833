/*
 * Pins the look of the game's interface as RiverUIStyle hands it out. The factory tests compare
 * freshly built style boxes with tables of colours, widths and margins, and check that no two
 * callers share an object. The dressing tests apply a style to a real button or panel and read
 * back what its theme slots hold. The last group places a bottom button in a test scene and drives
 * it with pointer moves, presses and timed frames to follow its scale. Colours are written as hex
 * text throughout, so a change of palette has to be repeated in these tables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/scene/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_empty.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/style_box_texture.h"
#include "game/hud/river_ui_style.h"
#include "ui/ui_test_support.h"

namespace {

using engine::Color;
using engine::Side;
using engine::StyleBoxFlat;
using engine::ThemeColor;
using engine::ThemeStyle;

// The tables use six digits, or eight when the last two give the alpha: f7 in "#f7dfb3f7" is 247,
// the 247 / 255 checked for the card further down.
Color hex(const char* text) { return Color::from_hex(text).value(); }

// The tolerance is far below one step of an 8-bit channel (1 / 255, about 0.004), so neighbouring
// colours still count as different. The failure message shows the wanted hex text.
void expect_color(const Color& actual, const char* expected) {
    const Color want = hex(expected);
    EXPECT_NEAR(actual.r, want.r, 1e-6) << expected;
    EXPECT_NEAR(actual.g, want.g, 1e-6) << expected;
    EXPECT_NEAR(actual.b, want.b, 1e-6) << expected;
    EXPECT_NEAR(actual.a, want.a, 1e-6) << expected;
}

// Theme slots hand out the base StyleBox, which has no colours or borders to read, hence the cast.
// It refers to the control's own box and copies nothing.
StyleBoxFlat& flat(engine::StyleBox* box) {
    auto* style = dynamic_cast<StyleBoxFlat*>(box);
    EXPECT_NE(style, nullptr);
    return *style;
}

// One framed style. `make` builds it when the test runs, so each row gets its own fresh object;
// width, radius and margin apply to all four sides alike.
struct FramedRow {
    const char* name;
    std::shared_ptr<StyleBoxFlat> (*make)();
    const char* fill;
    const char* border;
    int width;
    int radius;
    double margin;
};

// Two rows pin the fallbacks: a name panel_style does not know gives the light panel, and
// menu_panel_style gives the same look even when asked for "dark".
const FramedRow FRAMED_ROWS[] = {
        {"light", [] { return RiverUIStyle::panel_style(); }, "#f8dfb4f8", "#744027", 4, 12, 14},
        {"unlisted name", [] { return RiverUIStyle::panel_style("parchment?"); }, "#f8dfb4f8", "#744027", 4, 12, 14},
        {"card", [] { return RiverUIStyle::panel_style("card"); }, "#f7dfb3f7", "#8b5431", 3, 10, 14},
        {"dark", [] { return RiverUIStyle::panel_style("dark"); }, "#244936f2", "#6b3a22", 4, 10, 12},
        {"toast", [] { return RiverUIStyle::panel_style("toast"); }, "#3d2a1feb", "#e2ae4c", 3, 10, 12},
        {"wood", [] { return RiverUIStyle::panel_style("wood"); }, "#efb970f8", "#65351f", 4, 12, 14},
        {"blue", [] { return RiverUIStyle::panel_style("blue"); }, "#e0ead5f7", "#47734e", 3, 10, 14},
        {"menu", [] { return RiverUIStyle::menu_panel_style(); }, "#fae9cd", "#98603a", 3, 14, 16},
        {"menu any variant", [] { return RiverUIStyle::menu_panel_style("dark"); }, "#fae9cd", "#98603a", 3, 14, 16},
        {"hud bar", [] { return RiverUIStyle::hud_bar_style(); }, "#fae9cd", "#98603a", 3, 12, 10},
        {"goal card", [] { return RiverUIStyle::goal_card_style(); }, "#fff2d8", "#b1854c", 2, 12, 4},
};

TEST(RiverUIStyleFactories, FramedStylesCarryTheirFillBorderAndTheWarmShadow) {
    for (const FramedRow& row : FRAMED_ROWS) {
        // Names the row in any failure below, since the checks themselves would not tell which
        // style was wrong.
        SCOPED_TRACE(row.name);
        auto style = row.make();
        expect_color(style->bg_color, row.fill);
        expect_color(style->border_color, row.border);
        // Walks the four sides by number; the same index serves the border, the corner and, cast
        // to Side, the margin.
        for (int side = 0; side < 4; ++side) {
            EXPECT_EQ(style->border_width[side], row.width);
            EXPECT_EQ(style->corner_radius[side], row.radius);
            EXPECT_DOUBLE_EQ(style->get_margin(Side(side)), row.margin);
        }
        EXPECT_TRUE(style->anti_aliasing);
        EXPECT_DOUBLE_EQ(style->anti_aliasing_size, 1.0);
        // Colour, size and offset of the shadow are not in the table because all framed styles
        // share them.
        expect_color(style->shadow_color, "#2a170d70");
        EXPECT_EQ(style->shadow_size, 6);
        EXPECT_EQ(style->shadow_offset, (engine::Vector2{0, 4}));
    }
}

TEST(RiverUIStyleFactories, CardsLeaveRoomForTheRowIconAndThePriceBadge) {
    struct Row {
        const char* name;
        std::shared_ptr<StyleBoxFlat> style;
        const char* fill;
        const char* border;
        double left;
    };
    // Enabled and disabled cards of one kind differ in colour but keep the same left margin, so
    // the text does not shift when a row is disabled.
    const Row rows[] = {
            {"project", RiverUIStyle::project_card_style(), "#fff0ce", "#ca995c", 76},
            {"project disabled", RiverUIStyle::project_card_style(true), "#dfd4c4", "#b5a28c", 76},
            {"facility", RiverUIStyle::facility_card_style(), "#fff0ce", "#ca995c", 64},
            {"facility disabled", RiverUIStyle::facility_card_style(true), "#dfd4c4", "#b5a28c", 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expect_color(row.style->bg_color, row.fill);
        expect_color(row.style->border_color, row.border);
        EXPECT_EQ(row.style->border_width[0], 2);
        EXPECT_EQ(row.style->corner_radius[0], 8);
        // Cards cast no shadow, unlike the framed panels.
        EXPECT_EQ(row.style->shadow_size, 0);
        EXPECT_DOUBLE_EQ(row.style->get_margin(Side::Left), row.left);
        EXPECT_DOUBLE_EQ(row.style->get_margin(Side::Right), 142);
        EXPECT_DOUBLE_EQ(row.style->get_margin(Side::Top), 10);
        EXPECT_DOUBLE_EQ(row.style->get_margin(Side::Bottom), 10);
    }
}

TEST(RiverUIStyleFactories, ButtonStatesByToneAndDisabledDangerLooksPlain) {
    struct Row {
        const char* state;
        ButtonTone tone;
        const char* fill;
        const char* border;
        int shadow;
    };
    // "sideways" is no known state and falls back to the normal look. The two disabled rows are
    // equal, so a disabled danger button gives no hint of its tone.
    const Row rows[] = {
            {"normal", ButtonTone::Plain, "#f2bd69", "#693820", 3},
            {"hover", ButtonTone::Plain, "#ffd98a", "#693820", 3},
            {"pressed", ButtonTone::Plain, "#d99542", "#693820", 0},
            {"disabled", ButtonTone::Plain, "#cfc1b2", "#77665b", 0},
            {"sideways", ButtonTone::Plain, "#f2bd69", "#693820", 3},
            {"normal", ButtonTone::Danger, "#d97762", "#6d2e24", 3},
            {"hover", ButtonTone::Danger, "#ed947e", "#6d2e24", 3},
            {"pressed", ButtonTone::Danger, "#b9584c", "#6d2e24", 0},
            {"disabled", ButtonTone::Danger, "#cfc1b2", "#77665b", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.state) + (row.tone == ButtonTone::Danger ? " danger" : ""));
        auto style = RiverUIStyle::button_style(row.state, row.tone);
        expect_color(style->bg_color, row.fill);
        expect_color(style->border_color, row.border);
        // One side and one corner stand for the rest here; the margins are checked on all four
        // sides.
        EXPECT_EQ(style->border_width[2], 3);
        EXPECT_EQ(style->corner_radius[1], 9);
        EXPECT_DOUBLE_EQ(style->get_margin(Side::Left), 11);
        EXPECT_DOUBLE_EQ(style->get_margin(Side::Right), 11);
        EXPECT_DOUBLE_EQ(style->get_margin(Side::Top), 6);
        EXPECT_DOUBLE_EQ(style->get_margin(Side::Bottom), 6);
        expect_color(style->shadow_color, "#38201666");
        EXPECT_EQ(style->shadow_offset, (engine::Vector2{0, 3}));
        // Just the size changes between states: 3 for normal and hover, 0 for pressed and
        // disabled. Colour and offset stay set even when no shadow shows.
        EXPECT_EQ(style->shadow_size, row.shadow);
    }
}

TEST(RiverUIStyleFactories, EveryCallBuildsAnIndependentObject) {
    auto first = RiverUIStyle::panel_style("card");
    auto second = RiverUIStyle::panel_style("card");
    ASSERT_NE(first.get(), second.get());
    // The first object is changed after both exist; a shared or cached style would show the red
    // shadow and the margin of 8 in the second.
    first->shadow_color = hex("#ff0000");
    first->set_content_margin_all(8);
    expect_color(second->shadow_color, "#2a170d70");
    EXPECT_DOUBLE_EQ(second->get_margin(Side::Left), 14);
    // Both temporaries live until the end of the statement, so different addresses really mean two
    // objects and not one address used twice.
    EXPECT_NE(RiverUIStyle::button_style().get(), RiverUIStyle::button_style().get());
    EXPECT_NE(RiverUIStyle::menu_panel_style().get(), RiverUIStyle::menu_panel_style().get());
}

TEST(RiverUIStyleFactories, PicturesComeFromTheBakedIcons) {
    // Reads the real baked icons from the data root, so this test needs the data to have been
    // built.
    engine::TextureCache textures(VELMORA_DATA_ROOT);
    auto coin = RiverUIStyle::centered_coin(textures);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->size(), (engine::Vector2{64, 64}));
    auto shell = RiverUIStyle::npc_panel_style(textures);
    ASSERT_NE(shell->texture, nullptr);
    // With no texture margins the picture is not cut into fixed edges, and with no content margins
    // the style adds no padding around what the panel holds.
    for (int side = 0; side < 4; ++side) {
        EXPECT_DOUBLE_EQ(shell->texture_margin[side], 0);
        EXPECT_DOUBLE_EQ(shell->get_margin(Side(side)), 0);
    }
    EXPECT_NE(RiverUIStyle::npc_panel_style(textures).get(), shell.get());
}

TEST(RiverUIStyleDressing, ActionButtonFocusLooksLikeHover) {
    engine::Button button("确认");
    RiverUIStyle::apply_button(button);
    expect_color(flat(button.get_theme_stylebox(ThemeStyle::Focus)).bg_color, "#ffd98a");
    expect_color(flat(button.get_theme_stylebox(ThemeStyle::Hover)).bg_color, "#ffd98a");
    expect_color(flat(button.get_theme_stylebox(ThemeStyle::Normal)).bg_color, "#f2bd69");
    expect_color(flat(button.get_theme_stylebox(ThemeStyle::Pressed)).bg_color, "#d99542");
    expect_color(flat(button.get_theme_stylebox(ThemeStyle::Disabled)).bg_color, "#cfc1b2");
    expect_color(button.get_theme_color(ThemeColor::FontColor), "#3d2015");
    expect_color(button.get_theme_color(ThemeColor::FontHoverColor), "#34211d");
    expect_color(button.get_theme_color(ThemeColor::FontFocusColor), "#34211d");
    expect_color(button.get_theme_color(ThemeColor::FontPressedColor), "#fff4dd");
    expect_color(button.get_theme_color(ThemeColor::FontDisabledColor), "#766d67");
    EXPECT_EQ(button.get_theme_color(ThemeColor::FontOutlineColor).a, 0.0f);
    EXPECT_EQ(button.get_theme_constant(engine::ThemeConstant::OutlineSize), 0);
    // Focus and hover look the same but are separate boxes, so changing one later does not alter
    // the other.
    EXPECT_NE(button.get_theme_stylebox(ThemeStyle::Focus), button.get_theme_stylebox(ThemeStyle::Hover));
}

TEST(RiverUIStyleDressing, DangerButtonDisabledMatchesAPlainDisabledOne) {
    engine::Button plain, danger;
    RiverUIStyle::apply_button(plain);
    RiverUIStyle::apply_button(danger, ButtonTone::Danger);
    expect_color(flat(danger.get_theme_stylebox(ThemeStyle::Normal)).bg_color, "#d97762");
    const auto& a = flat(plain.get_theme_stylebox(ThemeStyle::Disabled));
    const auto& b = flat(danger.get_theme_stylebox(ThemeStyle::Disabled));
    // Compared exactly, without the tolerance used elsewhere: the two colours should come from the
    // same value, not merely be close.
    EXPECT_EQ(a.bg_color, b.bg_color);
    EXPECT_EQ(a.border_color, b.border_color);
    EXPECT_EQ(a.shadow_size, b.shadow_size);
}

TEST(RiverUIStyleDressing, ApplyPanelOpaqueForParchmentTranslucentForOverlays) {
    struct Row {
        const char* variant;
        float alpha;
    };
    // The translucent rows keep the alpha of their panel_style colour, such as f2 = 242 for dark.
    // Light, card and unknown names are made fully opaque.
    const Row rows[] = {{"light", 1.0f},
                        {"card", 1.0f},
                        {"unlisted", 1.0f},
                        {"dark", 242.0f / 255.0f},
                        {"toast", 235.0f / 255.0f},
                        {"wood", 248.0f / 255.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.variant);
        engine::PanelContainer panel;
        RiverUIStyle::apply_panel(panel, row.variant);
        EXPECT_NEAR(flat(panel.get_theme_stylebox(ThemeStyle::Panel)).bg_color.a, row.alpha, 1e-6);
    }
    // The factory's card is still translucent, which shows that the opaque card above is
    // apply_panel's doing.
    EXPECT_NEAR(RiverUIStyle::panel_style("card")->bg_color.a, 247.0f / 255.0f, 1e-6);
}

TEST(RiverUIStyleDressing, CardRowsKeepTheirCardAndOnlyDarkenTextOnHover) {
    struct Row {
        const char* name;
        void (*dress)(engine::Button&);
        double left;
    };
    // Both dressing functions have the same signature, so one loop can check them; what differs is
    // the left margin.
    const Row rows[] = {{"project", &RiverUIStyle::apply_project_button, 76},
                        {"facility", &RiverUIStyle::apply_facility_button, 64}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new button for each row, so no override from the previous dressing can carry over.
        engine::Button button;
        row.dress(button);
        // All four enabled states show the same card; what reacts to the pointer is the text
        // colour, checked below.
        for (ThemeStyle slot : {ThemeStyle::Normal, ThemeStyle::Hover, ThemeStyle::Pressed, ThemeStyle::Focus}) {
            auto& card = flat(button.get_theme_stylebox(slot));
            expect_color(card.bg_color, "#fff0ce");
            EXPECT_DOUBLE_EQ(card.get_margin(Side::Left), row.left);
        }
        expect_color(flat(button.get_theme_stylebox(ThemeStyle::Disabled)).bg_color, "#dfd4c4");
        expect_color(button.get_theme_color(ThemeColor::FontColor), "#3d2015");
        expect_color(button.get_theme_color(ThemeColor::FontHoverColor), "#2d170f");
        expect_color(button.get_theme_color(ThemeColor::FontPressedColor), "#3d2015");
        expect_color(button.get_theme_color(ThemeColor::FontDisabledColor), "#736963");
        // No focus colour is set on card rows, whereas apply_button gives action buttons one.
        EXPECT_FALSE(button.has_theme_color_override(ThemeColor::FontFocusColor));
    }
}

// Gives each motion test a dressed bottom button at a known place, with one frame already run. The
// button covers x 100 to 172 and y 500 to 572, so {136, 536} is its centre and {400, 300} lies
// well outside.
class BottomButtonMotion : public ui_test::UiTest {
protected:
    BottomButtonMotion() : textures(VELMORA_DATA_ROOT) {
        button = place<engine::Button>({{100, 500}, {72, 72}}, "菜单");
        RiverUIStyle::apply_bottom_button(*button, textures);
        frame();
    }

    // Reads the horizontal scale alone, which stands for the whole button in these tests.
    double scale() const { return button->get_scale().x; }

    engine::TextureCache textures;
    engine::Button* button = nullptr;
};

TEST_F(BottomButtonMotion, DressingShowsTheIconWithoutCaptionOrBackground) {
    // The fixture created the button with a caption, so the empty text shows that dressing removed
    // it.
    EXPECT_EQ(button->get_text(), "");
    ASSERT_NE(button->get_icon(), nullptr);
    // Compares the texture object itself: asking the cache again for the same path must give the
    // one the button holds.
    EXPECT_EQ(button->get_icon(), textures.get(RiverUIStyle::MENU_ICON_PATH));
    EXPECT_TRUE(button->is_expand_icon());
    EXPECT_EQ(button->get_theme_constant(engine::ThemeConstant::IconMaxWidth), 68);
    // Hover has no background because the motion is the feedback; the disabled state still gets a
    // filled box.
    EXPECT_NE(dynamic_cast<engine::StyleBoxEmpty*>(button->get_theme_stylebox(ThemeStyle::Hover)), nullptr);
    expect_color(flat(button->get_theme_stylebox(ThemeStyle::Disabled)).bg_color, "#cfc1b2");

    // Dressing the same button again with another name replaces the icon; without a name it gets
    // the menu icon.
    RiverUIStyle::apply_bottom_button(*button, textures, "map");
    EXPECT_EQ(button->get_icon(), textures.get(RiverUIStyle::MAP_ICON_PATH));
    RiverUIStyle::apply_bottom_button(*button, textures, "gm");
    EXPECT_EQ(button->get_icon(), textures.get(RiverUIStyle::GM_ICON_PATH));
}

TEST_F(BottomButtonMotion, HoverGrowsOverTwelveHundredthsOfASecondAroundTheCentre) {
    move({136, 536});
    // Halfway through the 0.12 seconds the scale must lie strictly between its ends, which rules
    // out a jump.
    frame(0.06);
    EXPECT_GT(scale(), 1.0);
    EXPECT_LT(scale(), 1.12);
    // Half of the 72 by 72 size, so the button grows evenly to all sides and does not drift from
    // its place.
    EXPECT_EQ(button->get_pivot_offset(), (engine::Vector2{36, 36}));
    // Brings the total to 0.06 + 0.07 = 0.13 seconds, just past the end, where the scale must rest
    // exactly on 1.12.
    frame(0.07);
    EXPECT_DOUBLE_EQ(scale(), 1.12);
}

TEST_F(BottomButtonMotion, DressingTwiceWiresTheMotionOnce) {
    // The counts are taken after the fixture's first dressing, so a second one must leave them as
    // they are; doubled connections would start two motions for one event.
    const auto entered = button->mouse_entered.connection_count();
    const auto down = button->button_down.connection_count();
    RiverUIStyle::apply_bottom_button(*button, textures);
    EXPECT_EQ(button->mouse_entered.connection_count(), entered);
    EXPECT_EQ(button->button_down.connection_count(), down);
    // Dressing leaves a named child on the button, and a second pass must not add another.
    int markers = 0;
    for (engine::Node* child : button->get_children()) {
        if (child->get_name() == RiverUIStyle::NAVIGATION_MOTION_NAME) ++markers;
    }
    EXPECT_EQ(markers, 1);
    // The motion must also still work after the second dressing, not merely stay connected once.
    move({136, 536});
    frame(0.2);
    EXPECT_DOUBLE_EQ(scale(), 1.12);
}

TEST_F(BottomButtonMotion, PressMidHoverShrinksFromWhereItStoodAndReleaseOutsideReturnsToOne) {
    move({136, 536});
    // A third of the way into the growth, so the press arrives while the hover motion is still
    // running.
    frame(0.04);
    const double reached = scale();
    ASSERT_GT(reached, 1.0);
    ASSERT_LT(reached, 1.12);
    press({136, 536});
    // The press alone changes nothing until time passes; a motion that restarted from 1.0 or 1.12
    // would jump here.
    EXPECT_DOUBLE_EQ(scale(), reached);
    frame(0.01);
    // After just 0.01 seconds the scale is already falling, so the growth no longer pulls against
    // the shrinking.
    EXPECT_LT(scale(), reached);
    frame(0.2);
    EXPECT_DOUBLE_EQ(scale(), 0.92);
    // The pointer leaves before the release, so the button must settle at 1.0 and not return to
    // the hover size of 1.12.
    move({400, 300});
    release({400, 300});
    frame(0.2);
    EXPECT_DOUBLE_EQ(scale(), 1.0);
}

} // namespace
