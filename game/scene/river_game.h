#pragma once

// The gameplay scene: the root node of a playing river. It owns the run's one model and everything that
// turns it into a river on screen: the save file, the random generator, the world's containers and lights,
// the timers of every automatic process and the short-lived effects the painter shows. Its frame loop is the
// game's only clock; the model advances only when the loop calls it.
//
// One class, one state, several source files. Every topic below has its own file in the folder of the
// subsystem that owns it, under the same heading:
//   Start-up and frame loop          game/scene/river_game_loop.cpp
//   Lifecycle, new game and saving   game/scene/river_game_lifecycle.cpp
//   River geometry, camera, light    game/scene/river_game_geometry.cpp
//   Spawning                         game/scene/river_game_spawning.cpp, the debris in
//                                    game/scene/river_game_debris.cpp
//   Catching tools and pay-out       game/scene/river_game_tools.cpp, the nets and baskets in
//                                    game/scene/river_game_nets.cpp, the rods and ice holes in
//                                    game/scene/river_game_rods_ice.cpp, the sale and its coins in
//                                    game/scene/river_game_payout.cpp
//   Watershed activities             game/scene/river_game_activities.cpp, the activities themselves in
//                                    game/scene/snow_activity.cpp, forest_feeding.cpp, gorge_waterworks.cpp
//   Bank characters and arrivals     game/scene/river_game_characters.cpp
//   River boss                       game/scene/river_game_boss.cpp
//   Placement and relocation         game/scene/river_game_placement.cpp (its overlay is
//                                    game/art/placement_region.h)
//   Input                            game/scene/river_game_input.cpp
//   World painting and weather       game/art/river_game_paint.cpp
//   HUD construction helpers         game/hud/river_game_hud_helpers.cpp
//   HUD build and refresh            game/hud/river_game_hud_build.cpp
//   HUD panels: events, panel flow,  game/hud/river_game_event_banner.cpp, river_game_panel_flow.cpp,
//   goal card and map                river_game_goal_card.cpp, river_game_watershed_map.cpp
//   HUD panels: research, fish guide game/hud/river_game_research_panel.cpp, river_game_fish_guide.cpp,
//     and discovery                  river_game_fish_discovery.cpp
//   HUD: upgrade comparisons, catch  game/hud/river_game_upgrade_comparisons.cpp,
//     feed and statistics            game/hud/river_game_catch_feed.cpp, game/hud/river_game_statistics.cpp
//   Menu glue                        game/hud/river_game_menu_glue.cpp
//   Platform glue                    game/platform/river_game_platform_glue.cpp, the rewarded ads in
//                                    game/platform/river_game_rewarded_ads.cpp

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/random_number_generator.h"
#include "engine/core/rect2.h"
#include "engine/core/vector2.h"
#include "engine/scene/node_2d.h"
#include "game/hud/player_guidance.h"
#include "game/hud/river_game_hud_state.h"
#include "game/model/boss_definition.h"
#include "game/model/river_game_model.h"
#include "game/model/river_save_store.h"
#include "game/platform/rewarded_ad_session.h"
#include "game/scene/forest_feeding.h"
#include "game/scene/gorge_waterworks.h"
#include "game/scene/net_reaction_pulses.h"
#include "game/scene/river_game_effect_records.h"
#include "game/scene/snow_activity.h"
#include "game/shell/settings_record.h"

namespace engine {
class Button;
class Camera2D;
class Canvas;
class CanvasLayer;
class ColorRect;
class Control;
class GridContainer;
class Label;
class Node;
class PanelContainer;
class StyleBoxFlat;
class TextureRect;
class Tween;
} // namespace engine

class AccessGate;
class FishCardGlow;
class JourneyResult;
class RiverBoss;
class PlacementRegion;
class RiverDebris;
class AccountantRecords;
class RiverCatchFeed;
class AdConsentDialog;
class RiverFish;
class RiverGameStartMenu;
class SaveFailureNote;
struct DebrisTypeRecord;
struct RiverFishType;
class RiverUISettingsStore;
class TouchFishScroll;
class TapAdBridge;
struct UpgradeActionRow;
class WorldLight;

// What the world painter reads of the ecology value (the scene itself uses only `fish_vitality`).
struct EnvironmentVisualState {
    double ecology_ratio = 0.0;
    double water_clarity = 0.0;
    double bank_life = 0.0;
    double pollution = 0.0;
    double fish_vitality = 0.0;
    double sparkle = 0.0;
    double foam = 0.0;
};

class RiverGame : public engine::Node2D {
public:
    RiverGame();
    ~RiverGame() override;

    // ==== Owned objects ====================================================================================
    // Reset in place for a new game, never replaced: the HUD and the activities hold references to it.
    RiverGameModel model;
    // Made at start-up, when the user folder is known.
    std::unique_ptr<RiverSaveStore> save_store;
    std::filesystem::path save_path;
    std::unique_ptr<RiverUISettingsStore> settings_store;
    std::filesystem::path settings_path;
    // The settings in force: volume, window mode and the interface scale.
    SettingsRecord ui_settings;
    // Every random choice of the scene draws from it, so a seeded run replays.
    engine::RandomNumberGenerator rng;

    // ==== Set before the scene enters the tree =============================================================
    bool show_start_menu_on_boot = true;
    bool test_unlock_all_watersheds = false;
    bool npc_arrival_sequences_enabled = true;
    // The shell's gate, shared so login state is one. Without one the scene makes its own at start-up.
    AccessGate* access_gate = nullptr;
    // The shell's settings in force; the scene keeps them instead of reading the file again, so a choice whose
    // save failed on the title still holds for the run. Unset, the file is read.
    std::optional<SettingsRecord> handed_settings;
    // Shown as the activity note once the river is in view (the title's failed settings save).
    std::string pending_activity_note;
    // A fixed seed replays a run (tests, benchmarks); without one start-up seeds from the system's entropy.
    std::optional<std::uint64_t> rng_seed;

    // ==== Run-state flags ==================================================================================
    bool persistence_enabled = false;
    bool gameplay_active = true;
    bool application_suspended = false;
    bool loaded_save_available = false;
    bool menu_opened_from_game = false;
    bool save_dirty = false;
    // Start-up has run to its end; notices that need a whole scene wait for it.
    bool startup_complete = false;

    // ==== Timers and clocks (seconds; they advance only in the frame loop) =================================
    static constexpr double AUTOSAVE_INTERVAL = 60.0;
    static constexpr double AMBIENT_CLOCK_WRAP = 1000.0;
    static constexpr double AMBIENT_REDRAW_INTERVAL = 0.05;
    static constexpr double EVENT_FIRST_DELAY = 75.0;
    static constexpr double EVENT_REPEAT_DELAY = 110.0;
    static constexpr double EVENT_DURATION = 40.0;
    static constexpr double ICE_AUTO_PULL_INTERVAL = 6.0;
    static constexpr double HAND_NET_REEL_DURATION = 0.28;
    static constexpr double FIRST_BATCH_LEAD = 0.25;
    // A frame far longer than any real one (a machine waking from sleep under a runner that does not cap the
    // delta) fires each repeating timer at most this often and drops the rest, so waking never floods the river.
    static constexpr int MAX_TIMER_CATCH_UP_STEPS = 8;

    double activity_note_remaining = 0.0;
    double autosave_elapsed = 0.0;
    double ambient_time = 0.0;
    double day_cycle_time = 110.0;
    double weather_remaining = 85.0;
    std::string current_weather = "clear";
    double ambient_redraw_elapsed = 0.0;
    // Set while this frame's update advanced the ambient clock, whose repaint then comes within 0.05 s.
    bool ambient_repaint_running = false;
    // A world repaint asked for while the ambient repaint was running, not yet done.
    bool world_repaint_pending = false;
    double event_visual_pulse = 0.0;
    double event_cooldown_remaining = EVENT_FIRST_DELAY;
    std::string last_event_id;
    // The frame's event before the model advanced it; kept so that a long id is not copied afresh each frame.
    std::string frame_event_before;
    double background_income_elapsed = 0.0;
    double spawn_elapsed = 0.0;
    double hatchery_elapsed = 0.0;
    double auto_hand_net_elapsed = 0.0;
    double ice_gather_elapsed = 0.0;
    double ice_auto_pull_elapsed = 0.0;
    double debris_elapsed = 3.5;
    double rod_elapsed = 0.0;
    double net_maintenance_elapsed = 0.0;
    double hand_net_combo_remaining = 0.0;
    int hand_net_combo_level = 0;
    double net_flash = 0.0;
    engine::Vector2 caught_flash_position;

    // ==== Effect lists (aged by the loop, read by the painter) ============================================
    static constexpr double WATER_SPLASH_DURATION = 0.48;
    static constexpr double POLLUTION_PULSE_DURATION = 2.6;
    static constexpr double ROD_REEL_DURATION = 0.58;
    static constexpr double NET_REACTION_DURATION = 0.34;
    static constexpr std::size_t MAX_TRANSIENT_FISHING_EFFECTS = 24;

    std::vector<WaterSplashRecord> water_splashes;
    std::vector<PollutionPulseRecord> pollution_pulses;
    std::vector<RodReelEffectRecord> rod_reel_effects;
    NetReactionPulses net_reaction_pulses;
    std::map<int, double> hatchery_spawn_pulses;
    std::vector<CoinBurstRecord> coin_bursts;
    std::vector<HandNetCastRecord> hand_net_casts;
    // The cast being resolved while its catches are paid; empty otherwise.
    std::optional<HandNetCastRecord> active_hand_net_cast_context;

    // ==== World nodes (children of the scene, in this order) ==============================================
    static constexpr int FISH_Z = 10;
    static constexpr int DEBRIS_Z = 8;
    static constexpr int BOSS_Z = 13;
    static constexpr int PLACEMENT_OVERLAY_Z = 15;
    static constexpr int COIN_EFFECTS_Z = 40;
    // Right above the world painting and below every moving node, exactly where the painting ends.
    static constexpr int FISHING_MARKS_Z = 0;
    // Above the moving world, below the coin effects so the coins keep their own colours.
    static constexpr int WORLD_LIGHT_Z = 35;
    static constexpr int HUD_LAYER = 1;
    static constexpr int MENU_LAYER = 100;

