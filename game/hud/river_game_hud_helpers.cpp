// The routines the HUD is built and laid out with: the interface canvas and where the fixed HUD elements sit
// on it, the interface scale with its font pass, the button styling passes, the compact upgrade button, the
// accountant's statistics panel, the watershed map's hover and the short activity note.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/strings.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/action_button.h"
#include "game/hud/card_row_parts.h"
#include "game/hud/hud_number_format.h"
#include "game/hud/river_ui_style.h"
#include "game/scene/river_game.h"

using engine::Vector2;

namespace {

constexpr engine::Color TEXT_DARK = RiverUIStyle::TEXT_DARK;
constexpr engine::Color TEXT_MUTED = RiverUIStyle::TEXT_MUTED;
constexpr engine::Color COMPACT_DISABLED_TEXT = engine::Color::from_rgba8(0xae, 0xb8, 0xb2);
// The fishing-order card sits inside the accountant's page, so its frame keeps a tighter inner edge.
constexpr double ORDER_CARD_MARGIN = 8.0;
constexpr std::string_view CLOSE_TEXT_PREFIX = "关闭";

// Tells _scale_hud_fonts that a button is a row carrying a price badge. Such rows get one fixed
// height and font size instead of scaled ones, whichever of the two badge names they use.
bool has_price_badge(const engine::Node* button) {
    return button->find_child("PriceBadge", false) || button->find_child("FacilityPriceBadge", false);
}

bool is_price_badge(const engine::Node* node) {
    return node->get_name() == "PriceBadge" || node->get_name() == "FacilityPriceBadge";
}

} // namespace

// Gives the layout size with each axis raised separately to at least UI_VIEWPORT_SIZE. A window
// that is wide enough but too low keeps its own width and takes the constant's height. Without a
// tree or a root, or when running headless, the constant itself is returned, so callers need no
// check of their own.
Vector2 RiverGame::_ui_viewport_size() const {
    const engine::SceneTree* tree = get_tree();
    if (!tree || tree->get_services().os.is_headless() || !tree->get_root()) return UI_VIEWPORT_SIZE;
    const Vector2 visible = tree->get_root()->get_visible_rect().size;
    return {std::max(visible.x, UI_VIEWPORT_SIZE.x), std::max(visible.y, UI_VIEWPORT_SIZE.y)};
}

// A resize only moves elements. The font pass is not rerun, since the scale factor depends on the
// chosen mode and not on the window.
void RiverGame::_on_viewport_size_changed() { _layout_hud_for_viewport(_ui_viewport_size()); }

// Places the HUD from the sizes its elements have at the time of the call, so anything that
// resizes one of them has to run first. Centred elements use half the leftover width: a panel 1000
// wide on a canvas of 1920 lands at x = 460. Each element may still be null and is then skipped.
void RiverGame::_layout_hud_for_viewport(Vector2 viewport_size) {
    const double w = viewport_size.x;
    const double h = viewport_size.y;
    if (journey_result) journey_result->set_position({(w - journey_result->get_size().x) * 0.5, 110.0});
    if (top_status_panel) top_status_panel->set_position({(w - top_status_panel->get_size().x) * 0.5, 12.0});
    if (event_banner) event_banner->set_position({16.0, h - 110.0 - event_banner->get_size().y});
    if (side_panel) side_panel->set_position({w - side_panel->get_size().x - HUD_EDGE_MARGIN, HUD_EDGE_MARGIN});
    // The casts give the braced list a single element type, and a null pointer stays null through
    // them. Only y is recomputed, 16 px above the bottom edge: a button 60 high on a canvas of
    // 1080 sits at y = 1004. Its x stays as it was set before.
    for (engine::Control* button :
         {static_cast<engine::Control*>(menu_button), static_cast<engine::Control*>(watershed_button),
          static_cast<engine::Control*>(gm_coins_button)}) {
        if (button) button->set_position({button->get_position().x, h - button->get_size().y - 16.0});
    }
    if (catch_feed) catch_feed->set_position({catch_feed->get_position().x, h - catch_feed->get_size().y - 92.0});
    _refresh_facility_panel_position();
    _refresh_legacy_panel_positions();
    queue_redraw();
}

