/*
 * Builds one hidden dialog and reuses it for each request. open() stores the request's id, resets
 * the box, text and scroll position, and shows the layer. The three buttons and Escape all end in
 * _decide(), which takes the id, hides the layer and emits the decision. A non-empty id therefore
 * marks a request still waiting for its answer. _layout() fits fonts and panel to the window on
 * entering the tree, on each resize and at each opening.
 */
#include "game/platform/ad_consent_dialog.h"

#include "engine/core/os_info.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/style_box_flat.h"
#include "game/hud/river_ui_style.h"
#include "game/hud/touch_fish_scroll.h"

#include <algorithm>
#include <variant>

#ifndef VELMORA_AD_POLICY_URL
#define VELMORA_AD_POLICY_URL ""
#endif

const std::string_view AdConsentDialog::POLICY_URL = VELMORA_AD_POLICY_URL;

namespace {

constexpr engine::Color SHADE{0.05f, 0.1f, 0.07f, 0.75f};
constexpr double PANEL_WIDTH = 900.0;
constexpr double PANEL_HEIGHT = 580.0;
constexpr double WINDOW_MARGIN = 24.0;

// The two rows below fill these fields by position, so a field added or moved here must be matched
// in both.
struct FontSizes {
    int title;
    int body;
    int check_box;
    int policy_button;
    int decision_buttons;
};
constexpr FontSizes NORMAL_SIZES{28, 22, 20, 20, 24};
constexpr FontSizes COMPACT_SIZES{22, 18, 17, 18, 20};

} // namespace

AdConsentDialog::AdConsentDialog() : CanvasLayer("AdConsentDialog") {
    set_layer(LAYER);
    _build();
    hide();
}

AdConsentDialog::~AdConsentDialog() = default;

void AdConsentDialog::_build() {
    overlay_ = make_child<engine::ColorRect>(SHADE);
    overlay_->set_name("Overlay");
    overlay_->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // The shade takes every press, so nothing beneath the dialog reacts while it shows.
    overlay_->set_mouse_filter(engine::MouseFilter::Stop);

    panel_ = make_child<engine::PanelContainer>();
    panel_->set_name("Panel");
    panel_->add_theme_stylebox_override(engine::ThemeStyle::Panel, RiverUIStyle::menu_panel_style());
    auto* column = panel_->make_child<engine::VBoxContainer>();
    column->set_separation(8);

    title_ = column->make_child<engine::Label>(std::string(TITLE));
    title_->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    title_->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);

    // One finger moves the text directly, as in the fish guide; the mouse wheel still scrolls it too.
    scroll_ = column->make_child<TouchFishScroll>("Scroll");
    // With sideways scrolling off, the body label takes the width of the area and wraps, so long
    // text only grows downwards.
    scroll_->set_horizontal_scroll_mode(engine::ScrollMode::Disabled);
    // The text area takes the height the other rows leave, so a long text scrolls while the box
    // and buttons keep their places.
    scroll_->set_v_size_flags(engine::SIZE_EXPAND_FILL);
    body_ = scroll_->make_child<engine::Label>();
    body_->set_name("Body");
    body_->set_autowrap(true);
    body_->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    body_->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    // Drags pass through the text to the scroll area.
    body_->set_mouse_filter(engine::MouseFilter::Ignore);

    personalized_ = column->make_child<engine::CheckBox>(std::string(PERSONALIZED_TEXT));
    personalized_->set_name("Personalized");
    personalized_->set_custom_minimum_size({0, 40});
    // The colour is set for each of these states, so that hovering, pressing or focusing the box
    // does not bring back a theme colour.
    for (engine::ThemeColor state :
         {engine::ThemeColor::FontColor, engine::ThemeColor::FontHoverColor, engine::ThemeColor::FontPressedColor,
          engine::ThemeColor::FontFocusColor, engine::ThemeColor::FontDisabledColor}) {
        personalized_->add_theme_color_override(state, RiverUIStyle::TEXT_DARK);
    }

    auto* grid = column->make_child<engine::GridContainer>();
    grid->set_columns(2);
    grid->add_theme_constant_override(engine::ThemeConstant::HSeparation, 16);
    grid->add_theme_constant_override(engine::ThemeConstant::VSeparation, 8);
    auto make_button = [&](std::string_view text, double height) {
        auto* button = grid->make_child<engine::Button>(std::string(text));
        button->set_h_size_flags(engine::SIZE_EXPAND_FILL);
        button->set_custom_minimum_size({0, height});
        RiverUIStyle::apply_button(*button);
        return button;
    };
    policy_button_ = make_button(POLICY_BUTTON_TEXT, 44);
    // Fills the second cell of the first row; without it the cancel button would move up beside
    // the policy button and leave accept alone below.
    auto* spacer = grid->make_child<engine::Control>("Spacer");
    spacer->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    spacer->set_mouse_filter(engine::MouseFilter::Ignore);
    cancel_button_ = make_button(CANCEL_BUTTON_TEXT, 60);
    accept_button_ = make_button(ACCEPT_BUTTON_TEXT, 60);

    policy_button_->pressed.connect(lifetime(), [this] { _open_policy(); });
    cancel_button_->pressed.connect(lifetime(), [this] { _decide(false); });
    accept_button_->pressed.connect(lifetime(), [this] { _decide(true); });
}

