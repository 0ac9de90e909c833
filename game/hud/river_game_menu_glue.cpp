// The scene's side of the title and pause menu: creating it, keeping its save snapshot current, opening it
// from play (which saves) and resuming from it, the fish guide opened from it, and the settings it applies.
// Every routine skips the menu while it does not exist.

#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/scene/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/scene/river_game.h"
#include "game/shell/river_game_start_menu.h"
#include "game/shell/river_ui_settings_store.h"

void RiverGame::_create_start_menu() {
    auto layer = std::make_unique<engine::CanvasLayer>("MenuLayer");
    layer->set_layer(MENU_LAYER);
    menu_layer = add_child(std::move(layer));
    start_menu = menu_layer->add_child(std::make_unique<RiverGameStartMenu>());

    // "继续游戏" and "返回河流" are one button: both resume.
    start_menu->continue_requested.connect(lifetime(), [this] { _resume_game_from_menu(); });
    start_menu->new_game_requested.connect(lifetime(), [this] { _on_menu_new_game_requested(); });
    start_menu->fish_guide_requested.connect(lifetime(), [this] { _open_fish_guide_from_menu(); });
    start_menu->settings_changed.connect(
            lifetime(), [this](const SettingsRecord& settings) { _on_menu_settings_changed(settings); });
    start_menu->quit_requested.connect(lifetime(), [this] { _on_menu_quit_requested(); });

    const SaveSummaryRecord summary =
            persistence_enabled && save_store ? save_store->read_summary(save_path) : SaveSummaryRecord{};
    // Only a save the menu could continue counts as available.
    if (persistence_enabled) loaded_save_available = loaded_save_available && summary.valid;
    if (save_store)
        start_menu->set_damaged_copy_name(RiverGameStartMenu::damaged_copy_name(*save_store, summary, save_path));
    start_menu->configure(loaded_save_available, summary, ui_settings, false);

    // A scene the shell handed over starts playing; one started alone, with files in use, waits behind its
    // menu, whose "继续游戏" resumes the game it has already loaded.
    const bool menu_first = show_start_menu_on_boot && persistence_enabled;
    start_menu->set_visible(menu_first);
    gameplay_active = !menu_first;
    menu_opened_from_game = false;
}

void RiverGame::_refresh_start_menu_snapshot(bool game_running) {
    if (!start_menu) return;
    const SaveSummaryRecord summary =
            persistence_enabled && save_store ? save_store->read_summary(save_path) : SaveSummaryRecord{};
    // Without files there is no summary to go by, and the scene's own belief stands.
    if (persistence_enabled) loaded_save_available = summary.valid;
    if (save_store)
        start_menu->set_damaged_copy_name(RiverGameStartMenu::damaged_copy_name(*save_store, summary, save_path));
    start_menu->configure(loaded_save_available, summary, ui_settings, game_running);
}

bool RiverGame::_start_menu_visible() const { return start_menu && start_menu->is_visible(); }

void RiverGame::_open_game_menu() {
    if (!start_menu) return;
    // A placement left open behind the pause would take the menu's taps as its spot.
    _cancel_placement();
    // The player may leave from the menu; whatever happened since the last write is kept first.
    _flush_pending_save();
    _cancel_npc_arrival_sequence(true);
    camera_drag_active = false;
    _close_all_gameplay_panels();
    _refresh_start_menu_snapshot(true);
    start_menu->show_menu(true);
    gameplay_active = false;
    menu_opened_from_game = true;
}

void RiverGame::_resume_game_from_menu() {
    // The gate's screens are up: the player goes on from them, not past them.
    if (_access_denied()) return;
    if (start_menu) start_menu->hide_menu();
    gameplay_active = true;
    camera_drag_active = false;
    menu_opened_from_game = false;
    if (message_label) message_label->set_text("已返回河流，自动设施继续运作。");
    if (!pending_activity_note.empty()) _show_activity_note_over_river(std::exchange(pending_activity_note, {}));
}

void RiverGame::_open_fish_guide_from_menu() {
    if (!start_menu || !fish_guide_panel) return;
    start_menu->hide_menu();
    gameplay_active = false;
    fish_guide_return_to_menu = true;
    fish_guide_panel->show();
    _refresh_fish_guide();
}

void RiverGame::_on_close_fish_guide_panel_pressed() {
    if (fish_guide_panel) fish_guide_panel->hide();
    if (fish_guide_return_to_menu && start_menu) {
        fish_guide_return_to_menu = false;
        // Play stays paused: the player goes on from the menu.
        _refresh_start_menu_snapshot(menu_opened_from_game);
        start_menu->show_menu(menu_opened_from_game);
    }
    _write_status_text("已关闭鱼类图鉴。");
    queue_redraw();
}

void RiverGame::_on_menu_settings_changed(const SettingsRecord& settings) {
    ui_settings = settings_store->sanitize_settings(settings);
    settings_store->apply_runtime_settings(ui_settings, get_tree()->get_services());
    _apply_ui_scale_mode(ui_settings.ui_scale);
    if (persistence_enabled && !settings_store->save_settings(ui_settings, settings_path)) {
        // Still in force for this run, but the next start would bring back the old ones: the player should know.
        const std::string note = settings_save_failed_note(settings_store->last_error());
        if (message_label) message_label->set_text(note);
        _show_activity_note_over_river(note);
    } else if (message_label) {
        message_label->set_text("游戏设置已应用并保存。");
    }
    _refresh_start_menu_snapshot(menu_opened_from_game);
}

std::string RiverGame::settings_save_failed_note(std::string_view reason) {
    return fmt::format("设置未能保存：{}", reason);
}

void RiverGame::_show_activity_note_over_river(std::string_view text) {
    // The note line hides under the menu and counts down there; held back, it is read when the river returns.
    if (gameplay_active && !_start_menu_visible()) {
        _show_activity_note(text);
    } else {
        pending_activity_note = std::string(text);
    }
}