// An unknown mode gets the standard factor. A font built at 14 becomes 18 in compact (17.92), 20
// in standard (19.88) and 22 in large (21.84), unless MIN_HUD_FONT_SIZE is higher.
double RiverGame::_ui_scale_factor(std::string_view mode) {
    if (mode == "compact") return 1.28;
    if (mode == "large") return 1.56;
    return 1.42;
}

void RiverGame::_apply_ui_scale_mode(std::string_view mode) {
    // Whatever else is passed in is stored as "standard", so after this line ui_scale_mode holds
    // one of three known names. The factor is then read from the member, not from the view that
    // came in.
    ui_scale_mode = (mode == "compact" || mode == "large") ? std::string(mode) : std::string("standard");
    _scale_hud_fonts(hud_canvas, _ui_scale_factor(ui_scale_mode));
    // The fixed sizes from here down must follow the tree walk. The walk rewrites the minimum
    // height of buttons and the size of overridden fonts, so values set before it would be scaled
    // over.
    if (milestone_status_label) milestone_status_label->set_custom_minimum_size({0.0, 50.0});
    if (milestone_hud_claim_button) milestone_hud_claim_button->set_custom_minimum_size({0.0, 46.0});
    if (watershed_button) watershed_button->add_theme_font_size_override(17);
    // Under the gorge's four rod cards, which keep their height at every scale, a scaled guide button pushed
    // the panel past its 560 px frame: it keeps its height, and its type shrinks to what that height holds.
    if (guide_button) {
        guide_button->set_custom_minimum_size({0.0, GUIDE_BUTTON_HEIGHT});
        // Each smaller size has to be applied before the button is measured again, because its
        // combined minimum height depends on the font. The loop ends when the text fits or at
        // MIN_HUD_FONT_SIZE, so at that floor the button may still be taller than
        // GUIDE_BUTTON_HEIGHT.
        for (int size = guide_button->get_theme_font_size();
             size > MIN_HUD_FONT_SIZE && guide_button->get_combined_minimum_size().y > GUIDE_BUTTON_HEIGHT;) {
            guide_button->add_theme_font_size_override(--size);
        }
    }
    if (side_content_column) side_content_column->set_custom_minimum_size({GOAL_CARD_SIZE.x - 44.0, 0.0});
    if (side_panel) {
        // The x comes from GOAL_CARD_SIZE and not from the panel's current width, because the new
        // size is only set on the next line.
        side_panel->set_position({_ui_viewport_size().x - GOAL_CARD_SIZE.x - HUD_EDGE_MARGIN, HUD_EDGE_MARGIN});
        side_panel->set_size(GOAL_CARD_SIZE);
    }
    _refresh_facility_panel_position();
    _refresh_legacy_panel_positions();
}

