/*
 * Turns small tables of colours and measures into style boxes and applies them to controls. A
 * panel variant or button state name is looked up in its table, the row goes through one shared
 * builder, and the public factories add margins or shadows on top. The apply functions put those
 * boxes, with matching text colours, into a control's theme overrides. Bottom buttons also receive
 * a child node that animates their scale, and its name is how a second dressing finds that the
 * motion is already there.
 */
#include "game/hud/river_ui_style.h"

#include <array>
#include <cstdint>
#include <utility>

#include "engine/scene/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/style_box_empty.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/style_box_texture.h"

namespace {

using engine::Color;
using engine::StyleBoxFlat;
using engine::ThemeColor;
using engine::ThemeStyle;

// Takes six hex digits, red first. Each cast keeps the low eight bits, so 0xf2bd69 splits into f2,
// bd and 69; an eight-digit value passed here would lose its first pair.
constexpr Color rgb(std::uint32_t hex) {
    return Color::from_rgba8(std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex));
}
// Eight digits with alpha last: 0x2a170d70 is the colour 2a170d at alpha 0x70, 112 of 255 or about
// 44% opaque.
constexpr Color rgba(std::uint32_t hex) {
    return Color::from_rgba8(std::uint8_t(hex >> 24), std::uint8_t(hex >> 16), std::uint8_t(hex >> 8),
                             std::uint8_t(hex));
}

// The rows and calls below fill this by position (fill, border, width, radius, margin), so
// reordering the fields would silently swap the numbers.
struct FlatLook {
    Color fill;
    Color border;
    int width = 0;
    int radius = 0;
    double margin = 0.0;
};

// The base of the flat boxes here. The margin goes on all four sides, and callers that need uneven
// sides override them afterwards.
std::shared_ptr<StyleBoxFlat> flat_style(const FlatLook& look) {
    auto style = std::make_shared<StyleBoxFlat>();
    style->bg_color = look.fill;
    style->border_color = look.border;
    style->set_border_width_all(look.width);
    style->set_corner_radius_all(look.radius);
    style->set_content_margin_all(look.margin);
    style->anti_aliasing = true;
    return style;
}

// Raised boxes: a soft warm-brown shadow below, never black.
std::shared_ptr<StyleBoxFlat> framed_style(const FlatLook& look) {
    auto style = flat_style(look);
    style->anti_aliasing_size = 1.0;
    style->shadow_color = rgba(0x2a170d70);
    style->shadow_size = 6;
    style->shadow_offset = {0.0, 4.0};
    return style;
}

// Joins a lookup name to its look. The names are views of string literals, so they stay valid as
// long as the program runs.
struct PanelVariant {
    std::string_view name;
    FlatLook look;
};

// The first row is the fallback for names not listed.
constexpr std::array<PanelVariant, 6> PANEL_VARIANTS{{
        {"light", {rgba(0xf8dfb4f8), rgb(0x744027), 4, 12, 14}},
        {"card", {rgba(0xf7dfb3f7), rgb(0x8b5431), 3, 10, 14}},
        {"dark", {rgba(0x244936f2), rgb(0x6b3a22), 4, 10, 12}},
        {"toast", {rgba(0x3d2a1feb), rgb(0xe2ae4c), 3, 10, 12}},
        {"wood", {rgba(0xefb970f8), rgb(0x65351f), 4, 12, 14}},
        {"blue", {rgba(0xe0ead5f7), rgb(0x47734e), 3, 10, 14}},
}};

// Returns a reference into the constant table, not a copy. The address therefore identifies the
// row, which apply_panel uses to recognise the fallback.
const FlatLook& panel_look(std::string_view variant) {
    for (const PanelVariant& row : PANEL_VARIANTS) {
        if (row.name == variant) return row.look;
    }
    return PANEL_VARIANTS[0].look;
}

// Holds the plain and danger colours of one state side by side; the shadow size is common to both
// tones. Width, radius and margins do not vary by state and are set in button_style.
struct ButtonStateLook {
    std::string_view state;
    Color fill;
    Color danger_fill;
    Color border;
    Color danger_border;
    int shadow_size = 0;
};

