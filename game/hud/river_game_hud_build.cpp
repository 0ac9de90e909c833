// The HUD's build and refresh: the screen layer, the status lines at the top left, the status text that is
// kept but never shown, and the automatic river-event starter that the frame loop calls between events.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "game/scene/river_game.h"

namespace {

constexpr engine::Color STATUS_LINE_COLOR = engine::Color::from_rgba8(0xff, 0xf4, 0xd9);
constexpr engine::Color STATUS_LINE_OUTLINE = engine::Color::from_rgba8(0x29, 0x48, 0x3a);
constexpr int STATUS_LINE_FONT_SIZE = 18;
constexpr int STATUS_LINE_OUTLINE_SIZE = 5;

engine::Label* make_status_line(engine::CanvasLayer& canvas, const char* name, engine::Vector2 position) {
    auto* label = canvas.make_child<engine::Label>();
    label->set_name(name);
    label->set_position(position);
    label->add_theme_font_size_override(STATUS_LINE_FONT_SIZE);
    label->add_theme_color_override(engine::ThemeColor::FontColor, STATUS_LINE_COLOR);
    label->add_theme_color_override(engine::ThemeColor::FontOutlineColor, STATUS_LINE_OUTLINE);
    label->add_theme_constant_override(engine::ThemeConstant::OutlineSize, STATUS_LINE_OUTLINE_SIZE);
    label->set_mouse_filter(engine::MouseFilter::Ignore);
    return label;
}

} // namespace

void RiverGame::_create_hud() {
    auto layer = std::make_unique<engine::CanvasLayer>("HUD");
    layer->set_layer(HUD_LAYER);
    hud_canvas = add_child(std::move(layer));
    // The top bar, goal card, event banner, facility panels and character markers come with the HUD; until
    // then it holds the status lines and the accountant's panel.
    _create_placement_feedback(hud_canvas);

    // Outcomes are written here for the record, but the line is never shown: the player reads results from
    // prices, counters, panels, sounds and the activity note.
    message_panel = hud_canvas->make_child<engine::PanelContainer>("MessagePanel");
    message_label = message_panel->make_child<engine::Label>();
    message_label->set_name("MessageLabel");
    message_panel->hide();

    _create_statistics_panel(hud_canvas);
    _hide_redundant_close_buttons(this);
    _style_ui_tree(this);
}

void RiverGame::_create_placement_feedback(engine::CanvasLayer* canvas) {
    if (!canvas) return;
    // The result card comes with the HUD's watershed map.
    weather_status_label = make_status_line(*canvas, "WeatherStatusLabel", {20.0, 16.0});
    activity_note_label = make_status_line(*canvas, "ActivityNoteLabel", {20.0, 44.0});
    activity_note_label->hide();
    _create_placement_hint(canvas);
}

void RiverGame::_refresh_hud() {
    hud_refresh_pending = false;
    ++hud_refresh_count;
    _refresh_placement_feedback();
    _refresh_npc_unlock_visibility();
    // Counters, prices and panels come with the HUD; until then the refresh rewrites nothing else.
}

void RiverGame::_queue_hud_refresh() {
    if (hud_refresh_pending) return;
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    hud_refresh_pending = true;
    tree->call_deferred(this, [this] {
        if (hud_refresh_pending) _refresh_hud();
    });
}

void RiverGame::_refresh_event_hud() {
    // The event banner comes with the HUD; until then a running event shows only in the river.
}

void RiverGame::_refresh_milestone_hud() {
    // The goal card comes with the HUD; until then milestones advance without a card.
}

void RiverGame::_refresh_hatchery_status_label() {
    // The inlet panel's hatchery line comes with the facility panel.
}

void RiverGame::_refresh_watershed_map_detail(std::string_view /*watershed_id*/) {
    // The watershed map comes with the HUD; until then there is no detail line to write.
}

void RiverGame::_start_next_automatic_event() {
    if (model.current_event != RiverGameModel::EVENT_NONE) return;
    const std::vector<std::string_view> available = model.available_event_ids();
    if (available.empty()) return;
    // The rotation goes on from the last automatic event; an id the watershed no longer offers restarts it.
    auto last = std::find(available.begin(), available.end(), last_event_id);
    std::string_view next = available.front();
    if (last != available.end() && std::next(last) != available.end()) next = *std::next(last);
    last_event_id = std::string(next);
    bool started = false;
    if (next == RiverGameModel::EVENT_FISH_KING_SIGHTING) {
        std::vector<std::string_view> discovered;
        for (const FishTypeRecord* type : model.watershed_fish_types()) {
            if (model.is_fish_discovered(type->id)) discovered.push_back(type->id);
        }
        if (!discovered.empty()) {
            const auto pick = rng.randi_range(0, std::int64_t(discovered.size()) - 1);
            started = model.start_fish_king_sighting(discovered[std::size_t(pick)], EVENT_DURATION);
        }
    } else {
        started = model.start_event(next, EVENT_DURATION);
    }
    // A failed start changes nothing else, so the loop tries again next frame.
    if (!started) return;
    event_cooldown_remaining = EVENT_REPEAT_DELAY;
    event_visual_pulse = 0.0;
    _seed_event_debris(next);
    _play_sfx("notice");
    _refresh_event_hud();
}

void RiverGame::_set_facility_focus(std::string_view /*category*/) {
    // The facility panel's rows come with the HUD; until then there is nothing to show or hide.
}

void RiverGame::_on_fishing_order_claim_pressed() {
    if (model.claim_fishing_order() > 0) {
        _play_sfx("reward");
        _refresh_hud();
    }
}

void RiverGame::_cancel_fish_discovery_animations() {
    // Discovery cards come with the fish guide; until then there is no queue to empty.
}

void RiverGame::_advance_catch_feed(double /*delta*/) {
    // The catch feed comes with the HUD; until then catches leave no entries to age.
}

void RiverGame::_clear_catch_feed() {
    // The catch feed comes with the HUD; until then there are no entries to remove.
}