    engine::Camera2D* camera = nullptr;
    // The nets, the rod slot and the fishing feedback (reel lines, hand-net casts, splashes, the catch flash):
    // the end of the world painting, on an item of its own so their per-frame motion never re-records the
    // whole world. It is repainted with the world and on its own while anything on it moves.
    engine::Node2D* fishing_marks_layer = nullptr;
    engine::Node2D* fish_container = nullptr;
    engine::Node2D* debris_container = nullptr;
    engine::Node2D* boss_container = nullptr;
    engine::Node2D* coin_effect_layer = nullptr;
    // Instance id of the live boss, 0 for none.
    std::uint64_t current_boss = 0;

    // ==== Start-up and frame loop =========================================================================
    void _create_world_nodes();
    void _update_fishing_feedback(double delta);
    // Takes the whole intervals due from `elapsed` (at most MAX_TIMER_CATCH_UP_STEPS, the rest dropped) and
    // answers how many fire now. A non-positive interval never fires.
    static int _take_due_steps(double& elapsed, double interval);

    // ==== River geometry, camera and world light ==========================================================
    static constexpr engine::Vector2 WORLD_SIZE = {1800.0, 1100.0};
    static constexpr double BACKGROUND_MARGIN = 1200.0;
    static constexpr engine::Vector2 RIVER_START = {105.0, 150.0};
    static constexpr engine::Vector2 RIVER_END = {1695.0, 945.0};
    static constexpr double RIVER_HALF_WIDTH = 185.0;
    static constexpr double RIVER_VISUAL_START_PROGRESS = -1.0;
    static constexpr double RIVER_VISUAL_END_PROGRESS = 2.0;
    static constexpr double CAMERA_MIN_ZOOM = 0.7;
    static constexpr double CAMERA_MAX_ZOOM = 1.75;
    static constexpr double CAMERA_MOVE_SPEED = 520.0;
    static constexpr double CAMERA_START_PROGRESS = 0.28;
    static constexpr double DAY_LENGTH_SECONDS = 480.0;
    static constexpr double DAY_SUN_ENERGY = 0.12;
    static constexpr double NIGHT_SUN_ENERGY = 0.04;
    static constexpr double DAY_POINT_LIGHT_ENERGY = 0.08;
    static constexpr double NIGHT_POINT_LIGHT_ENERGY = 0.05;
    static constexpr engine::Vector2 POINT_LIGHT_POSITION = {520.0, 340.0};
    static constexpr int POINT_LIGHT_TEXTURE_SIZE = 256;

    engine::Vector2 river_direction() const;
    engine::Vector2 river_normal() const;
    double river_length() const;
    double river_half_width() const;
    engine::Rect2 world_background_rect() const;
    engine::Vector2 river_point(double progress_ratio, double lateral_offset) const;
    double river_progress(engine::Vector2 world_position) const;
    double river_lateral_offset(engine::Vector2 world_position) const;
    engine::Vector2 researcher_feet_position() const;
    engine::Vector2 accountant_feet_position() const;
    engine::Vector2 inlet_engineer_feet_position() const;
    engine::Vector2 hand_net_fisher_feet_position() const;
    engine::Vector2 net_craftsman_feet_position() const;
    engine::Vector2 rod_keeper_feet_position() const;
    bool _is_point_in_river(engine::Vector2 world_position, double margin = 0.0) const;
    engine::Vector2 screen_to_world(engine::Vector2 screen_position) const;
    engine::Vector2 world_to_screen(engine::Vector2 world_position) const;

    void _apply_camera_zoom(double factor);
    void _apply_camera_zoom_at(double factor, engine::Vector2 screen_position);
    void _pan_camera(engine::Vector2 offset);
    void _update_camera_movement(double delta);

    // Night is the first fifth and the last three tenths of the day.
    static bool _is_night(double day_cycle_seconds);
    void _create_world_lighting();
    void _update_world_lighting();

    engine::Color world_ambient;
    WorldLight* world_sunlight = nullptr;
    WorldLight* world_light = nullptr;

    // ==== Lifecycle, new game and saving ==================================================================
    void _on_menu_new_game_requested();
    void _on_menu_quit_requested();
    void _handle_mobile_back();
    void _reset_pointer_gestures();
    void _close_all_gameplay_panels();
    void _perform_new_game();
    void _clear_runtime_entities();
    void _on_model_changed();
    void _update_autosave(double delta);
    // False only when a write was attempted and failed; the store's last_error says why.
    bool _flush_pending_save();
    void _apply_environment_vitality_to_fish();
    // The system is ending the program: one save, the failure on stderr, and the end whatever came of it.
    void _on_termination_requested();
    // Above whatever is open: why the quit's save failed, and that the run goes on.
    void _show_save_failure_note();

    double _applied_fish_vitality = -1.0;
    // Made the first time a save on the way out fails.
    SaveFailureNote* save_failure_note = nullptr;

    // ==== Spawning: fish, hatcheries, debris, boss ========================================================
    // A new inlet fish starts just above the river's upper edge, somewhere across the water short of the banks.
    static constexpr double FISH_SPAWN_PROGRESS = -0.025;
    static constexpr double FISH_SPAWN_BANK_CLEARANCE = 32.0;
    static constexpr double FISH_MIN_SPAWN_SPEED = 72.0;
    static constexpr double FISH_MAX_SPAWN_SPEED = 118.0;
    // Counted along the course from the spawn point, so a fish from the upper edge leaves just past the mouth.
    static constexpr double FISH_EXIT_RIVER_LENGTHS = 1.06;
    static constexpr double HATCHERY_PULSE_DURATION = 1.0;

    struct FishSpecimenProfile {
        double scale = 1.0;
        bool fish_king = false;
    };

    // Every fish enters the river here. A type override skips the type draw (a spring's copy carries its sale
    // factor); a position override replaces the upper edge; the release flag plays the emergence and rolls the
    // specimen as hatchery-born.
    void _spawn_fish(double batch_phase_offset = 0.0, const RiverFishType* fish_type_override = nullptr,
                     std::optional<engine::Vector2> spawn_position_override = std::nullopt,
                     bool play_hatchery_release = false);
    const FishTypeRecord& _choose_fish_type(std::span<const FishTypeRecord* const> fish_options);
    FishSpecimenProfile _roll_fish_specimen_profile(bool from_hatchery = false, std::string_view fish_id = {});
    // True when the box released a fish.
    bool _spawn_hatchery_fish(int hatchery_index);
    void _release_geothermal_fish();
    engine::Vector2 _geothermal_spring_position(int index) const;
    void _on_fish_escaped();
    // Debris and drift treasure. A new piece starts just above the upper edge, short of the banks by the
    // clearance, and leaves as a fish does.
    static constexpr double DEBRIS_SPAWN_PROGRESS = -0.025;
    static constexpr double DEBRIS_SPAWN_BANK_CLEARANCE = 25.0;
    static constexpr double DEBRIS_MIN_SPEED = 58.0;
    static constexpr double DEBRIS_MAX_SPEED = 88.0;
    static constexpr double DEBRIS_PHASE_SPREAD = 0.3;
    // Escaped trash leaves its mark this near the mouth, spread over this share of the half width.
    static constexpr double POLLUTION_PULSE_PROGRESS = 0.965;
    static constexpr double POLLUTION_PULSE_SPREAD = 0.62;

    void _spawn_debris(double start_progress = DEBRIS_SPAWN_PROGRESS);
    double _debris_spawn_interval() const;
    int _active_debris_limit() const;
    static int _event_debris_burst_count(std::string_view event_id);
    void _seed_event_debris(std::string_view event_id);
    const DebrisTypeRecord& _choose_debris_type_for_event();
    const DebrisTypeRecord& _choose_drift_treasure_type();
    void _on_debris_escaped(std::string_view debris_name, std::string_view debris_id = {});
    double _hatchery_cycle_progress() const;

    // ==== Catching tools and pay-out ======================================================================
    static constexpr double HAND_NET_THROW_DURATION = 0.25;
    static constexpr double HAND_NET_DURATION = 0.3;
    static constexpr int HAND_NET_COMBO_MAX_LEVEL = 5;
    static constexpr double HAND_NET_COMBO_WINDOW = 10.0;
    static constexpr double HAND_NET_COMBO_BONUS_PER_LEVEL = 0.08;
    // The thrower stands this far beyond the bank line, straight across from the target.
    static constexpr double HAND_NET_THROWER_BANK_OFFSET = 34.0;
    static constexpr double HAND_NET_STARTLE_RADIUS_FACTOR = 1.65;
    // A fish touches the net within its radius plus this much per unit of the fish's size.
    static constexpr double HAND_NET_FISH_REACH_PER_SCALE = 18.0;
    static constexpr double HAND_NET_DEBRIS_REACH = 14.0;
    // A netted fish is pulled this far towards the upper bank from the net's centre.
    static constexpr double HAND_NET_CATCH_PULL = 20.0;
    static constexpr double COIN_EFFECT_DURATION = 0.95;
    // The share of a coin's flight spent popping out before it heads for the counter.
    static constexpr double COIN_SCATTER_PHASE = 0.34;
    static constexpr int COIN_AMOUNT_FONT_SIZE = 22;
    static constexpr double CATCH_FLASH_DURATION = 0.22;