// Walks the tree depth first, and root is whichever node is being visited. Returning at the banner
// therefore skips its whole subtree, and a factor replaced at one of the reading panels is handed
// down to everything inside it.
void RiverGame::_scale_hud_fonts(engine::Node* root, double scale_factor) {
    if (!root) return;
    // The banner is laid out to its own sizes; the three reading panels have their own type scale.
    if (event_banner && root == event_banner) return;
    if ((statistics_panel && root == statistics_panel) || (milestone_panel && root == milestone_panel) ||
        (side_panel && root == side_panel)) {
        // A factor of 1.0 does not skip the panel: its overridden fonts are still reset to their
        // base size and raised to MIN_HUD_FONT_SIZE where they are smaller.
        scale_factor = 1.0;
    }
    if (auto* control = root->as<engine::Control>()) {
        // Every pass starts from the size the control was built with, so switching modes never compounds.
        if (control->has_theme_font_size_override()) {
            // The base is taken once, on the first pass that finds an override. A font size set
            // directly on the control after that is replaced at the next pass. With a base of 14,
            // going from compact to large gives 22, where scaling the current 18 would give 28.
            if (!control->base_font_size) control->base_font_size = control->get_theme_font_size();
            const int scaled = static_cast<int>(std::lround(*control->base_font_size * scale_factor));
            control->add_theme_font_size_override(std::max(MIN_HUD_FONT_SIZE, scaled));
        }
        if (auto* button = root->as<engine::Button>()) {
            // The height is remembered like the font size, so repeated passes do not add up. A
            // button built 40 high is 51.2 in compact and 56.8 in standard, and one with no
            // minimum height stays at 0.
            if (!button->base_minimum_height) button->base_minimum_height = button->get_custom_minimum_size().y;
            const Vector2 minimum = button->get_custom_minimum_size();
            if (has_price_badge(button)) {
                // The width is kept while height and font are fixed at every scale. This has to
                // come after the general font step above, whose scaled size it replaces.
                button->set_custom_minimum_size({minimum.x, PRICE_BADGE_BUTTON_HEIGHT});
                button->add_theme_font_size_override(PRICE_BADGE_FONT_SIZE);
            } else if (is_price_badge(button)) {
                // The badge is reached as a child of its row. Only its font is fixed here, and its
                // minimum size is left as it was built.
                button->add_theme_font_size_override(PRICE_BADGE_FONT_SIZE);
            } else {
                button->set_custom_minimum_size({minimum.x, *button->base_minimum_height * scale_factor});
            }
        }
    }
    for (engine::Node* child : root->get_children()) _scale_hud_fonts(child, scale_factor);
}

// Hides the buttons below root, but does not test root itself. The facility button is matched by
// pointer whatever its text, the others by the start of their text: "关闭账房" is hidden, "返回" stays.
// The text is read at the time of the call, so a button added or renamed later needs another pass.
void RiverGame::_hide_redundant_close_buttons(engine::Node* root) {
    if (!root) return;
    for (engine::Node* child : root->get_children()) {
        if (auto* button = child->as<engine::Button>()) {
            // Panels close by the back button, Esc, a click outside them or their own "返回" buttons.
            if (button == facility_close_button || engine::starts_with(button->get_text(), CLOSE_TEXT_PREFIX)) {
                button->hide();
            }
        }
        _hide_redundant_close_buttons(child);
    }
}

void RiverGame::_style_ui_button(engine::Button* button) {
    if (button) RiverUIStyle::apply_button(*button);
}

// Unlike the close-button pass, this one includes root itself, so it can be called on a single
// button as well as on a whole panel.
void RiverGame::_style_ui_tree(engine::Node* root) {
    if (!root) return;
    if (auto* button = root->as<engine::Button>()) _style_ui_button(button);
    for (engine::Node* child : root->get_children()) _style_ui_tree(child);
}

// The caller owns the button until it hands it to a parent. The zero minimum width with
// expand-fill leaves the width to the container. Height 40 and font 14 are unscaled values, which
// the next font pass takes as its base if it reaches the button.
std::unique_ptr<engine::Button> RiverGame::_create_compact_upgrade_button(std::string_view label_text,
                                                                          std::function<void()> callback) {
    auto button = std::make_unique<engine::Button>(std::string(label_text));
    button->set_custom_minimum_size({0.0, 40.0});
    button->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    button->set_text_alignment(engine::HorizontalAlignment::Left);
    button->add_theme_font_size_override(14);
    button->add_theme_color_override(engine::ThemeColor::FontDisabledColor, COMPACT_DISABLED_TEXT);
    // An empty callback is not connected, because calling an empty std::function throws.
    if (callback) button->pressed.connect(lifetime(), std::move(callback));
    return button;
}

