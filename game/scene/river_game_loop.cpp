// Start-up and the frame loop of the gameplay scene: the order in which the river's world is built, and the
// one frame that advances every clock of the game. Each step of the loop may end the frame; what a paused,
// suspended or locked-out scene still does is whatever comes before its stop.

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/math.h"
#include "engine/scene/camera_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "game/platform/access_gate.h"
#include "game/scene/river_game.h"
#include "game/scene/world_light.h"
#include "game/shell/river_game_start_menu.h"
#include "game/shell/river_ui_settings_store.h"

RiverGame::RiverGame() : engine::Node2D("RiverGame") {}

RiverGame::~RiverGame() = default;

void RiverGame::ready() {
    engine::SceneTree* tree = get_tree();
    const engine::AppServices& services = tree->get_services();

    // 1. From now on a window close and the back button reach the scene, which saves before anything ends.
    tree->set_auto_accept_quit(false);
    tree->set_quit_on_go_back(false);

    // 2. A development switch, never saved.
    model.test_unlock_all_watersheds = test_unlock_all_watersheds;

    // 3. One generator for every roll of the run.
    if (rng_seed) {
        rng.seed(*rng_seed);
    } else {
        rng.randomize();
    }

    // 4. The world's pictures are pixel art and the water tiles.
    set_texture_filter(engine::TextureFilter::Nearest);
    set_texture_repeat(engine::TextureRepeat::Enabled);

    // 5. Without a display there is no player to keep a save for; without a user folder there is nowhere to
    // keep it.
    persistence_enabled = !services.os.is_headless() && !services.user_dir.empty();
    save_store = std::make_unique<RiverSaveStore>(services.user_dir, services.clock);
    save_path = save_store->DEFAULT_PATH;
    settings_store = std::make_unique<RiverUISettingsStore>(services);
    settings_path = settings_store->DEFAULT_PATH;

    // 6. The settings in force, applied again: the shell's when it handed them over, else the file's.
    if (handed_settings) {
        ui_settings = settings_store->sanitize_settings(*handed_settings);
    } else {
        ui_settings = persistence_enabled ? settings_store->load_settings(settings_path)
                                          : RiverUISettingsStore::default_settings();
    }
    settings_store->apply_runtime_settings(ui_settings, services);

    // 7-8. The world and its light.
    _create_world_nodes();
    _create_world_lighting();

    // 9. The HUD.
    _create_hud();

    // 10. Follow the window's size from the start.
    tree->get_root()->size_changed.connect(lifetime(), [this] { _on_viewport_size_changed(); });
    _layout_hud_for_viewport(_ui_viewport_size());

    // 11. The saved game, when there is one to trust; otherwise the fresh model stands.
    if (persistence_enabled) loaded_save_available = save_store->load_model(model, save_path);

    // 12. Older saves may hold nets outside today's net area.
    const bool nets_moved = _migrate_legacy_net_positions();

    // 13. From here on every change of the model reaches the scene.
    model.changed.connect(lifetime(), [this] { _on_model_changed(); });

    // 14. A returning player has met the characters already; a new one meets the hand-net fisher first.
    announced_npc_ids.clear();
    if (loaded_save_available || !npc_arrival_sequences_enabled) {
        for (std::string_view id : model.unlocked_npc_ids()) announced_npc_ids.emplace_back(id);
    } else {
        _queue_npc_arrival("hand_net");
    }

    // 15. Corrected nets are saved by the next autosave.
    if (nets_moved) model.changed.emit();

    // 16-17. In clear weather the first batch enters a quarter second after play begins.
    _refresh_hud();
    spawn_elapsed = std::max(0.0, model.spawn_interval() - FIRST_BATCH_LEAD);

    // 18-19. The pause menu (hidden when the shell handed the game over) and the ad button.
    _create_start_menu();
    _create_rewarded_ads();

    // 20. The gate: the shell's, or one of the scene's own when it started alone.
    if (!access_gate) access_gate = add_child(std::make_unique<AccessGate>());
    access_gate->access_changed.connect(lifetime(), [this](bool allowed) { _on_access_changed(allowed); });
    start_menu->logout_button->set_visible(access_gate->is_required());
    start_menu->logout_requested.connect(lifetime(), [this] { access_gate->request_sign_out(); });

    // 21-22.
    _apply_ui_scale_mode(ui_settings.ui_scale);
    queue_redraw();
    startup_complete = true;
    if (!pending_activity_note.empty()) _show_activity_note_over_river(std::exchange(pending_activity_note, {}));
}