    // False, changing nothing, for a point off the water or while an earlier throw is still in the air.
    bool _cast_hand_net(engine::Vector2 target_position, bool automatic = false);
    bool _hand_net_throw_active() const;
    double _hand_net_combo_multiplier() const { return _hand_net_combo_multiplier(hand_net_combo_level); }
    static double _hand_net_combo_multiplier(int level);
    void _register_manual_hand_net_success(engine::Vector2 cast_position);
    bool _try_auto_hand_net_cast();
    void _activate_hand_net_cast(HandNetCastRecord& cast);
    // Every automatic tool's roll: a draw in [0, 1) below the chance succeeds, so a chance of 0 or less
    // never does, whatever the draw.
    static bool _chance_roll_succeeds(double draw, double chance) { return draw < chance; }
    // The fish under `node` while it is still in play for every tool: not caught, not stored, not leaving.
    static RiverFish* _fish_in_play(engine::Node* node);
    // Adds a splash, keeping only the newest MAX_TRANSIENT_FISHING_EFFECTS.
    void _push_water_splash(engine::Vector2 at);
    void _finish_hand_net_cast(HandNetCastRecord& cast);
    void _check_hand_net_contacts();
    // Nets and baskets. A fish passing farther than NET_FISH_REACH across the flow from a net's centre, or
    // debris farther than NET_DEBRIS_REACH, goes by beside it: half the net's length (NET_LENGTH) plus a
    // little for the body of what meets it.
    static constexpr double NET_FISH_REACH = 62.0;
    static constexpr double NET_DEBRIS_REACH = 58.0;
    // A netted fish glides to this point upstream of the net's centre.
    static constexpr double NET_CATCH_UPSTREAM = 8.0;
    // A failed catch shakes the net for this share of a catch's shake.
    static constexpr double NET_MISS_REACTION_SHARE = 0.55;
    static constexpr double BASKET_LURE_INTERVAL = 1.5;
    static constexpr double BASKET_LURE_RADIUS = 180.0;
    // The fish pass widens the reach of a full basket's hand-over by this much per level.
    static constexpr double BASKET_HANDOVER_REACH_PER_PASS_LEVEL = 60.0;
    // Rods and ice holes.
    static constexpr double ROD_BANK_OFFSET = 58.0;
    static constexpr double ROD_SPACING = 34.0;
    static constexpr double ROD_TIP_HEIGHT = 78.0;
    static constexpr double ICE_CATCH_VALUE_MULTIPLIER = 2.5;
    static constexpr double ICE_RARE_CHANCE_PER_NET_LEVEL = 0.012;
    static constexpr double ICE_MAX_RARE_CHANCE = 0.34;
    static constexpr double ICE_RARE_VALUE_MULTIPLIER = 3.0;

    void _update_forest_baskets(double delta);
    void _check_net_catches();
    void _check_debris_net();
    // Marks net `net_index` as met by every fish and every piece of debris already below `progress`, so a
    // net that has just been placed or moved never acts on what has passed its line.
    void _mark_net_passed_downstream(int net_index, double progress);
    void _try_rod_catches();
    // True when it cleaned a net or harvested a basket that held fish.
    bool _run_net_maintenance_cycle();
    // Sells a basket's stock; true when it held anything.
    bool _harvest_basket(int index);
    int _ice_stock_total() const;
    // One hole, or every hole for a negative index; answers the number of fish pulled.
    int _pull_ice_holes(bool automatic = false, int selected_hole_index = -1);
    int _pull_ice_hole_at(int index, bool automatic = false);
    // The basket's side of a lured fish's arrival.
    void _on_basket_fish_arrived(RiverFish* fish, int index);
    // True when the click hit a net or basket.
    bool _try_clean_clicked_net(engine::Vector2 target_position);

    double basket_lure_elapsed = 0.0;
    // Sells one fish: every catching tool's catch ends here, booked by its source.
    void _on_fish_caught(std::int64_t value, bool rare, engine::Vector2 world_position, std::string_view source,
                         std::string_view fish_name, double specimen_weight = 0.0, bool is_fish_king = false);
    void _spawn_coin_burst(engine::Vector2 world_position, std::int64_t value, bool rare = false);
    void _update_coin_bursts(double delta);
    engine::Vector2 _coin_collection_target_world() const;
    engine::Vector2 _coin_effect_position(const CoinBurstRecord& effect) const;
    void _draw_coin_bursts(engine::Canvas& canvas);
    void _update_watershed_activities(double delta);
    void _reset_watershed_activities();
    // The hand net's judging of the boss and the debris under one active cast.
    void _judge_hand_net_boss(HandNetCastRecord& cast);
    void _judge_hand_net_debris(HandNetCastRecord& cast);

    // ==== Watershed activities ============================================================================
    // Each acts and paints only in its own watershed; the frame loop serves them in this order.
    SnowActivity snow_activity;
    ForestFeeding forest_feeding;
    GorgeWaterworks gorge_works;

    // ==== Bank characters and arrivals ====================================================================
    static constexpr double NPC_HIT_RADIUS = 72.0;
    static constexpr double NPC_ARRIVAL_FOCUS_DURATION = 0.7;
    static constexpr double NPC_ARRIVAL_HOLD_DURATION = 6.0;
    static constexpr double NPC_ARRIVAL_RETURN_DURATION = 0.7;
    static constexpr double NPC_ARRIVAL_FOCUS_ZOOM = 1.42;
    // The camera looks a little above the feet, at the figure's middle.
    static constexpr double NPC_ARRIVAL_FOCUS_LIFT = 26.0;
    static constexpr engine::Vector2 FACILITY_NPC_MARKER_SIZE = {72.0, 98.0};
    static constexpr engine::Vector2 FACILITY_NPC_MARKER_OFFSET = {-36.0, -94.0};
    static constexpr engine::Vector2 LEGACY_NPC_MARKER_OFFSET = {-38.0, -98.0};
    static constexpr engine::Vector2 LEGACY_NPC_MARKER_SIZE = {76.0, 104.0};
    static constexpr engine::Vector2 NPC_HOVER_TIP_OFFSET = {-80.0, 18.0};
    static constexpr double NPC_HOVER_TIP_MARGIN = 8.0;
    static constexpr engine::Vector2 NPC_ARRIVAL_BUBBLE_SIZE = {380.0, 150.0};
    static constexpr engine::Vector2 NPC_ARRIVAL_TAIL_POSITION = {148.0, 108.0};
    static constexpr engine::Vector2 NPC_ARRIVAL_TAIL_SIZE = {24.0, 28.0};
    // The smallest type the bubble shrinks its lines to at the largest interface scale.
    static constexpr int NPC_ARRIVAL_MIN_FONT_SIZE = 12;
    static constexpr int NPC_MARKER_Z = 30;
    static constexpr int ARRIVAL_BUBBLE_Z = 100;
    static constexpr engine::Vector2 STATISTICS_PANEL_SIZE = {700.0, 560.0};
    static constexpr engine::Vector2 MILESTONE_PANEL_SIZE = {620.0, 490.0};

    struct NpcArrivalIntro {
        std::string_view id;
        std::string_view name;
        std::string_view text;
    };
    static const std::array<NpcArrivalIntro, 7> NPC_ARRIVAL_INTROS;
    // The four facility characters in marker order; their index is the one the hover and the painter use.
    static constexpr std::array<std::string_view, 4> FACILITY_NPC_IDS = {"inlet", "hand_net", "net", "rod"};

    // What lies under a point: a facility character (kind "facility", with its index), the researcher or the
    // accountant (kind "legacy", with the name tip's text), or nothing (empty kind).
    struct NpcHit {
        std::string kind;
        int index = -1;
        std::string id;
        std::string name;
        engine::Vector2 position;
        bool empty() const { return kind.empty(); }
    };

    // Called once by the HUD builder.
    void _create_facility_npcs();
    void _create_facility_npc_button(std::string_view label_text, engine::Vector2 world_position,
                                     std::string_view category);

    void _refresh_npc_unlock_visibility();
    void _refresh_facility_npc_positions();
    void _refresh_legacy_npc_positions();
    NpcHit _npc_at_world_position(engine::Vector2 world_position) const;
    void _update_hovered_npc();
    std::string _facility_npc_hover_text(int index) const;
    void _refresh_npc_hover_panel();
    void _center_npc_panel(engine::Control* panel);
    void _refresh_facility_panel_position();
    void _refresh_legacy_panel_positions();

    void _queue_newly_unlocked_npc_arrivals();
    void _queue_npc_arrival(std::string_view npc_id);
    // True while an arrival sequence holds the frame.
    bool _update_npc_arrival_sequence(double delta);
    // The skip: a press moves the sequence on by one phase.
    void _advance_npc_arrival_sequence();
    void _cancel_npc_arrival_sequence(bool clear_queue = false);
    engine::Vector2 _npc_arrival_world_position(std::string_view npc_id) const;
    bool _start_next_npc_arrival();
    void _begin_npc_arrival_return();
    void _finish_npc_arrival_sequence();
    void _update_npc_arrival_bubble_position();
    // Grows the bubble to hold its introduction at the interface's type size.
    void _fit_npc_arrival_bubble();
    void _apply_npc_arrival_camera(engine::Vector2 position, double zoom);
    // The intro of a character as the current watershed tells it; an empty id for a character without one.
    NpcArrivalIntro _npc_arrival_intro(std::string_view npc_id) const;

    std::vector<std::string> facility_npc_categories;
    std::vector<engine::Vector2> facility_npc_world_positions;
    std::vector<engine::Button*> facility_npc_buttons;
    engine::Button* inlet_npc_button = nullptr;
    engine::Button* hand_net_npc_button = nullptr;
    engine::Button* net_npc_button = nullptr;
    engine::Button* rod_npc_button = nullptr;

    engine::Vector2 hovered_legacy_npc_position;

    std::vector<std::string> announced_npc_ids;
    std::vector<std::string> npc_arrival_queue;
    bool npc_arrival_active = false;
    std::string npc_arrival_id;
    // "idle", "focus", "hold" or "return".
    std::string npc_arrival_phase = "idle";
    double npc_arrival_elapsed = 0.0;
    engine::Vector2 npc_arrival_camera_return_position;
    double npc_arrival_camera_return_zoom = 1.0;
    engine::Vector2 npc_arrival_camera_phase_start_position;
    double npc_arrival_camera_phase_start_zoom = 1.0;
    engine::Vector2 npc_arrival_focus_position;

