// The scene's side of the title and pause menu: creating it, keeping its save snapshot current, opening it
// from play (which saves) and resuming from it. Every routine skips the menu while it does not exist.

#include "engine/scene/canvas_layer.h"
#include "engine/ui/control.h"
#include "game/scene/river_game.h"

void RiverGame::_create_start_menu() {
    auto layer = std::make_unique<engine::CanvasLayer>("MenuLayer");
    layer->set_layer(MENU_LAYER);
    menu_layer = add_child(std::move(layer));
    // Only a save the menu could continue counts as available.
    if (persistence_enabled && save_store) {
        loaded_save_available = loaded_save_available && save_store->read_summary(save_path).valid;
    }
    // The title and pause menu comes with the shell; until then play starts at once and nothing waits on it.
    gameplay_active = true;
    menu_opened_from_game = false;
}

void RiverGame::_refresh_start_menu_snapshot(bool /*game_running*/) {
    if (!start_menu) return;
    // The menu's snapshot comes with the menu itself.
}

bool RiverGame::_start_menu_visible() const {
    // The menu comes with the shell; while it is absent it never covers the game.
    return false;
}

void RiverGame::_open_game_menu() {
    if (!start_menu) return;
    // A placement left open behind the pause would take the menu's taps as its spot.
    _cancel_placement();
    _flush_pending_save();
    _cancel_npc_arrival_sequence(true);
    camera_drag_active = false;
    _close_all_gameplay_panels();
    _refresh_start_menu_snapshot(true);
    gameplay_active = false;
    menu_opened_from_game = true;
}

void RiverGame::_resume_game_from_menu() {
    if (_access_denied()) return;
    gameplay_active = true;
    camera_drag_active = false;
    menu_opened_from_game = false;
}

void RiverGame::_open_fish_guide_from_menu() {
    if (!start_menu || !fish_guide_panel) return;
    gameplay_active = false;
    fish_guide_return_to_menu = true;
    fish_guide_panel->show();
}

void RiverGame::_on_close_fish_guide_panel_pressed() {
    if (fish_guide_panel) fish_guide_panel->hide();
    if (fish_guide_return_to_menu) {
        fish_guide_return_to_menu = false;
        _refresh_start_menu_snapshot(menu_opened_from_game);
    }
    queue_redraw();
}