void AdConsentDialog::ready() {
    // The signal reports later changes only, so the current size needs the direct call that
    // follows.
    get_tree()->get_root()->size_changed.connect(lifetime(), [this] { _layout(); });
    _layout();
}

void AdConsentDialog::_layout() {
    const engine::SceneTree* tree = get_tree();
    // open() may run before the dialog has entered the tree; ready() then does the layout.
    if (tree == nullptr) return;
    const engine::Vector2 window = tree->get_root()->get_visible_rect().size;
    compact_ = window.y < COMPACT_HEIGHT;
    const FontSizes& sizes = compact_ ? COMPACT_SIZES : NORMAL_SIZES;
    title_->add_theme_font_size_override(sizes.title);
    body_->add_theme_font_size_override(sizes.body);
    personalized_->add_theme_font_size_override(sizes.check_box);
    policy_button_->add_theme_font_size_override(sizes.policy_button);
    cancel_button_->add_theme_font_size_override(sizes.decision_buttons);
    accept_button_->add_theme_font_size_override(sizes.decision_buttons);

    // The margin is the total for both sides. An 800 by 480 window is compact and gives a 776 by
    // 456 panel at (12, 12); a 1280 by 720 window gives the full 900 by 580 at (190, 70).
    const engine::Vector2 size{std::min(PANEL_WIDTH, window.x - WINDOW_MARGIN),
                               std::min(PANEL_HEIGHT, window.y - WINDOW_MARGIN)};
    panel_->set_size(size);
    // Rounded down to whole pixels: in a window 1281 wide, the left edge is 190, not 190.5.
    panel_->set_position(((window - size) * 0.5).floor());
}

// The id must not be empty: _decide() takes an empty one for no open request and would leave the
// dialog on screen.
void AdConsentDialog::open(std::string_view id, std::string_view benefit) {
    request_id_ = std::string(id);
    // Personalised ads are off unless the player ticks the box again, every time.
    personalized_->set_pressed_no_signal(false);
    std::string text(benefit);
    text += "\n\n";
    text += DISCLOSURE;
    body_->set_text(text);
    // The scroll area is reused, so it would otherwise open where the last reader left it.
    scroll_->set_v_scroll(0.0);
    _layout();
    show();
    // Focus starts on the declining button, so a stray confirming key does not agree to the ad.
    cancel_button_->grab_focus();
}

void AdConsentDialog::cancel() { _decide(false); }

void AdConsentDialog::_decide(bool accepted) {
    // A second press after the decision finds no request and does nothing.
    if (request_id_.empty()) return;
    // The id is taken out before the signal, so a handler that opens the next request from inside
    // it does not have its new id cleared here.
    std::string id = std::exchange(request_id_, {});
    // A ticked box counts only together with acceptance: ticking it and then declining emits
    // false, false.
    const bool personalized = accepted && personalized_->is_pressed();
    // Hidden before the signal for the same reason: a dialog reopened by a handler stays visible.
    hide();
    decided.emit(std::move(id), accepted, personalized);
}

// The request is declined first, even when the address is then refused and no page opens.
void AdConsentDialog::_open_policy() {
    // Reading the policy ends this request; the player asks for the ad again afterwards.
    _decide(false);
    if (!is_openable_policy_url(policy_url)) return;
    if (url_opener) {
        (void)url_opener(policy_url);
    } else {
        (void)engine::open_url(policy_url);
    }
}

bool AdConsentDialog::is_openable_policy_url(std::string_view url) {
    // The general check lets plain http through; a privacy page is only opened over https.
    return engine::starts_with_ignore_case(url, "https://") && engine::is_openable_url(url);
}

// Only a fresh press of Escape declines. Repeats are ignored, so a key held since before the
// opening does not close the dialog at once, and a hidden dialog leaves the key to others.
void AdConsentDialog::input(const engine::InputEvent& event) {
    if (!is_visible()) return;
    const auto* key = std::get_if<engine::InputEventKey>(&event);
    if (key == nullptr || !key->pressed || key->echo || key->keycode != engine::Key::Escape) return;
    cancel();
    // Marks the press as used, so that the same Escape does not also act on something behind the
    // dialog.
    get_tree()->get_root()->set_input_as_handled();
}