    // ==== River boss ======================================================================================
    // The row of the current watershed, or an empty row.
    BossDefinition _boss_definition() const;
    void _ensure_current_boss();
    // The live boss: the current one, not yet freed. Null when none swims.
    RiverBoss* _live_boss() const;
    double _hand_net_boss_damage() const;
    void _on_boss_entered_arena(RiverBoss* boss);
    void _on_boss_attack_requested(RiverBoss* boss, std::string_view ability_id);
    void _on_boss_death_animation_finished(RiverBoss* boss);
    // A dying boss taken from the river before its death has played out is beaten all the same: its defeat
    // and reward are booked in its own watershed, whichever watershed is current now.
    void _settle_dying_boss_before_clearing();
    void _add_water_splash(engine::Vector2 position);
    // The watershed result card; made on first use when the HUD has not made it.
    JourneyResult* _journey_result_card();

    // ==== Placement and relocation ========================================================================
    // A point built from river coordinates lands a hair off its exact place; every edge of the spot, pick and
    // reach rules allows this much, so a spot exactly on an edge counts as on it.
    static constexpr double POSITION_TOLERANCE = 1.0e-6;
    static constexpr double PROGRESS_TOLERANCE = 1.0e-9;
    // Where each kind may stand: in the water with its margin, within its stretch of the river, and apart
    // from the others of its kind (hatcheries and ice holes always; nets and baskets only while one is moved).
    static constexpr double NET_PLACEMENT_MARGIN = 48.0;
    static constexpr double NET_PLACEMENT_MIN_PROGRESS = 0.5;
    static constexpr double NET_PLACEMENT_MAX_PROGRESS = 0.97;
    static constexpr double BASKET_PLACEMENT_MARGIN = 28.0;
    static constexpr double BASKET_PLACEMENT_MIN_PROGRESS = 0.12;
    static constexpr double BASKET_PLACEMENT_MAX_PROGRESS = 0.94;
    static constexpr double HATCHERY_PLACEMENT_MARGIN = 30.0;
    static constexpr double HATCHERY_PLACEMENT_MIN_PROGRESS = 0.06;
    static constexpr double HATCHERY_PLACEMENT_MAX_PROGRESS = 0.36;
    static constexpr double ICE_HOLE_PLACEMENT_MARGIN = 34.0;
    static constexpr double ICE_HOLE_PLACEMENT_MIN_PROGRESS = 0.12;
    static constexpr double ICE_HOLE_PLACEMENT_MAX_PROGRESS = 0.82;
    static constexpr double GUIDE_PLACEMENT_MARGIN = 90.0;
    // A relocation's first click picks the facility nearest it, if one is closer than this.
    static constexpr double RELOCATION_PICK_DISTANCE = 82.0;
    // A net is picked within this much along the flow and its half length plus this much across it.
    static constexpr double NET_PICK_ALONG = 20.0;
    static constexpr double NET_PICK_ACROSS_EXTRA = 12.0;
    static constexpr double BASKET_PICK_EXTRA = 10.0;
    static constexpr double ICE_HOLE_PICK_EXTRA = 12.0;
    static constexpr double PLACEMENT_HINT_BOTTOM_MARGIN = 16.0;
    static constexpr int PLACEMENT_HINT_FONT_SIZE = 18;

    // "guide", "hatchery", "ice", "basket", "net" or "" for none.
    std::string _placement_kind() const;
    bool _placement_position_valid(engine::Vector2 point) const;
    // Where a facility being placed may stand; the previews and the region read them too.
    bool _is_valid_net_position(engine::Vector2 point) const;
    bool _is_valid_hatchery_position(engine::Vector2 point) const;
    bool _is_valid_ice_hole_position(engine::Vector2 point) const;
    // The placement modes behind the facility panel's add buttons. Each starts from no placement at all,
    // and enters its mode only when the purchase is offered and affordable; nothing is charged until a spot
    // is confirmed. True when the mode began.
    bool _begin_net_placement();
    bool _begin_hatchery_placement();
    bool _begin_ice_hole_placement();
    bool _begin_guide_placement();
    void _begin_relocation();
    void _close_facility_panel_for_placement();
    void _cancel_placement();
    // The bottom hint with its cancel button and the region overlay; called once by the HUD builder.
    void _create_placement_hint(engine::CanvasLayer* canvas);
    void _refresh_placement_feedback();
    // True when any stored net was moved back into the river.
    bool _migrate_legacy_net_positions();
    int _net_at_position(engine::Vector2 world_position) const;
    int _ice_hole_at_position(engine::Vector2 world_position) const;
    double _basket_visual_width() const;
    void _update_placement_preview();
    void _update_placement_touch_preview(engine::Vector2 screen_position);
    // The confirmations of a placement's spot; true when something was bought, moved or placed.
    bool _place_guide(engine::Vector2 point);
    bool _place_pending_net(engine::Vector2 target_position);
    bool _place_pending_hatchery(engine::Vector2 target_position);
    bool _place_pending_ice_hole(engine::Vector2 target_position);
    const std::vector<engine::Vector2>& _relocation_positions() const;
    // One relocation click: the first picks, the next moves; true only when something moved.
    bool _relocate_at(engine::Vector2 point);

    bool net_placement_active = false;
    bool hatchery_placement_active = false;
    bool ice_hole_placement_active = false;
    bool guide_placement_active = false;
    bool relocation_active = false;
    int relocation_index = -1;
    bool placement_uses_touch = false;
    engine::Vector2 placement_preview_position;
    engine::Vector2 hatchery_preview_position;
    engine::Vector2 ice_hole_preview_position;
    int hovered_net_id = -1;
    PlacementRegion* placement_region = nullptr;
    engine::Label* placement_hint_label = nullptr;

    // ==== Pointer, touch and keys =========================================================================
    // A finger that has gone this far from where it touched down has moved: it pans and no longer taps.
    static constexpr double MOBILE_TOUCH_DRAG_THRESHOLD = 12.0;
    // One pinch event zooms by at most this much either way, so a jittery finger never jumps the view.
    static constexpr double MOBILE_PINCH_FACTOR_MIN = 0.82;
    static constexpr double MOBILE_PINCH_FACTOR_MAX = 1.18;
    static constexpr double WHEEL_ZOOM_STEP = 1.12;

    struct MobileTouchPoint {
        int index = 0;
        engine::Vector2 start;
        engine::Vector2 position;
        bool moved = false;
    };

    bool camera_drag_active = false;
    // In the order the fingers touched down; the first two pinch.
    std::vector<MobileTouchPoint> mobile_touch_points;
    double mobile_pinch_distance = 0.0;
    bool mobile_multitouch_gesture = false;
    int placement_touch_index = -1;
    int placement_cancel_touch = -1;
    // The placement hint and its cancel button; built with the placement feedback, null until then.
    engine::Control* placement_hint_panel = nullptr;
    engine::Control* placement_cancel_button = nullptr;
    // How many taps were sent on as clicks; tests and the tap's own checks watch it.
    int mobile_taps_dispatched = 0;

    // True when the screen point lies on any HUD control that hides the world from the pointer.
    bool _pointer_over_game_ui(engine::Vector2 screen_position);
    // True while something above the HUD (the menu, the gate's screens, an advert) owns the screen.
    bool _layer_above_hud_visible() const;
    void _handle_mobile_touch(const engine::InputEvent& event);
    void _mark_mobile_touches_moved();
    void _dispatch_mobile_tap(engine::Vector2 screen_position);
    bool _close_panels_when_clicking_outside(engine::Vector2 screen_position);
    void _handle_escape();
    void _handle_world_click(engine::Vector2 screen_position);
    // The early stage's touch placement; true when it took the event.
    bool _handle_placement_touch(const engine::InputEvent& event);

    // What the input reaches in the other topics: the activities' clicks and the panels' openers and closers.
    bool _forest_feeding_click(engine::Vector2 world_position);
    bool _snow_activity_click(engine::Vector2 world_position);
    bool _gorge_works_click(engine::Vector2 world_position);
    void _on_facility_npc_button_pressed(std::string_view category);
    void _on_ecology_npc_button_pressed();
    void _on_statistics_npc_button_pressed();
    void _on_close_facility_panel_pressed();
    void _on_close_watershed_panel_pressed();
    void _on_close_milestone_panel_pressed();
    void _on_close_ecology_panel_pressed();
    void _push_catch_feed(std::string_view fish_id, std::string_view fish_name, double weight, std::int64_t value,
                          std::string_view source, bool rare, bool fish_king, bool new_record, int combo_level);
    void _queue_fish_discovery_animation(std::string_view fish_id);

    // ==== World painting and weather ======================================================================
    static constexpr double WEATHER_DURATION_MIN = 70.0;
    static constexpr double WEATHER_DURATION_MAX = 115.0;

    // The painting is spread over game/art/: river_game_paint.cpp holds the layer order, the facilities in the
    // river and the fishing feedback; river_game_water_paint.cpp the water and the river's condition;
    // river_game_bank_paint.cpp the river events, the inlet, the ecology projects and the characters;
    // river_game_facility_paint.cpp the hatcheries and the ice; river_game_weather.cpp the weather, the
    // lightning and the day's light. The land itself is drawn by ValleyArt and BiomeArt.
    static constexpr double WATER_BASE_UV_SPEED = 0.014;
    static constexpr double WATER_FLOW_UV_SPEED = 0.09;
    static constexpr double WATER_GLINT_UV_SPEED = 0.044;
    static constexpr double WATER_MARKER_SPEED = 0.06;
    static constexpr double FOREST_WATER_SPEED_SCALE = 0.78;
    static constexpr double STONE_WATER_SPEED_SCALE = 1.32;
    static constexpr double NET_LENGTH = 96.0;
    static constexpr double ROD_PROGRESS = 0.42;

    static EnvironmentVisualState _environment_visual_state(double ecology);
    void _draw_world(engine::Canvas& canvas);
    void _draw_bank_decor(engine::Canvas& canvas);
    void _draw_placement_previews(engine::Canvas& canvas);
    void _draw_nets(engine::Canvas& canvas);
    void _draw_forest_basket(engine::Canvas& canvas, engine::Vector2 center, int index);
    void _draw_rod_slot(engine::Canvas& canvas);
    void _draw_fishing_feedback(engine::Canvas& canvas);
    // What the fishing marks item draws: nets, the rod slot, then the fishing feedback.
    void _draw_fishing_marks(engine::Canvas& canvas);
    void _queue_fishing_marks_redraw();
    // A repaint of the whole world on demand. While the river runs, its ambient repaint follows within
    // AMBIENT_REDRAW_INTERVAL anyway, so the request joins it; otherwise the world repaints at once.
    void _queue_world_repaint();
    // At the frame's repaint: the marks item follows a world repaint; a joined request is honoured now when
    // play stopped before the ambient repaint came.
    void _settle_world_repaint();