// Builds the panel once, hidden, and keeps raw pointers to the parts that are updated later. The
// column stacks its children in the order they are made: title, order card, detail label, then the
// records.
void RiverGame::_create_statistics_panel(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    auto* panel = canvas->make_child<engine::Panel>("StatisticsPanel");
    panel->set_position({548.0, 235.0});
    panel->set_size(STATISTICS_PANEL_SIZE);
    panel->hide();
    // Set before the signal is connected, since the deferred centring reads this member when it
    // runs.
    statistics_panel = panel;
    // A panel whose content grew is centred again once the frame's changes are in.
    panel->minimum_size_changed.connect(
            lifetime(), [this] { get_tree()->call_deferred(this, [this] { _center_npc_panel(statistics_panel); }); });

    auto* margins = panel->make_child<engine::MarginContainer>("Margins");
    margins->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    margins->set_margins(68, 14, 68, 38);
    auto* column = margins->make_child<engine::VBoxContainer>("Column");
    column->set_separation(12);

    auto* title = column->make_child<engine::Label>("渔场账房");
    title->set_name("Title");
    title->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    title->set_vertical_alignment(engine::VerticalAlignment::Center);
    title->set_custom_minimum_size({0.0, 64.0});
    title->add_theme_font_size_override(28);
    title->add_theme_color_override(engine::ThemeColor::FontColor, TEXT_DARK);

    auto* order_card = column->make_child<engine::PanelContainer>("FishingOrderCard");
    order_card->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    // The parchment card of the interface style, with a narrower edge than a free-standing card.
    auto card_style = RiverUIStyle::panel_style("card");
    card_style->set_content_margin_all(ORDER_CARD_MARGIN);
    order_card->add_theme_stylebox_override(engine::ThemeStyle::Panel, card_style);
    auto* card_margins = order_card->make_child<engine::MarginContainer>("Margins");
    card_margins->set_margins(12, 9, 12, 9);
    auto* card_column = card_margins->make_child<engine::VBoxContainer>("Column");
    card_column->set_separation(7);

    statistics_order_label = card_column->make_child<engine::Label>();
    statistics_order_label->set_name("OrderLabel");
    statistics_order_label->set_custom_minimum_size({0.0, 48.0});
    statistics_order_label->set_h_size_flags(engine::SIZE_EXPAND_FILL);
    // A long order wraps and makes the label taller than its 48 px minimum instead of pushing the
    // card wider.
    statistics_order_label->set_autowrap(true);
    statistics_order_label->add_theme_font_size_override(20);
    statistics_order_label->add_theme_color_override(engine::ThemeColor::FontColor, TEXT_DARK);

    // A claim sounds its reward alone: the action is connected before the button is added.
    statistics_order_claim_button = add_button_with_action(*card_column, std::make_unique<engine::Button>(), lifetime(),
                                                           [this] { _on_fishing_order_claim_pressed(); });
    statistics_order_claim_button->set_name("OrderClaimButton");
    statistics_order_claim_button->set_custom_minimum_size({0.0, 36.0});

    statistics_detail_label = column->make_child<engine::Label>();
    statistics_detail_label->set_name("DetailLabel");
    statistics_detail_label->set_custom_minimum_size({0.0, 58.0});
    statistics_detail_label->add_theme_font_size_override(14);
    statistics_detail_label->add_theme_color_override(engine::ThemeColor::FontColor, TEXT_MUTED);
    // Starts hidden, so the records follow directly under the order card until it is shown.
    statistics_detail_label->hide();
    _create_statistics_records(*column);
}

void RiverGame::_on_watershed_map_node_hovered(std::string_view watershed_id) {
    _refresh_watershed_map_detail(watershed_id);
}

// Leaving a node goes back to the current watershed, so the detail does not stay on the last one
// hovered.
void RiverGame::_on_watershed_map_node_hover_exited() { _refresh_watershed_map_detail(model.current_watershed_id); }

// A new note replaces the one on show and restarts the full duration; notes are not queued. Text
// and time are set before the refresh so that it already sees both.
void RiverGame::_show_activity_note(std::string_view text) {
    if (!activity_note_label) return;
    activity_note_label->set_text(text);
    activity_note_remaining = ACTIVITY_NOTE_DURATION;
    // Shown in the same frame, not at the next loop's refresh.
    _refresh_weather_status();
}

void RiverGame::_on_close_statistics_panel_pressed() {
    if (statistics_panel) statistics_panel->hide();
    queue_redraw();
}