void RiverGame::_create_world_nodes() {
    auto world_camera = std::make_unique<engine::Camera2D>("WorldCamera");
    world_camera->set_limit_rect(engine::Rect2{{0.0, 0.0}, WORLD_SIZE});
    world_camera->set_position(river_point(CAMERA_START_PROGRESS, 0.0));
    world_camera->set_enabled(true);
    camera = add_child(std::move(world_camera));
    camera->make_current();

    auto marks = std::make_unique<engine::Node2D>("FishingMarks");
    marks->set_z_index(FISHING_MARKS_Z);
    marks->set_draw_delegate([this](engine::Canvas& canvas) { _draw_fishing_marks(canvas); });
    fishing_marks_layer = add_child(std::move(marks));

    auto make_container = [this](const char* name, int z) {
        auto node = std::make_unique<engine::Node2D>(name);
        node->set_z_index(z);
        return add_child(std::move(node));
    };
    fish_container = make_container("FishContainer", FISH_Z);
    debris_container = make_container("DebrisContainer", DEBRIS_Z);
    boss_container = make_container("BossContainer", BOSS_Z);
    coin_effect_layer = make_container("CoinEffects", COIN_EFFECTS_Z);
    coin_effect_layer->set_draw_delegate([this](engine::Canvas& canvas) { _draw_coin_bursts(canvas); });
}

int RiverGame::_take_due_steps(double& elapsed, double interval) {
    if (!(interval > 0.0) || !std::isfinite(elapsed) || elapsed < interval) return 0;
    const double due = std::floor(elapsed / interval);
    if (due <= double(MAX_TIMER_CATCH_UP_STEPS)) {
        elapsed -= due * interval;
        // Division may leave a hair above a whole interval; the next frame picks it up.
        return static_cast<int>(due);
    }
    elapsed = std::fmod(elapsed, interval);
    return MAX_TIMER_CATCH_UP_STEPS;
}