// The first row is the fallback for names not listed. A disabled danger button is an ordinary disabled one.
constexpr std::array<ButtonStateLook, 4> BUTTON_STATES{{
        {"normal", rgb(0xf2bd69), rgb(0xd97762), rgb(0x693820), rgb(0x6d2e24), 3},
        {"hover", rgb(0xffd98a), rgb(0xed947e), rgb(0x693820), rgb(0x6d2e24), 3},
        {"pressed", rgb(0xd99542), rgb(0xb9584c), rgb(0x693820), rgb(0x6d2e24), 0},
        {"disabled", rgb(0xcfc1b2), rgb(0xcfc1b2), rgb(0x77665b), rgb(0x77665b), 0},
}};

const ButtonStateLook& button_look(std::string_view state) {
    for (const ButtonStateLook& row : BUTTON_STATES) {
        if (row.state == state) return row;
    }
    return BUTTON_STATES[0];
}

// Only the sides are replaced; top and bottom keep the 10 from the look. The disabled card differs
// in colours alone, so a row does not shift when it is disabled.
std::shared_ptr<StyleBoxFlat> card_style(bool disabled, double left, double right) {
    const FlatLook look = disabled ? FlatLook{rgb(0xdfd4c4), rgb(0xb5a28c), 2, 8, 10}
                                   : FlatLook{rgb(0xfff0ce), rgb(0xca995c), 2, 8, 10};
    auto style = flat_style(look);
    style->set_content_margin(engine::Side::Left, left);
    style->set_content_margin(engine::Side::Right, right);
    return style;
}

constexpr Color ROW_HOVER_TEXT = rgb(0x2d170f);
constexpr Color ROW_DISABLED_TEXT = rgb(0x736963);

// Card rows: the card stays put on hover and press, so a long list does not flicker under the pointer.
void apply_card_rows(engine::Button& button, std::shared_ptr<StyleBoxFlat> (*card)(bool)) {
    // Takes the card factory as a function pointer, so project and facility rows share this code
    // and differ only in margins. Each slot gets a box of its own.
    for (ThemeStyle slot : {ThemeStyle::Normal, ThemeStyle::Hover, ThemeStyle::Pressed, ThemeStyle::Focus}) {
        button.add_theme_stylebox_override(slot, card(false));
    }
    button.add_theme_stylebox_override(ThemeStyle::Disabled, card(true));
    button.add_theme_color_override(ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    button.add_theme_color_override(ThemeColor::FontHoverColor, ROW_HOVER_TEXT);
    button.add_theme_color_override(ThemeColor::FontPressedColor, RiverUIStyle::TEXT_DARK);
    button.add_theme_color_override(ThemeColor::FontDisabledColor, ROW_DISABLED_TEXT);
}

// The hover and press motion of a bottom button. It lives as a child of the button it moves, so its
// connections and its running tween die with the button, and its presence marks the button as wired.
class NavigationMotion : public engine::Node {
public:
    static constexpr double DURATION = 0.12;
    // Factors of the resting size, not of the present one: a button 50 wide goes to 56 under the
    // pointer and to 46 while pressed, however often the two alternate.
    static constexpr double HOVER_SCALE = 1.12;
    static constexpr double PRESS_SCALE = 0.92;

    // The fixed name is what apply_bottom_button searches for before adding another.
    NavigationMotion() : engine::Node(std::string(RiverUIStyle::NAVIGATION_MOTION_NAME)) {}

    // Call once per button, since a second call would add four more connections. The button passed
    // in must be the parent, so that the captured pointer outlives this node.
    void wire(engine::Button& button) {
        engine::Button* target = &button;
        button.mouse_entered.connect(lifetime(), [this, target] { move_to(*target, HOVER_SCALE); });
        button.mouse_exited.connect(lifetime(), [this, target] { move_to(*target, 1.0); });
        button.button_down.connect(lifetime(), [this, target] { move_to(*target, PRESS_SCALE); });
        // A release may happen after the pointer has slid off, so the goal depends on where it is
        // now: hover size if still over the button, resting size if not.
        button.button_up.connect(lifetime(),
                                 [this, target] { move_to(*target, target->is_hovered() ? HOVER_SCALE : 1.0); });
    }

private:
    // One motion per button: a new trigger stops the running one where it stands and sets out from there.
    void move_to(engine::Button& button, double factor) {
        // Scaling starts from the pivot, so it is set to the centre to make the button grow
        // evenly. It is taken anew each time because the size may have changed since the last
        // motion.
        button.set_pivot_offset(button.get_size() * 0.5);
        // Without this, two tweens would write the scale at once and the button would jitter
        // between their values.
        if (navigation_tween_ && navigation_tween_->is_running()) navigation_tween_->kill();
        navigation_tween_ = button.create_tween();
        // Easing out covers most of the way early: going from 1.0 to 1.12, the scale is already
        // about 1.09 after half the time.
        navigation_tween_->tween_property(&button, engine::Control::SCALE, engine::Vector2{factor, factor}, DURATION)
                .from_current()
                .set_trans(engine::TransitionType::Quad)
                .set_ease(engine::EaseType::Out);
    }

    // Empty until the first trigger, and afterwards may hold a finished tween, hence both tests
    // before the kill.
    std::shared_ptr<engine::Tween> navigation_tween_;
};

} // namespace

