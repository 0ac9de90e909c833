// The scene's answers to the world outside it: the window's close, the system ending the program, the app
// going to the background and back, the back button, the pause menu's new game and quit; and how the save
// file keeps up with the model (a dirty flag, the 60 s tick and the immediate writes at the moments the
// program may be left).

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/hud/save_failure_note.h"
#include "game/scene/river_fish.h"
#include "game/scene/river_game.h"

void RiverGame::notification(engine::Notification what) {
    switch (what) {
    case engine::Notification::CloseRequest:
        // The same as the menu's quit: a failed save keeps the window open and the game running.
        _on_menu_quit_requested();
        break;
    case engine::Notification::TerminateRequest:
        _on_termination_requested();
        break;
    case engine::Notification::AppPaused:
        application_suspended = true;
        _reset_pointer_gestures();
        // The system may end a background app without warning; a failed write is retried by the next trigger.
        if (startup_complete) _flush_pending_save();
        break;
    case engine::Notification::AppResumed:
        application_suspended = false;
        _reset_pointer_gestures();
        break;
    case engine::Notification::GoBackRequest:
        if (startup_complete) _handle_mobile_back();
        break;
    default:
        break;
    }
}

void RiverGame::_on_menu_quit_requested() {
    if (!_flush_pending_save()) {
        // Leaving now would lose the run since the last good write; stay, and say why in a line the player
        // can actually see.
        const std::string text = fmt::format("保存失败，请重试后退出：{}", save_store ? save_store->last_error() : "");
        if (message_label) message_label->set_text(text);
        _show_activity_note(text);
        // The line above lies under the pause menu, where most quits come from.
        _show_save_failure_note();
        return;
    }
    get_tree()->quit(0);
}

void RiverGame::_show_save_failure_note() {
    if (!save_failure_note) save_failure_note = add_child(std::make_unique<SaveFailureNote>());
    save_failure_note->show_failure(save_store ? save_store->last_error() : std::string_view(),
                                    save_store && save_store->last_save_ran_out_of_room());
}

void RiverGame::_on_termination_requested() {
    // Unlike a close, this cannot be refused: the system ends the program soon anyway. Whoever ended it
    // reads on stderr what the run lost.
    if (_flush_pending_save()) {
        get_tree()->quit(0);
        return;
    }
    std::fprintf(stderr, "velmora: ended by the system before the game could be saved: %s\n",
                 save_store ? save_store->last_error().c_str() : "");
    get_tree()->quit(1);
}

void RiverGame::_handle_mobile_back() {
    if (_ad_consent_dialog_visible()) {
        _cancel_ad_consent_dialog();
        return;
    }
    // The gate's and the advert's own screens own the button meanwhile.
    if (_access_denied() || _rewarded_ad_pending()) return;
    _reset_pointer_gestures();
    if (journey_result && journey_result->is_visible()) {
        journey_result->hide();
        return;
    }
    if (!_placement_kind().empty()) {
        _cancel_placement();
        return;
    }
    if (fish_guide_panel && fish_guide_panel->is_visible()) {
        _on_close_fish_guide_panel_pressed();
        return;
    }
    for (engine::Control* panel :
         {upgrade_panel, ecology_project_panel, milestone_panel, watershed_panel, statistics_panel}) {
        if (panel && panel->is_visible()) {
            _close_all_gameplay_panels();
            return;
        }
    }
    if (gameplay_active) _open_game_menu();
}

void RiverGame::_reset_pointer_gestures() {
    camera_drag_active = false;
    mobile_touch_points.clear();
    mobile_pinch_distance = 0.0;
    mobile_multitouch_gesture = false;
    placement_touch_index = -1;
    placement_cancel_touch = -1;
}

void RiverGame::_close_all_gameplay_panels() {
    guide_placement_active = false;
    if (journey_result) journey_result->hide();
    for (engine::Control* panel :
         {upgrade_panel, ecology_project_panel, fish_guide_panel, milestone_panel, watershed_panel, statistics_panel}) {
        if (panel) panel->hide();
    }
    facility_focus.clear();
    // A net relocation runs under the net flag; ending the one ends the other, or the next add button
    // would move a net instead of buying one.
    if (net_placement_active && relocation_active) {
        relocation_active = false;
        relocation_index = -1;
    }
    net_placement_active = false;
    _set_facility_focus("");
    queue_redraw();
}