void RiverGame::process(double delta) {
    if (!(delta > 0.0) || !std::isfinite(delta)) return;
    ambient_repaint_running = false;

    // 1-2. The activity note counts down whatever else is stopped, so a note never outlives a pause.
    activity_note_remaining = std::max(0.0, activity_note_remaining - delta);
    _refresh_weather_status();

    // 3. In the background nothing of the game moves.
    if (application_suspended) return;
    // 4. Locked out by the gate: not even the autosave counts.
    if (!_poll_access_gate()) return;
    // 5. An advert owns the screen.
    if (_poll_rewarded_ads()) return;

    // 6. The autosave counts while the menu is open.
    _update_autosave(delta);
    // 7. Paused play.
    if (!gameplay_active) return;

    // 8. The watershed result card has no timer: it stays until the player closes it.
    // 9-15. Light, clocks, weather and the ambient repaint.
    _update_world_lighting();
    ambient_time = std::fmod(ambient_time + delta, AMBIENT_CLOCK_WRAP);
    day_cycle_time = std::fmod(day_cycle_time + delta, DAY_LENGTH_SECONDS);
    weather_remaining -= delta;
    if (weather_remaining <= 0.0) _roll_next_weather();
    _update_day_night_overlay();
    _update_weather_cinematic(delta);
    ambient_repaint_running = true;
    ambient_redraw_elapsed += delta;
    if (ambient_redraw_elapsed >= AMBIENT_REDRAW_INTERVAL) {
        queue_redraw();
        world_repaint_pending = false;
        ambient_redraw_elapsed = 0.0;
    }

    // 16. A character's arrival holds the rest of the frame.
    if (_update_npc_arrival_sequence(delta)) {
        _refresh_facility_npc_positions();
        _refresh_legacy_npc_positions();
        _refresh_npc_unlock_visibility();
        return;
    }

    // 17-18. Camera and the bank characters.
    _update_camera_movement(delta);
    _refresh_npc_unlock_visibility();
    _refresh_facility_npc_positions();
    _refresh_legacy_npc_positions();
    _update_hovered_npc();
    _refresh_npc_hover_panel();
    _refresh_facility_panel_position();
    _refresh_legacy_panel_positions();

    // 19-20. The running river event.
    frame_event_before.assign(model.current_event);
    model.advance_ad_boost(delta);
    model.advance_event(delta);
    if (model.current_event != frame_event_before) {
        event_visual_pulse = 0.0;
        if (model.current_event == RiverGameModel::EVENT_NONE) {
            _write_status_text("河流事件已结束，水面恢复正常节奏。");
        }
    } else if (model.current_event != RiverGameModel::EVENT_NONE) {
        event_visual_pulse += delta;
    }
    _refresh_event_hud();

    // 21. The boss swims in once the model lets it.
    _ensure_current_boss();

    // 22. Between events the cooldown runs; a start that fails is tried again next frame.
    if (model.current_event == RiverGameModel::EVENT_NONE) {
        event_cooldown_remaining = std::max(0.0, event_cooldown_remaining - delta);
        if (event_cooldown_remaining <= 0.0) _start_next_automatic_event();
    }

    // 23. Background income is paid for the whole elapsed sum, so a long frame loses nothing.
    background_income_elapsed += delta;
    if (background_income_elapsed >= RiverGameModel::BACKGROUND_INCOME_TICK) {
        const double elapsed = background_income_elapsed;
        background_income_elapsed = 0.0;
        model.advance_background_income(elapsed);
    }

    // 24. Fish batches.
    spawn_elapsed += delta;
    const double spawn_interval = model.spawn_interval() * _weather_spawn_interval_multiplier();
    for (int batch = _take_due_steps(spawn_elapsed, spawn_interval); batch > 0; --batch) {
        const int batch_size = model.spawn_batch_size();
        for (int i = 0; i < batch_size; ++i) _spawn_fish(0.12 * i);
    }

    // 25. Hatcheries breed only with a box and a discovered brood; otherwise their timer stands still.
    if (model.hatchery_count() > 0 && !model.hatchery_available_fish_types().empty()) {
        hatchery_elapsed += delta;
        for (int round = _take_due_steps(hatchery_elapsed, model.hatchery_spawn_interval()); round > 0; --round) {
            for (int index = 0; index < model.hatchery_count(); ++index) _spawn_hatchery_fish(index);
        }
    }

    // 26. The automatic hand net stays due until a cast can be made.
    if (model.auto_hand_net_level > 0) {
        auto_hand_net_elapsed += delta;
        if (auto_hand_net_elapsed >= model.auto_hand_net_interval() && _try_auto_hand_net_cast()) {
            auto_hand_net_elapsed = 0.0;
        }
    } else {
        auto_hand_net_elapsed = 0.0;
    }

    // 27. The inlet panel counts down to the next hatchery batch.
    if (facility_focus == "inlet" && upgrade_panel && upgrade_panel->is_visible()) _refresh_hatchery_status_label();

    // 28. Ice holes gather fish; with automation the fullest holes are pulled every 6 s.
    if (model.ice_fishing_is_available() && model.ice_hole_count() > 0) {
        ice_gather_elapsed += delta;
        const int gathers = _take_due_steps(ice_gather_elapsed, model.ice_gather_interval());
        for (int i = 0; i < gathers; ++i) model.gather_ice_hole_fish();
        if (gathers > 0) queue_redraw();
        if (model.ice_auto_level > 0) {
            ice_auto_pull_elapsed += delta;
            if (ice_auto_pull_elapsed >= ICE_AUTO_PULL_INTERVAL && _ice_stock_total() > 0) {
                ice_auto_pull_elapsed = 0.0;
                const int capacity = model.ice_hole_capacity();
                const int holes = std::min<int>(model.ice_hole_count(), int(model.ice_hole_stocks.size()));
                bool pulled_full = false;
                int fullest = -1;
                for (int index = 0; index < holes; ++index) {
                    const int stock = model.ice_hole_stocks[std::size_t(index)];
                    if (stock >= capacity) {
                        _pull_ice_hole_at(index, true);
                        pulled_full = true;
                    }
                    if (fullest < 0 || stock > model.ice_hole_stocks[std::size_t(fullest)]) fullest = index;
                }
                if (!pulled_full && fullest >= 0) _pull_ice_hole_at(fullest, true);
            }
        }
    }

    // 29. Debris; a spawn blocked by the cap holds its timer at one interval, so it comes the first frame a
    // piece has left the river.
    debris_elapsed += delta;
    const double debris_interval = _debris_spawn_interval();
    for (int spawned = 0; debris_interval > 0.0 && debris_elapsed >= debris_interval; ++spawned) {
        if (debris_container->get_child_count() >= _active_debris_limit()) {
            debris_elapsed = std::min(debris_elapsed, debris_interval);
            break;
        }
        if (spawned == MAX_TIMER_CATCH_UP_STEPS) {
            debris_elapsed = std::fmod(debris_elapsed, debris_interval);
            break;
        }
        debris_elapsed -= debris_interval;
        _spawn_debris();
    }

    // 30. Nets, or the forest's baskets in their place.
    if (model.net_owned) {
        if (model.basket_is_available()) {
            _update_forest_baskets(delta);
        } else {
            _check_net_catches();
            _check_debris_net();
        }
    }

    // 31. The watershed activities; each acts only in its own watershed.
    _update_watershed_activities(delta);

    // 32. Rods, or the geothermal springs where they stand in the rods' place.
    if (model.rod_owned && !model.waterwheel_is_available()) {
        rod_elapsed += delta;
        const bool geothermal = model.geothermal_is_available();
        if (rod_elapsed >= (geothermal ? model.geothermal_interval() : model.rod_interval())) {
            rod_elapsed = 0.0;
            if (geothermal) {
                _release_geothermal_fish();
            } else {
                _try_rod_catches();
            }
        }
    }

    // 33. Net maintenance: one cycle per frame at most, and a long frame does not bank more.
    if (model.net_maintenance_owned() && model.net_count() > 0) {
        net_maintenance_elapsed += delta;
        const double interval = model.net_maintenance_interval();
        if (interval > 0.0 && net_maintenance_elapsed >= interval) {
            net_maintenance_elapsed = std::min(net_maintenance_elapsed - interval, interval);
            _run_net_maintenance_cycle();
        }
    }

    // 34. Hand-net casts through throw, active and reel, last to first so removal needs no copies.
    if (!hand_net_casts.empty()) {
        for (std::size_t i = hand_net_casts.size(); i-- > 0;) {
            HandNetCastRecord& cast = hand_net_casts[i];
            if (cast.phase == "throw") {
                cast.throw_remaining -= delta;
                if (cast.throw_remaining <= 0.0) _activate_hand_net_cast(cast);
            } else if (cast.phase == "reel") {
                cast.reel_remaining -= delta;
                if (cast.reel_remaining <= 0.0) hand_net_casts.erase(hand_net_casts.begin() + std::ptrdiff_t(i));
            } else {
                cast.remaining -= delta;
                if (cast.remaining <= 0.0) {
                    _finish_hand_net_cast(cast);
                    cast.phase = "reel";
                    cast.reel_remaining = HAND_NET_REEL_DURATION;
                }
            }
        }
        _check_hand_net_contacts();
        _queue_fishing_marks_redraw();
    }

    // 35. The combo window.
    if (hand_net_combo_level > 0) {
        hand_net_combo_remaining = std::max(0.0, hand_net_combo_remaining - delta);
        if (hand_net_combo_remaining <= 0.0) hand_net_combo_level = 0;
    }

    // 36-37. Placement previews and the net under the pointer.
    _refresh_placement_feedback();
    _update_placement_preview();

    // 38-42. Flashes, pulses, coins, the catch feed and the fishing marks.
    if (net_flash > 0.0) {
        net_flash = std::max(0.0, net_flash - delta);
        _queue_fishing_marks_redraw();
    }
    for (auto it = hatchery_spawn_pulses.begin(); it != hatchery_spawn_pulses.end();) {
        it->second -= delta;
        it = it->second <= 0.0 ? hatchery_spawn_pulses.erase(it) : std::next(it);
    }
    _update_coin_bursts(delta);
    _advance_catch_feed(delta);
    _update_fishing_feedback(delta);
}