std::shared_ptr<StyleBoxFlat> RiverUIStyle::panel_style(std::string_view variant) {
    return framed_style(panel_look(variant));
}

std::shared_ptr<StyleBoxFlat> RiverUIStyle::menu_panel_style(std::string_view /*variant*/) {
    return framed_style({rgb(0xfae9cd), rgb(0x98603a), 3, 14, 16});
}

// The menu page's colours and border with tighter corners and a smaller margin.
std::shared_ptr<StyleBoxFlat> RiverUIStyle::hud_bar_style() {
    return framed_style({rgb(0xfae9cd), rgb(0x98603a), 3, 12, 10});
}

std::shared_ptr<StyleBoxFlat> RiverUIStyle::goal_card_style() {
    return framed_style({rgb(0xfff2d8), rgb(0xb1854c), 2, 12, 4});
}

// Of a row 400 wide, the margins of 76 and 142 leave 182 for the text; the facility card's
// narrower left margin leaves 194.
std::shared_ptr<StyleBoxFlat> RiverUIStyle::project_card_style(bool disabled) { return card_style(disabled, 76, 142); }

std::shared_ptr<StyleBoxFlat> RiverUIStyle::facility_card_style(bool disabled) { return card_style(disabled, 64, 142); }

std::shared_ptr<engine::StyleBoxTexture> RiverUIStyle::npc_panel_style(engine::TextureCache& textures) {
    auto style = std::make_shared<engine::StyleBoxTexture>();
    style->texture = textures.get(NPC_PANEL_SHELL_PATH);
    // With no texture margins there are no fixed border strips, and the picture stretches as one
    // piece.
    style->set_texture_margin_all(0.0);
    style->set_content_margin_all(0.0);
    style->draw_center = true;
    return style;
}

engine::TextureRef RiverUIStyle::centered_coin(engine::TextureCache& textures) { return textures.get(COIN_ICON_PATH); }

std::shared_ptr<StyleBoxFlat> RiverUIStyle::button_style(std::string_view state, ButtonTone tone) {
    const ButtonStateLook& row = button_look(state);
    const bool danger = tone == ButtonTone::Danger;
    // The look's own margin is zero because the four sides are set just below, wider at the left
    // and right than above and below.
    auto style = flat_style({danger ? row.danger_fill : row.fill, danger ? row.danger_border : row.border, 3, 9, 0});
    style->set_content_margin(engine::Side::Left, 11);
    style->set_content_margin(engine::Side::Right, 11);
    style->set_content_margin(engine::Side::Top, 6);
    style->set_content_margin(engine::Side::Bottom, 6);
    style->shadow_color = rgba(0x38201666);
    style->shadow_offset = {0.0, 3.0};
    // Pressed and disabled rows have size 0, so the shadow goes and the button looks pushed flat.
    style->shadow_size = row.shadow_size;
    return style;
}