    // Water surface and river condition.
    double _water_speed_factor() const;
    static void _water_surface_uvs(std::span<const engine::Vector2> polygon, double tile_size, double flow_speed,
                                   double time_value, std::span<engine::Vector2> uvs, double lateral_speed = 0.0);
    void _draw_water_surface(engine::Canvas& canvas, std::span<const engine::Vector2> river_polygon,
                             engine::Color river_tint);
    void _draw_map_water_ripples(engine::Canvas& canvas, engine::Vector2 direction, engine::Vector2 normal,
                                 double current_half_width);
    void _draw_environment_status_effects(engine::Canvas& canvas, engine::Vector2 direction, engine::Vector2 normal,
                                          double current_half_width, const EnvironmentVisualState& environment);
    void _draw_water_flow(engine::Canvas& canvas, engine::Vector2 direction, engine::Vector2 normal,
                          double current_half_width);

    // River events, inlet, ecology projects and characters.
    void _draw_event_effects(engine::Canvas& canvas, engine::Vector2 direction, engine::Vector2 normal);
    struct InletVisualGeometry {
        engine::Vector2 center;
        double rotation = 0.0;
        engine::Vector2 size;
        double depth = 0.0;
    };
    InletVisualGeometry _inlet_visual_geometry() const;
    void _draw_single_inlet(engine::Canvas& canvas, engine::Color river_tint);
    engine::Vector2 _fishpass_visual_size(int level) const;
    void _draw_ecology_projects(engine::Canvas& canvas);
    void _draw_researcher(engine::Canvas& canvas);
    void _draw_accountant(engine::Canvas& canvas);
    void _draw_facility_npcs(engine::Canvas& canvas);
    void _draw_facility_npc(engine::Canvas& canvas, engine::Vector2 feet, std::string_view role, bool hovered);
    void _draw_npc_sprite(engine::Canvas& canvas, engine::Vector2 feet, std::string_view role, bool hovered);

    // Hatcheries, ice shelf and ice holes.
    int _hatchery_visual_level() const;
    double _ice_hole_visual_radius() const;
    void _draw_hatchery_box(engine::Canvas& canvas, engine::Vector2 box_position, engine::Vector2 direction,
                            double alpha = 1.0, bool valid = true);
    void _draw_hatcheries(engine::Canvas& canvas, engine::Vector2 direction, engine::Vector2 normal);
    void _draw_ice_surface(engine::Canvas& canvas, engine::Vector2 direction, engine::Vector2 normal,
                           double current_half_width);
    void _draw_ice_holes(engine::Canvas& canvas, engine::Vector2 direction);

    // The valley's footpath centre line and the leaves falling from a tree.
    engine::Vector2 _valley_path_point(double progress, int side) const;
    void _draw_canopy_leaves(engine::Canvas& canvas, engine::Vector2 feet, double height) const;

    // What the pointer rests on among the characters. The bank characters keep these; until they do nothing is
    // ever hovered.
    int hovered_facility_npc_id = -1;
    bool hovered_legacy_npc = false;
    std::string hovered_legacy_npc_key;

    // The art objects, made at the first paint. Held shared so this header needs only their names.
    std::shared_ptr<class ValleyArt> valley_art;
    std::shared_ptr<class BiomeArt> biome_art;
    std::shared_ptr<class NpcArt> npc_art;
    std::shared_ptr<struct WorldPaintTextures> paint_textures;
    // How many times the world was painted; a frame's requests merge into one paint.
    std::uint64_t world_paint_count = 0;

    // Weather, lightning and the day's light (river_game_weather.cpp). None of it is saved: every start
    // of the scene begins with clear weather at mid-morning.
    struct WeatherDefinition {
        std::string_view id;
        std::string_view label;
        double spawn_interval_factor = 1.0;
        // Heavy weather darkens the screen edges with bars.
        bool strong = false;
        double screen_darkness = 0.0;
        // Rain streaks or snowflakes painted over the world.
        int precipitation = 0;
    };
    static const std::array<WeatherDefinition, 10> WEATHERS;
    static constexpr std::string_view CLEAR_WEATHER = "clear";
    static constexpr double LIGHTNING_FLASH_DURATION = 0.52;
    // Light snow falls at the source whatever the sky does.
    static constexpr int SNOW_SOURCE_IDLE_FLAKES = 72;
    static constexpr double CINEMATIC_BAR_HEIGHT = 12.0;
    static constexpr double CINEMATIC_BAR_ALPHA = 0.62;

    double lightning_timer = 3.0;
    double lightning_flash_remaining = 0.0;
    // Where the bolt comes down across the view, 0..1.
    double lightning_strike_progress = 0.5;
    // Counts the strikes; it shapes each bolt.
    int lightning_strike_serial = 0;

    // The screen tints: the bottom children of the HUD layer, so every HUD control lies above them.
    engine::ColorRect* day_night_overlay = nullptr;
    engine::ColorRect* weather_dark_overlay = nullptr;
    engine::ColorRect* lightning_flash_overlay = nullptr;
    engine::ColorRect* cinematic_top_bar = nullptr;
    engine::ColorRect* cinematic_bottom_bar = nullptr;

    // Null for an id no watershed's sky knows.
    static const WeatherDefinition* _weather_definition(std::string_view weather_id);
    std::span<const std::string_view> _weather_pool(std::string_view watershed_id = {}) const;
    // The weather a pick of index `pick` from the pool gives: a repeat of the current weather takes the entry
    // after its first place in the pool, so the sky changes wherever the pool allows; an empty pool is clear.
    static std::string_view _weather_from_pick(std::span<const std::string_view> pool, std::size_t pick,
                                               std::string_view current);
    void _roll_next_weather();
    double _weather_spawn_interval_multiplier() const;
    std::string _weather_display_name() const;
    int _precipitation_count(std::string_view weather_id = {}, std::string_view watershed_id = {}) const;
    bool _is_strong_weather() const;
    // The day-night tint at a time of day: a night blue whose alpha is the night's strength, warmed at dusk.
    static engine::Color _day_night_tint(double day_cycle_seconds);
    // The lightning flash's alpha with this much of the flash left: flash, gap, second flash and fade.
    static double _lightning_flash_alpha(double flash_remaining);
    // Builds the screen tints as the first children of the layer, fully transparent; nothing when they exist.
    void _create_screen_tints(engine::CanvasLayer* canvas);
    void _start_lightning_strike();
    void _update_day_night_overlay();
    void _update_weather_cinematic(double delta);
    void _draw_ambient_weather(engine::Canvas& canvas, engine::Vector2 direction);
    void _draw_precipitation(engine::Canvas& canvas, engine::Vector2 direction);
    void _draw_lightning_effect(engine::Canvas& canvas);

    // ==== HUD construction helpers ========================================================================
    static constexpr engine::Vector2 UI_VIEWPORT_SIZE = {1280.0, 720.0};
    static constexpr double ACTIVITY_NOTE_DURATION = 3.5;
    static constexpr engine::Vector2 GOAL_CARD_SIZE = {300.0, 200.0};
    static constexpr double HUD_EDGE_MARGIN = 12.0;
    static constexpr int MIN_HUD_FONT_SIZE = 16;
    static constexpr int PRICE_BADGE_FONT_SIZE = 20;
    static constexpr double PRICE_BADGE_BUTTON_HEIGHT = 80.0;
    static constexpr double FACILITY_CARD_HEIGHT = 68.0;
    // A badge's coin or lock stays this wide once a refresh has set it.
    static constexpr int PRICE_BADGE_ICON_WIDTH = 28;
    static constexpr std::string_view FACILITY_ICON_NAME = "FacilityIcon";
    static constexpr std::string_view FACILITY_BADGE_NAME = "FacilityPriceBadge";
    static constexpr std::string_view FACILITY_ICON_FOLDER = "assets/generated/npc_panel_icons/";
    static constexpr std::string_view LOCK_ICON_PATH = "art/ui/Icons/IconsLight/LockClosed.png";
    static constexpr std::string_view ECOLOGY_ICON_PATH = "assets/generated/icons/ecology_runtime.png";
    static constexpr std::string_view AD_VIDEO_ICON_PATH = "assets/ui/ad_video.svg";
    // The HUD font factor of an interface scale mode; any unknown mode is "standard".
    static double _ui_scale_factor(std::string_view mode);
    // One decimal, a trailing ".0" dropped: 8.0 gives "8", 4.5 gives "4.5".
    static std::string _format_seconds(double value);

    engine::Vector2 _ui_viewport_size() const;
    void _on_viewport_size_changed();
    void _layout_hud_for_viewport(engine::Vector2 viewport_size);
    void _apply_ui_scale_mode(std::string_view mode);
    void _scale_hud_fonts(engine::Node* root, double scale_factor);
    void _hide_redundant_close_buttons(engine::Node* root);
    void _style_ui_button(engine::Button* button);
    void _style_ui_tree(engine::Node* root);
    // Every plain label at or below `node` turns dark and loses its outline; buttons and rich text keep theirs.
    static void _style_panel_text(engine::Node* node);
    static std::shared_ptr<engine::StyleBoxFlat> _make_panel_style(engine::Color fill, engine::Color border,
                                                                   int border_width = 1, int corner_radius = 5);
    static std::unique_ptr<engine::Label> _new_top_status_label(double minimum_width);
    // The bookkeeping of a facility row; null for a button that is none.
    FacilityRowState* _facility_row_state(const engine::Button* row);
    // Both add their child once: a row passed again keeps the icon and the badge it has.
    void _attach_facility_button_icon(engine::Button* row, std::string_view picture_path);
    void _attach_facility_purchase_button(engine::Button* row);
    std::unique_ptr<engine::Button> _create_compact_upgrade_button(std::string_view label_text,
                                                                   std::function<void()> callback);
    void _create_statistics_panel(engine::CanvasLayer* canvas);
    void _on_watershed_map_node_hovered(std::string_view watershed_id);
    void _on_watershed_map_node_hover_exited();
    void _show_activity_note(std::string_view text);
    void _on_close_statistics_panel_pressed();
    void _on_ecology_project_button_pressed(std::string_view project_id);