namespace {

template <typename Records>
void age_from_the_end(Records& records, double delta) {
    for (std::size_t i = records.size(); i-- > 0;) {
        records[i].remaining -= delta;
        if (records[i].remaining <= 0.0) records.erase(records.begin() + std::ptrdiff_t(i));
    }
}

} // namespace

void RiverGame::_update_fishing_feedback(double delta) {
    // The pollution rings lie in the water under the banks; they move with the ambient repaint of the world.
    const bool had_marks = !water_splashes.empty() || !rod_reel_effects.empty() || !net_reaction_pulses.empty();
    age_from_the_end(pollution_pulses, delta);
    age_from_the_end(water_splashes, delta);
    age_from_the_end(rod_reel_effects, delta);
    net_reaction_pulses.advance(delta);
    if (had_marks) _queue_fishing_marks_redraw();
}

void RiverGame::_queue_fishing_marks_redraw() {
    if (fishing_marks_layer) fishing_marks_layer->queue_redraw();
}

void RiverGame::_queue_world_repaint() {
    if (ambient_repaint_running) {
        world_repaint_pending = true;
        return;
    }
    queue_redraw();
}

void RiverGame::_settle_world_repaint() {
    if (world_repaint_pending && !ambient_repaint_running) {
        world_repaint_pending = false;
        queue_redraw();
    }
    if (is_redraw_queued()) _queue_fishing_marks_redraw();
}