// Covers each state explicitly so that nothing of the default theme shows through. Pressed text
// turns light because that state's fill is the darker one, and the outline is cleared in both
// colour and size.
void RiverUIStyle::apply_button(engine::Button& button, ButtonTone tone) {
    button.add_theme_stylebox_override(ThemeStyle::Normal, button_style("normal", tone));
    button.add_theme_stylebox_override(ThemeStyle::Hover, button_style("hover", tone));
    button.add_theme_stylebox_override(ThemeStyle::Pressed, button_style("pressed", tone));
    button.add_theme_stylebox_override(ThemeStyle::Focus, button_style("hover", tone));
    button.add_theme_stylebox_override(ThemeStyle::Disabled, button_style("disabled", tone));
    constexpr Color HOVER_TEXT = rgb(0x34211d);
    button.add_theme_color_override(ThemeColor::FontColor, TEXT_DARK);
    button.add_theme_color_override(ThemeColor::FontHoverColor, HOVER_TEXT);
    button.add_theme_color_override(ThemeColor::FontPressedColor, rgb(0xfff4dd));
    button.add_theme_color_override(ThemeColor::FontFocusColor, HOVER_TEXT);
    button.add_theme_color_override(ThemeColor::FontDisabledColor, rgb(0x766d67));
    button.add_theme_color_override(ThemeColor::FontOutlineColor, engine::colors::TRANSPARENT);
    button.add_theme_constant_override(engine::ThemeConstant::OutlineSize, 0);
}

void RiverUIStyle::apply_panel(engine::Control& panel, std::string_view variant) {
    // The box is new for this call, so making it opaque affects this panel alone. Comparing row
    // addresses catches "light" as well as unlisted names that fell back to it: an unknown name
    // gets alpha 0xf8 from the table and 1.0 here.
    auto style = panel_style(variant);
    // The parchment panels sit over busy water: translucency there reads as dirt, not glass.
    if (&panel_look(variant) == &panel_look("light") || variant == "card") style->bg_color.a = 1.0f;
    panel.add_theme_stylebox_override(ThemeStyle::Panel, std::move(style));
}

void RiverUIStyle::apply_project_button(engine::Button& button) {
    // A function pointer carries no default argument, so apply_card_rows passes the disabled flag
    // explicitly.
    apply_card_rows(button, &RiverUIStyle::project_card_style);
}

void RiverUIStyle::apply_facility_button(engine::Button& button) {
    apply_card_rows(button, &RiverUIStyle::facility_card_style);
}

void RiverUIStyle::apply_bottom_button(engine::Button& button, engine::TextureCache& textures, std::string_view kind) {
    for (ThemeStyle slot : {ThemeStyle::Normal, ThemeStyle::Hover, ThemeStyle::Pressed, ThemeStyle::Focus}) {
        // Empty boxes leave only the icon visible in these four states; a disabled button gets the
        // grey box behind it instead.
        button.add_theme_stylebox_override(slot, std::make_shared<engine::StyleBoxEmpty>());
    }
    button.add_theme_stylebox_override(ThemeStyle::Disabled, button_style("disabled"));
    button.add_theme_color_override(ThemeColor::FontColor, TEXT_DARK);
    button.add_theme_color_override(ThemeColor::FontHoverColor, ROW_HOVER_TEXT);
    button.add_theme_color_override(ThemeColor::FontPressedColor, TEXT_DARK);
    button.set_text("");
    std::string_view icon = kind == "menu" ? MENU_ICON_PATH : kind == "map" ? MAP_ICON_PATH : GM_ICON_PATH;
    button.set_icon(textures.get(icon));
    // The icon may grow with the button, and the maximum width set next stops it.
    button.set_expand_icon(true);
    button.add_theme_constant_override(engine::ThemeConstant::IconMaxWidth, BOTTOM_ICON_MAX_WIDTH);
    // Looks among the direct children only. The style overrides above can simply be set again, but
    // another motion node would connect its own handlers and fight the first over the scale.
    if (button.find_child(NAVIGATION_MOTION_NAME, false) == nullptr) {
        // The button takes ownership of the node before wire connects its signals, so the parent
        // that wire relies on is already in place.
        button.add_child(std::make_unique<NavigationMotion>())->wire(button);
    }
}