    std::string ui_scale_mode = "standard";

    // ==== HUD build and refresh ===========================================================================
    // Spread over game/hud/: river_game_hud_build.cpp builds and dresses the HUD once;
    // river_game_hud_refresh.cpp writes it from the model; river_game_facility_panel.cpp holds the facility
    // panel's focus, its upgrade handlers and the placement starts; river_game_hud_panels.cpp the builders
    // and handlers of the panels and modes that other parts of the game fill in.
    static constexpr std::int64_t GM_COIN_GRANT = 1000;
    static constexpr engine::Vector2 FACILITY_PANEL_SIZE = {700.0, 560.0};
    // The gorge guide's action button below the rod cards; it keeps this height at every interface scale.
    static constexpr double GUIDE_BUTTON_HEIGHT = 44.0;
    static constexpr engine::Vector2 RESEARCH_PANEL_SIZE = {700.0, 560.0};
    static constexpr std::size_t FACILITY_ROW_COUNT = 23;

    // Where a facility row stands: in the panel's row list or in one of the two nested rod groups.
    enum class FacilityRowPlace { List, RodSlot, RodUpgradeRow };
    // One row of the facility panel. A row with an icon is a card whose price badge is its only clickable
    // part; the two rows without one (the guide button and the never-shown pull-all button) are plain
    // action buttons.
    struct FacilityRowDefinition {
        engine::Button* RiverGame::*field;
        std::string_view name;
        // The upgrade key the comparisons and the panel reward address the row by; empty for none.
        std::string_view key;
        std::string_view text_at_build;
        void (RiverGame::*handler)();
        // The card icon's picture in FACILITY_ICON_FOLDER; empty for a row without a card.
        std::string_view icon;
        FacilityRowPlace place = FacilityRowPlace::List;
    };
    static const std::array<FacilityRowDefinition, FACILITY_ROW_COUNT> FACILITY_ROWS;

    void _create_hud();
    void _create_top_status_bar(engine::CanvasLayer* canvas);
    void _create_event_banner(engine::CanvasLayer* canvas);
    void _create_goal_card(engine::CanvasLayer* canvas);
    void _create_facility_panel(engine::CanvasLayer* canvas);
    void _create_npc_arrival_bubble(engine::CanvasLayer* canvas);
    void _create_placement_feedback(engine::CanvasLayer* canvas);
    void _create_ecology_project_panel(engine::CanvasLayer* canvas);
    void _create_fish_guide_panel(engine::CanvasLayer* canvas);
    void _create_fish_discovery_overlay(engine::CanvasLayer* canvas);
    void _create_milestone_panel(engine::CanvasLayer* canvas);
    void _create_watershed_panel(engine::CanvasLayer* canvas);
    void _apply_major_panel_styles();
    void _apply_facility_project_card_styles();
    // Shows the debug button, in a debug build only; false when refused.
    bool _set_gm_button_visible(bool visible);

    void _refresh_hud();
    // The model's changes ask for this; the refresh then runs once a frame, just before the repaint, however
    // many came and whichever stage of the frame they came from.
    void _queue_hud_refresh();
    void _refresh_rod_upgrade_button(engine::Button* button, std::string_view label_text, int level, std::int64_t cost);
    void _refresh_geothermal_icons();
    // Cuts the price out of the row's text onto its badge; nothing for a row without a badge.
    void _refresh_facility_purchase_visual(engine::Button* row);
    void _refresh_all_facility_purchase_visuals();
    // Presses the badge's row as a click on the row would; answers the sound the press asked for (empty when
    // the press spent nothing).
    std::string_view _on_facility_price_button_pressed(engine::Button* row);
    void _refresh_event_hud();
    void _refresh_milestone_hud();
    void _refresh_fish_guide();
    void _refresh_watershed_map();
    void _refresh_upgrade_comparisons();
    void _refresh_watershed_map_detail(std::string_view watershed_id);
    void _start_next_automatic_event();
    void _on_fishing_order_claim_pressed();
    void _cancel_fish_discovery_animations();
    void _advance_catch_feed(double delta);
    void _clear_catch_feed();

    // The facility panel: focus, rows and handlers.
    void _set_facility_focus(std::string_view category);
    void _refresh_hatchery_status_label();
    void _on_inlet_button_pressed();
    void _on_add_hatchery_button_pressed();
    void _on_hatchery_speed_button_pressed();
    void _on_hatchery_quality_button_pressed();
    void _on_hand_net_size_button_pressed();
    void _on_hand_net_button_pressed();
    void _on_auto_hand_net_button_pressed();
    void _on_fish_king_lure_button_pressed();
    void _on_net_button_pressed();
    void _on_add_net_button_pressed();
    void _on_net_maintenance_button_pressed();
    void _on_basket_bait_button_pressed();
    void _on_rod_button_pressed();
    void _on_rod_count_button_pressed();
    void _on_rod_speed_button_pressed();
    void _on_rod_quality_button_pressed();
    void _on_wheel_transport_button_pressed();
    void _on_ice_add_hole_button_pressed();
    void _on_ice_bait_button_pressed();
    void _on_ice_net_button_pressed();
    void _on_ice_pull_button_pressed();
    void _on_ice_auto_button_pressed();
    // action: "purchase_rod", "upgrade_rod_count", "upgrade_rod_speed", "upgrade_rod_quality", and for the
    // waterwheel also "upgrade_waterwheel_transport". True when the model acted.
    bool _run_waterwheel_upgrade(std::string_view action);
    bool _run_geothermal_upgrade(std::string_view action);

    // The handlers the HUD wires whose panels and modes other parts of the game bring.
    void _on_gm_coins_button_pressed();
    void _on_watershed_button_pressed();
    void _on_event_action_button_pressed();
    void _toggle_event_details();
    void _on_milestone_claim_button_pressed();
    void _on_reset_button_pressed();
    void _on_guide_button_pressed();
    void _request_panel_max_ad();

    engine::CanvasLayer* hud_canvas = nullptr;

    engine::Control* top_status_panel = nullptr;
    engine::Label* top_coins_label = nullptr;
    engine::Label* top_ecology_label = nullptr;
    engine::Label* top_phase_label = nullptr;
    engine::Label* top_fish_label = nullptr;
    engine::Button* menu_button = nullptr;
    // The same button as watershed_button.
    engine::Button* map_button = nullptr;
    engine::Button* watershed_button = nullptr;
    engine::Button* gm_coins_button = nullptr;

    engine::Control* catch_feed = nullptr;
    engine::Control* header_panel = nullptr;
    engine::Button* event_action_button = nullptr;
    engine::Control* event_banner = nullptr;
    engine::Button* event_summary_button = nullptr;
    engine::Label* event_detail_label = nullptr;

    engine::Control* side_panel = nullptr;
    engine::Button* side_toggle_button = nullptr;
    engine::Label* side_collapsed_summary_label = nullptr;
    engine::ScrollContainer* side_scroll = nullptr;
    engine::Control* side_content_column = nullptr;
    engine::Label* milestone_counter_label = nullptr;
    engine::Label* task_progress_label = nullptr;
    engine::Label* coins_label = nullptr;
    engine::Label* stats_label = nullptr;
    engine::Label* ecology_label = nullptr;
    engine::Label* milestone_status_label = nullptr;
    engine::ProgressBar* task_progress = nullptr;
    engine::Button* milestone_hud_claim_button = nullptr;
    engine::Button* reset_button = nullptr;

    engine::PanelContainer* message_panel = nullptr;
    engine::Label* message_label = nullptr;
    engine::Label* weather_status_label = nullptr;
    // The weather whose text the label holds (null for an id outside the table), valid once written.
    const WeatherDefinition* weather_status_definition = nullptr;
    bool weather_status_written = false;
    engine::Label* activity_note_label = nullptr;

    engine::Control* upgrade_panel = nullptr;
    engine::Label* upgrade_title_label = nullptr;
    engine::Label* upgrade_status_label = nullptr;
    engine::Label* facility_tip_label = nullptr;
    engine::Button* inlet_button = nullptr;
    engine::Button* add_hatchery_button = nullptr;
    engine::Button* hatchery_speed_button = nullptr;
    engine::Button* hatchery_quality_button = nullptr;
    engine::Button* hand_net_size_button = nullptr;
    engine::Button* hand_net_button = nullptr;
    engine::Button* auto_hand_net_button = nullptr;
    engine::Button* fish_king_lure_button = nullptr;
    engine::Button* net_button = nullptr;
    engine::Button* add_net_button = nullptr;
    engine::Button* net_maintenance_button = nullptr;
    engine::Button* basket_bait_button = nullptr;
    engine::Button* rod_button = nullptr;
    engine::Button* rod_count_button = nullptr;
    engine::Button* rod_speed_button = nullptr;
    engine::Button* rod_quality_button = nullptr;
    engine::Button* wheel_transport_button = nullptr;
    engine::Button* guide_button = nullptr;
    engine::Button* ice_add_hole_button = nullptr;
    engine::Button* ice_bait_button = nullptr;
    engine::Button* ice_net_button = nullptr;
    engine::Button* ice_pull_button = nullptr;
    engine::Button* ice_auto_button = nullptr;
    engine::Control* rod_slot = nullptr;
    engine::Control* rod_upgrade_row = nullptr;
    engine::Button* relocate_button = nullptr;
    // Stays null on Windows, Linux and macOS, which have no rewarded ads.
    engine::Button* panel_max_ad_button = nullptr;
    engine::Button* facility_close_button = nullptr;
    // In FACILITY_ROWS order.
    std::array<FacilityRowState, FACILITY_ROW_COUNT> facility_row_states;