void RiverGame::_on_ecology_project_button_pressed(std::string_view project_id) {
    // An unknown id yields a definition with an empty id, and the press ends here before the model
    // is asked to build.
    if (model.ecology_project_definition(project_id).id.empty()) return;
    // The model's change refreshes the HUD; the world shows the new level at the next paint.
    if (model.build_ecology_project(project_id)) queue_redraw();
}

// The text is copied into the string while the temporary behind the view still exists. Returning
// the view itself would leave it dangling.
std::string RiverGame::_format_seconds(double value) { return std::string(seconds_text(value).view()); }

// Gives every label under node the dark colour and no outline, replacing colours set earlier. A
// label meant to differ, such as one in TEXT_MUTED, has to be coloured after this pass.
void RiverGame::_style_panel_text(engine::Node* node) {
    if (!node) return;
    if (auto* label = node->as<engine::Label>()) {
        label->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
        label->add_theme_color_override(engine::ThemeColor::FontOutlineColor, engine::colors::TRANSPARENT);
        label->add_theme_constant_override(engine::ThemeConstant::OutlineSize, 0);
    }
    for (engine::Node* child : node->get_children()) _style_panel_text(child);
}

// Each call makes a new style object, so changing the result for one panel does not alter another.
std::shared_ptr<engine::StyleBoxFlat> RiverGame::_make_panel_style(engine::Color fill, engine::Color border,
                                                                   int border_width, int corner_radius) {
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->bg_color = fill;
    style->border_color = border;
    style->set_border_width_all(border_width);
    style->set_corner_radius_all(corner_radius);
    return style;
}

// The caller owns the label. Its font grows with the interface scale (24 becomes 34 in standard),
// but the 44 px minimum height does not, because the scale pass changes heights on buttons only.
std::unique_ptr<engine::Label> RiverGame::_new_top_status_label(double minimum_width) {
    auto label = std::make_unique<engine::Label>();
    label->set_custom_minimum_size({minimum_width, 44.0});
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_vertical_alignment(engine::VerticalAlignment::Center);
    label->add_theme_font_size_override(24);
    label->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    return label;
}

// Rows are matched by pointer, not by name or text. The result points into facility_row_states, so
// it is valid only while that entry stays in place. A row without an entry gives null, which
// callers must check.
FacilityRowState* RiverGame::_facility_row_state(const engine::Button* row) {
    if (!row) return nullptr;
    for (FacilityRowState& state : facility_row_states) {
        if (state.button == row) return &state;
    }
    return nullptr;
}

// A second call for the same row does nothing, even with another picture path. The row's state
// should exist beforehand: without it the icon is added but not recorded, and a later call stops
// at this first check.
void RiverGame::_attach_facility_button_icon(engine::Button* row, std::string_view picture_path) {
    if (!row || row->find_child(FACILITY_ICON_NAME, false)) return;
    // 42 x 42, 12 px in from the row's left edge.
    engine::TextureRect* icon = add_card_row_icon(*row, FACILITY_ICON_NAME, 12.0, {42.0, 42.0},
                                                  get_tree()->get_texture_cache().get(picture_path));
    if (FacilityRowState* state = _facility_row_state(row)) {
        state->icon = icon;
        state->icon_path.assign(picture_path);
    }
}

// Works once per row, like the icon, and also expects the row's state to exist already so that the
// badge can be recorded. The click handler passes the row on, so the press is tied to its card.
void RiverGame::_attach_facility_purchase_button(engine::Button* row) {
    if (!row || row->find_child(FACILITY_BADGE_NAME, false)) return;
    // The badge is the card's only clickable part: a click on the words or the icon goes nowhere.
    row->set_mouse_filter(engine::MouseFilter::Ignore);
    row->set_clip_contents(true);
    // 114 x 50 at the row's right edge.
    engine::Button* badge = add_card_row_badge(*row, FACILITY_BADGE_NAME, {114.0, 50.0}, 22, lifetime(),
                                               [this, row] { _on_facility_price_button_pressed(row); });
    // Hidden from the start; the pointer stored in the row's state is how later code can reach the
    // badge to show it.
    badge->hide();
    if (FacilityRowState* state = _facility_row_state(row)) state->badge = badge;
}