void RiverGame::_on_menu_new_game_requested() {
    if (_access_denied()) return;
    _perform_new_game();
    loaded_save_available = true;
    _refresh_start_menu_snapshot(true);
    _resume_game_from_menu();
}

void RiverGame::_perform_new_game() {
    _cancel_npc_arrival_sequence(true);
    announced_npc_ids.clear();
    _close_all_gameplay_panels();
    _clear_runtime_entities();
    // The reset's own change marks the save dirty and queues the fresh game's arrivals.
    model.reset_to_defaults();
    spawn_elapsed = std::max(0.0, model.spawn_interval() - FIRST_BATCH_LEAD);
    loaded_save_available = true;
    // Written at once: the old run must not come back if the program ends before the next tick.
    save_dirty = true;
    _flush_pending_save();
    if (message_label) message_label->set_text("新游戏已开始，原存档已重置。");
    _refresh_hud();
    queue_redraw();
}

void RiverGame::_clear_runtime_entities() {
    guide_placement_active = false;
    relocation_active = false;
    net_placement_active = false;
    hatchery_placement_active = false;
    ice_hole_placement_active = false;
    relocation_index = -1;
    _cancel_fish_discovery_animations();

    hand_net_casts.clear();
    hand_net_combo_level = 0;
    hand_net_combo_remaining = 0.0;
    active_hand_net_cast_context.reset();
    auto_hand_net_elapsed = 0.0;

    coin_bursts.clear();
    _clear_catch_feed();
    water_splashes.clear();
    pollution_pulses.clear();
    net_reaction_pulses.clear();
    hatchery_spawn_pulses.clear();
    rod_reel_effects.clear();
    _reset_watershed_activities();
    if (coin_effect_layer) coin_effect_layer->queue_redraw();

    spawn_elapsed = 0.0;
    hatchery_elapsed = 0.0;
    ice_gather_elapsed = 0.0;
    ice_auto_pull_elapsed = 0.0;
    debris_elapsed = 0.0;
    rod_elapsed = 0.0;
    net_maintenance_elapsed = 0.0;
    event_cooldown_remaining = EVENT_FIRST_DELAY;

    // A boss beaten in its last moment keeps its win, even though its death is cut short here.
    _settle_dying_boss_before_clearing();
    // Out of the containers at once, so counts read later this frame already exclude them; they are not
    // escapes, so the model's counters stay as they are.
    engine::SceneTree* tree = get_tree();
    for (engine::Node2D* container : {fish_container, debris_container, boss_container}) {
        if (!container) continue;
        for (engine::Node* child : container->get_children()) {
            std::unique_ptr<engine::Node> detached = container->remove_child(child);
            if (detached && tree) tree->queue_delete(std::move(detached));
        }
    }
    current_boss = 0;
    queue_redraw();
}

void RiverGame::_on_model_changed() {
    save_dirty = true;
    _apply_environment_vitality_to_fish();
    _queue_newly_unlocked_npc_arrivals();
    // During a placement the HUD is refreshed when the placement ends.
    if (_placement_kind().empty()) _queue_hud_refresh();
}

void RiverGame::_apply_environment_vitality_to_fish() {
    if (!fish_container) return;
    const double vitality = _environment_visual_state(model.ecology_value).fish_vitality;
    if (vitality == _applied_fish_vitality) return;
    _applied_fish_vitality = vitality;
    for (engine::Node* child : fish_container->get_children()) {
        if (auto* fish = child->as<RiverFish>()) fish->set_environment_vitality(vitality);
    }
}

void RiverGame::_update_autosave(double delta) {
    if (!persistence_enabled) return;
    autosave_elapsed += delta;
    if (autosave_elapsed >= AUTOSAVE_INTERVAL) {
        autosave_elapsed = 0.0;
        _flush_pending_save();
    }
}

bool RiverGame::_flush_pending_save() {
    if (!persistence_enabled || !save_dirty || !save_store) return true;
    // A failed write keeps the flag, so the next tick or trigger tries again.
    if (!save_store->save_model(model, save_path)) return false;
    save_dirty = false;
    autosave_elapsed = 0.0;
    loaded_save_available = true;
    // Whatever stopped the quit is over: the run is on disk.
    if (save_failure_note) save_failure_note->dismiss();
    return true;
}