    engine::Button* ecology_npc_button = nullptr;
    engine::Button* statistics_npc_button = nullptr;
    engine::Control* npc_hover_panel = nullptr;
    engine::Label* npc_hover_label = nullptr;
    engine::Control* npc_arrival_bubble = nullptr;
    engine::Label* npc_arrival_name_label = nullptr;
    engine::Label* npc_arrival_text_label = nullptr;
    engine::Label* npc_arrival_hint_label = nullptr;

    engine::Control* statistics_panel = nullptr;
    engine::Label* statistics_order_label = nullptr;
    engine::Button* statistics_order_claim_button = nullptr;
    engine::Label* statistics_detail_label = nullptr;
    // Built with the rest of the HUD; null until then, and every caller skips what is not there.
    engine::Control* statistics_records = nullptr;
    engine::Control* journey_result = nullptr;
    engine::Control* ecology_project_panel = nullptr;
    engine::Control* fish_guide_panel = nullptr;
    engine::Control* milestone_panel = nullptr;
    engine::Control* watershed_panel = nullptr;

    std::string facility_focus;
    bool hud_refresh_pending = false;
    // How often the HUD has been rewritten; the refresh is costly, so tests and benches watch it.
    std::uint64_t hud_refresh_count = 0;
    // Runs the queued refresh at the frame's repaint; removed with the scene.
    RepaintHook hud_refresh_hook;
    // The two badge pictures, loaded once so a refresh never looks a path up.
    std::shared_ptr<const engine::Texture> price_coin_icon;
    std::shared_ptr<const engine::Texture> price_lock_icon;
    // Scratch for the HUD's short texts, kept so a warm refresh allocates nothing.
    std::string hud_text_scratch;
    // The last arming of the hidden reset button, in milliseconds of the scene's clock; 0 when unarmed.
    std::int64_t reset_armed_at_msec = 0;

    // ==== HUD panels: events, panel flow, goal card and map ==================================================
    // Spread over game/hud/: river_game_event_banner.cpp starts the automatic river events and keeps the event
    // banner; river_game_panel_flow.cpp opens and closes the gameplay panels, claims milestones and orders and
    // travels between watersheds; river_game_goal_card.cpp fills the goal card and the milestone guide;
    // river_game_watershed_map.cpp builds and refreshes the watershed map.
    static constexpr double EVENT_BANNER_WIDTH = 230.0;
    // The banner's lower edge stays this far above the bottom of the screen, clear of the bottom buttons.
    static constexpr double EVENT_BANNER_BOTTOM_GAP = 110.0;
    // The room left under the banner's open description.
    static constexpr double EVENT_DETAIL_GAP = 6.0;
    // A travelled-to river opens on this stretch of water.
    static constexpr double WATERSHED_ARRIVAL_CAMERA_PROGRESS = 0.46;
    // The first fish of a new watershed arrive this much sooner than a full spawn interval.
    static constexpr double WATERSHED_ARRIVAL_SPAWN_LEAD = 0.4;
    static constexpr engine::Vector2 WATERSHED_MAP_NODE_SIZE = {158.0, 66.0};
    static constexpr std::string_view WATERSHED_MAP_PICTURE_PATH =
            "assets/generated/world_map/five_basins_parchment_simple.png";

    // Where each watershed's node stands on the map, as fractions of the map area, in chapter order.
    struct WatershedMapNodePosition {
        std::string_view watershed_id;
        engine::Vector2 center;
    };
    static constexpr std::array<WatershedMapNodePosition, RiverGameModel::WATERSHED_CATALOG_SIZE>
            watershed_map_node_positions = {{
                    {RiverGameModel::WATERSHED_VALLEY_STREAM, {0.12, 0.39}},
                    {RiverGameModel::WATERSHED_FOREST_BEND, {0.3, 0.66}},
                    {RiverGameModel::WATERSHED_SNOW_SOURCE, {0.5, 0.28}},
                    {RiverGameModel::WATERSHED_STONE_GORGE, {0.69, 0.61}},
                    {RiverGameModel::WATERSHED_WETLAND_REACH, {0.89, 0.4}},
            }};

    // One node of the map with the labels the refresh writes and the look it was last given.
    struct WatershedMapNode {
        std::string_view watershed_id;
        engine::Button* button = nullptr;
        engine::Label* title_label = nullptr;
        engine::Label* status_label = nullptr;
        engine::Label* income_label = nullptr;
        // 0 locked, 1 open, 2 or 3 current (3 when also open); -1 before the first refresh.
        int watershed_style_key = -1;
    };

    // What the event banner last showed; equal keys mean nothing on it would change.
    struct EventHudKey {
        std::string watershed_id;
        std::string event_id;
        bool active = false;
        // The remaining time written with no decimals, as the banner's cache compares it.
        std::string remaining;
        bool valid = false;
    };

    // Automatic river events and the event banner.
    std::string _next_available_event_id() const;
    // True when the model started the event.
    bool _start_event_with_target(std::string_view event_id, double duration_seconds);
    void _place_event_banner();

    // Panel flow: every opener hides the other gameplay panels through this, `keep` excepted.
    void _hide_gameplay_panels_except(const engine::Control* keep);
    void _on_watershed_select_button_pressed(std::string_view watershed_id);
    // The hidden status line keeps every handler's outcome for the record.
    void _write_status_text(std::string_view text);

    // The watershed map.
    // A node's state: the current watershed's node is never pressed; another is pressed only when it is
    // open, unlocked and built both; the style key is 2 for the current one plus 1 when it is open.
    struct WatershedMapNodeState {
        bool enabled = false;
        int style_key = 0;
    };
    static WatershedMapNodeState _watershed_map_node_state(bool current, bool unlocked, bool implemented);
    WatershedMapNodeState _watershed_map_node_state(std::string_view watershed_id) const;
    void _apply_watershed_map_node_style(WatershedMapNode& node, std::string_view watershed_id);
    WatershedMapNode* _watershed_map_node(std::string_view watershed_id);

    bool event_details_expanded = false;
    std::string event_presented_id;
    // A little room under the open description, so that its last line stays clear of the banner's edge.
    engine::Control* event_detail_gap = nullptr;
    EventHudKey _event_hud_key;

    engine::Label* milestone_detail_label = nullptr;
    engine::Button* milestone_claim_button = nullptr;
    engine::Button* milestone_action_button = nullptr;
    // The goal card's claim button when nothing can be claimed; made at the first refresh and kept.
    std::shared_ptr<engine::StyleBoxFlat> milestone_claim_disabled_style;

    engine::Control* watershed_map_canvas = nullptr;
    engine::Label* watershed_detail_label = nullptr;
    class WatershedRoutes* watershed_routes = nullptr;
    // Watershed id to its node button, in catalog order.
    std::map<std::string, engine::Button*, std::less<>> watershed_select_buttons;
    std::array<WatershedMapNode, RiverGameModel::WATERSHED_CATALOG_SIZE> watershed_map_nodes{};

    // ==== HUD panels: research, fish guide and discovery ===================================================
    // river_game_research_panel.cpp: the researcher's rows and their price badges, and the researcher's
    // opener; river_game_fish_guide.cpp: the guide's 38 cards; river_game_fish_discovery.cpp: the card that
    // announces a new species and flies into the menu button.
    static constexpr std::size_t RESEARCH_PROJECT_COUNT = 5;
    // The row order of the research panel after the cleanup row; rows are only ever shown or hidden.
    static constexpr std::array<std::string_view, RESEARCH_PROJECT_COUNT> RESEARCH_PROJECT_IDS = {
            RiverGameModel::PROJECT_REED_BUFFER, RiverGameModel::PROJECT_SPAWNING_BED,
            RiverGameModel::PROJECT_FISH_PASS, RiverGameModel::PROJECT_FOREST_SHELTER,
            RiverGameModel::PROJECT_STONE_ANCHOR};
    // The name by which the badge refresh and the interface-scale pass find a research row's badge.
    static constexpr std::string_view RESEARCH_BADGE_NAME = "PriceBadge";
    static constexpr std::string_view RESEARCH_ICON_NAME = "ResearchIcon";
    static constexpr double RESEARCH_ROW_MIN_HEIGHT = 66.0;
    static constexpr std::string_view FISH_CROWN_PATH = "assets/ui/fish_crown.svg";
    static constexpr int FISH_GUIDE_Z = 180;
    static constexpr int FISH_DISCOVERY_Z = 170;
    static constexpr double FISH_DISCOVERY_REVEAL_DURATION = 0.34;
    static constexpr double FISH_DISCOVERY_HOLD_DURATION = 1.35;
    static constexpr double FISH_DISCOVERY_FLY_DURATION = 0.58;
    // Where the card starts, and the centre it turns and shrinks about, at the 1280 x 720 reference size.
    static constexpr engine::Vector2 FISH_DISCOVERY_CARD_POSITION = {370.0, 178.0};
    static constexpr engine::Vector2 FISH_DISCOVERY_CARD_SIZE = {540.0, 356.0};
    static constexpr engine::Vector2 FISH_DISCOVERY_STAGE_SIZE = {496.0, 176.0};

    struct EcologyProjectRow {
        std::string_view project_id;
        engine::Button* button = nullptr;
    };
    // The five figures a guide card was last drawn from.
    struct FishGuideRenderKey {
        bool discovered = false;
        double fish_king_weight = 0.0;
        double best_weight = 0.0;
        std::int64_t catch_count = 0;
        std::int64_t rare_count = 0;
        bool operator==(const FishGuideRenderKey&) const = default;
    };
    struct FishGuideCardRecord {
        engine::PanelContainer* card = nullptr;
        engine::TextureRect* crown = nullptr;
        FishCardGlow* glow = nullptr;
        engine::TextureRect* portrait = nullptr;
        engine::Label* name = nullptr;
        engine::Label* price = nullptr;
        engine::Label* count = nullptr;
        const FishTypeRecord* definition = nullptr;
        // Absent until the first refresh draws the card.
        std::optional<FishGuideRenderKey> render_key;
    };

    static std::string _research_project_icon_path(std::string_view project_id);
    // Turns a row button into a card row: pointer off, clipping on, the icon and the price badge. A row
    // passed again keeps what it has.
    void _attach_research_button_visual(engine::Button* row, std::string_view icon_path);
    void _refresh_research_price_badge(engine::Button* row, std::int64_t cost);
    // Fires the row as a click on it would; answers the sound the press asked for (empty when it spent
    // nothing).
    std::string_view _on_research_price_button_pressed(engine::Button* row);
    void _on_cleanup_button_pressed();
    void _refresh_research_rows();
    // The rows' card look; run by the HUD's styling pass after the standard button style.
    void _apply_research_card_styles();
    // Null for an id without a row.
    engine::Button* _ecology_project_button(std::string_view project_id) const;

    void _create_fish_guide_card(const FishTypeRecord& fish);
    static std::shared_ptr<engine::StyleBoxFlat> _fish_catalog_style(bool crowned);
    // Null for an id without a card.
    FishGuideCardRecord* _fish_guide_card(std::string_view fish_id);

    // An empty record for an id outside the catalog.
    static FishTypeRecord _fish_definition_by_id(std::string_view fish_id);
    void _start_next_fish_discovery_animation();
    static engine::Vector2 _fish_discovery_target_position() { return {58.0, 678.0}; }
    void _complete_fish_discovery_animation();
    void _draw_fish_discovery_glow(engine::Canvas& canvas);

    engine::Button* cleanup_button = nullptr;
    // In row order.
    std::vector<EcologyProjectRow> ecology_project_buttons;
    engine::Label* ecology_summary_label = nullptr;

    engine::Label* fish_guide_detail_label = nullptr;
    TouchFishScroll* fish_guide_scroll = nullptr;
    engine::GridContainer* fish_guide_grid = nullptr;
    // In catalog order, which is the order the refresh walks.
    std::vector<FishGuideCardRecord> fish_guide_cards;

    engine::Control* fish_discovery_overlay = nullptr;
    engine::ColorRect* fish_discovery_backdrop = nullptr;
    engine::Control* fish_discovery_card = nullptr;
    engine::Label* fish_discovery_badge_label = nullptr;
    engine::Label* fish_discovery_name_label = nullptr;
    engine::Label* fish_discovery_info_label = nullptr;
    engine::Label* fish_discovery_hint_label = nullptr;
    engine::Control* fish_discovery_glow = nullptr;
    engine::TextureRect* fish_discovery_portrait = nullptr;
    // First in, first out.
    std::deque<FishTypeRecord> fish_discovery_queue;
    bool fish_discovery_active = false;
    std::shared_ptr<engine::Tween> fish_discovery_tween;
    // ==== HUD: upgrade comparisons, catch feed and statistics =============================================
    // game/hud/river_game_upgrade_comparisons.cpp writes every upgrade row as what its next step changes and
    // carries out the milestone guide's recommendation; river_game_catch_feed.cpp reports the hand net's
    // catches on the feed; river_game_statistics.cpp keeps the accountant's record tiles.
    static constexpr std::string_view UPGRADE_COMPARISON_NAME = "UpgradeComparison";
    static constexpr int FACILITY_COMPARISON_FONT_SIZE = 18;
    static constexpr int RESEARCH_COMPARISON_FONT_SIZE = 16;
    // The label leaves the row's icon on the left and its price badge on the right uncovered.
    static constexpr double FACILITY_COMPARISON_LEFT_INSET = 64.0;
    static constexpr double RESEARCH_COMPARISON_LEFT_INSET = 76.0;
    static constexpr double COMPARISON_RIGHT_INSET = 140.0;
    static constexpr std::string_view COMPARISON_ARROW = " → ";
    static constexpr std::string_view CATCH_RATE_NOTE =
            "捕获率以普通五阶鱼为例；拦网按未堵塞计算，特殊鱼可能更难捕获。";

    // The after text as the row shows it behind the arrow: a unit word both texts begin with ("鱼流 12/分")
    // is said once, before the arrow.
    static std::string_view _shortened_comparison_after(std::string_view before, std::string_view after);
    // The lines under a research row's name, one per part of the next level's effect text.
    static std::string _research_comparison_lines(std::string_view before, std::string_view after);
    // Created on first use; every call puts the facility font size back.
    engine::Label* _upgrade_comparison_label(engine::Button* button);
    // True while the row's comparison label stands in for the row's own caption (its row shown, the panel open).
    bool _upgrade_comparison_covers(const engine::Button* row) const;
    void _refresh_facility_comparison(engine::Button* row, std::string_view key);
    // The research panel's part of the comparisons: it hands each of its rows to the two below. Nothing
    // happens while the panel is closed.
    void _refresh_research_comparisons();
    void _refresh_research_cleanup_caption(engine::Button* cleanup_row);
    void _refresh_research_project_comparison(engine::Button* row, std::string_view project_id);
    void _on_guidance_action_pressed();

    void _create_catch_feed(engine::CanvasLayer& canvas);
    void _create_statistics_records(engine::Node& column);
    void _refresh_statistics_records();

    PlayerGuidance player_guidance;
    // The guide's recommendation and the goal card's task, rewritten in place on every refresh.
    GuidanceGoalRecord guidance_goal_scratch;
    std::string guidance_task_scratch;
    // The same node as catch_feed; null until the HUD is built.
    RiverCatchFeed* catch_feed_widget = nullptr;
    // The same node as statistics_records; null until the statistics panel is built.
    AccountantRecords* statistics_records_widget = nullptr;
    // Scratch for the comparison texts, kept so that a refresh whose words did not change allocates little.
    std::string comparison_text_scratch;
    std::string comparison_tooltip_scratch;

    // ==== Menu glue =======================================================================================
    void _create_start_menu();
    void _refresh_start_menu_snapshot(bool game_running = false);
    void _open_game_menu();
    void _resume_game_from_menu();
    void _open_fish_guide_from_menu();
    void _on_close_fish_guide_panel_pressed();
    void _on_menu_settings_changed(const SettingsRecord& settings);
    bool _start_menu_visible() const;
    // The note telling the player that applied settings could not be stored, with the store's reason.
    static std::string settings_save_failed_note(std::string_view reason);
    // At once while the river is in view; otherwise kept for the moment play shows again.
    void _show_activity_note_over_river(std::string_view text);

    engine::CanvasLayer* menu_layer = nullptr;
    // Stays null until the title and pause menu exists; every caller skips it then.
    RiverGameStartMenu* start_menu = nullptr;
    bool fish_guide_return_to_menu = false;

    // ==== Platform glue ===================================================================================
    // True while play is allowed; also takes in the gate's pending login results.
    virtual bool _poll_access_gate();
    // A gate exists and denies play.
    virtual bool _access_denied() const;
    void _on_access_changed(bool allowed);
    void _create_rewarded_ads();
    // True while a rewarded-ad request is pending.
    virtual bool _poll_rewarded_ads();
    virtual bool _rewarded_ad_pending() const;
    bool _ad_consent_dialog_visible() const;
    void _cancel_ad_consent_dialog();
    void _refresh_weather_status();
    void _play_sfx(std::string_view key);

    // Rewarded ads: "flow" doubles the watershed's fish flow until a new game, "max" takes every upgrade of
    // the open facility panel to its top for free. The player agrees in the consent dialog before the
    // plug-in hears of a request.
    static constexpr int MAX_AD_EVENTS_PER_POLL = 32;
    static constexpr int MAX_PANEL_GRANT_STEPS = 32;
    // The shield's layer: above the HUD and the world, below the consent dialog.
    static constexpr int REWARDED_AD_SHIELD_LAYER = 89;

    void _request_rewarded_ad(std::string_view kind = RewardedAdSession::KIND_FLOW);
    void _on_ad_consent_decided(const std::string& id, bool accepted, bool personalized);
    // The upgrade rows the "max" reward walks for a facility panel, in order; none for any other focus.
    std::span<const std::string_view> _panel_ad_keys(std::string_view focus) const;
    // The key's row as it applies now (hiring the maintenance crew until it is hired); null for no row.
    const UpgradeActionRow* _panel_ad_spec(std::string_view key) const;
    bool _panel_has_upgrades(std::string_view focus) const;
    // The first free spot for a new net or ice hole along the river; none when no spot is free.
    std::optional<engine::Vector2> _ad_placement(std::string_view key) const;
    // The "max" reward: every step of the panel, paid for by the ad. True when anything was granted.
    bool _grant_panel_max(std::string_view focus);
    void _refresh_rewarded_ad_buttons(bool busy);
    void _hold_sound_for_ad(bool held);
    // Whether this run may show rewarded ads at all: on a phone, or in the phone edition run on a desktop
    // (with its stand-in plug-in). Desktop and PC store editions never do, whatever plug-in is handed in.
    bool _edition_offers_rewarded_ads() const;
    // Seconds of the scene's clock since the last ad poll, at most a long frame's worth, so time spent in
    // the background or behind the gate never counts as the plug-in's silence.
    double _take_rewarded_ad_poll_interval();

    // The platform's rewarded-ad plug-in, handed in before the scene enters the tree; start-up drops it where
    // the edition has no rewarded ads.
    std::shared_ptr<TapAdBridge> rewarded_ad_bridge;
    // The flow ad button on the HUD layer; made only with a plug-in.
    engine::Button* rewarded_ad_button = nullptr;
    RewardedAdSession rewarded_ad_session;
    // Made with the first request and kept.
    AdConsentDialog* ad_consent_dialog = nullptr;
    // Covers the whole screen while a request is pending, so no tap reaches the HUD meanwhile.
    engine::CanvasLayer* rewarded_ad_shield = nullptr;
    std::int64_t rewarded_ad_polled_msec = -1;

protected:
    void ready() override;
    void process(double delta) override;
    void notification(engine::Notification what) override;
    void draw(engine::Canvas& canvas) override;
    void input(const engine::InputEvent& event) override;
    void unhandled_input(const engine::InputEvent& event) override;
};
