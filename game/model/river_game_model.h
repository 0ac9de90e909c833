#pragma once

// The whole state of one game and every rule of it: prices, chances, intervals, unlocks, rewards and
// records. It is a plain value with no clock and no random source: callers pass elapsed time and rolls in,
// and read chances back. Copying it copies all state and no listener, so previews can act on a copy.
//
// The current watershed's working set is the WatershedLocalState base; the whole-game fields are members.
// Sections, in the order of the source files that define them:
//   Catalog and collection      river_game_model_catalog.cpp
//   Watersheds and campaign     river_game_model_watersheds.cpp
//   Catch records and fish flow river_game_model_catch.cpp
//   Hand net, nets and rods     river_game_model_tools.cpp
//   Inlet, hatcheries, orders, ecology, events, milestones: the sections further down, each in its own files
//   Per-watershed state, record and moves  river_game_model_local_state.cpp, river_game_model_record.cpp

#include "engine/core/signal.h"
#include "engine/core/vector2.h"
#include "game/model/bank_character_definition.h"
#include "game/model/ecology_project_definition.h"
#include "game/model/fish_type_record.h"
#include "game/model/fishing_order_definition.h"
#include "game/model/milestone_definition.h"
#include "game/model/river_event_definition.h"
#include "game/model/stored_fish_record.h"
#include "game/model/watershed_definition.h"
#include "game/model/watershed_local_state.h"
#include "game/model/watershed_progress_records.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ModelSaveRecord;

class RiverGameModel : public WatershedLocalState {
public:
    // The model's only signal; every state change of an operation ends with one emission.
    engine::Signal<> changed;

    // ---- Limits ----
    static constexpr int MAX_INLET_LEVEL = 6;
    static constexpr int MAX_CAPTURE_LEVEL = 5;
    static constexpr int MAX_TOOL_LEVEL = MAX_CAPTURE_LEVEL;
    static constexpr int MAX_NET_COUNT = 6;
    static constexpr int MAX_HATCHERY_COUNT = 6;
    static constexpr int MAX_HATCHERY_LEVEL = 5;
    static constexpr int MAX_ICE_HOLE_COUNT = 6;
    static constexpr int MAX_ICE_UPGRADE_LEVEL = 5;
    static constexpr int MAX_AUTO_HAND_NET_LEVEL = 5;
    static constexpr int MAX_FISH_KING_LURE_LEVEL = 5;
    static constexpr int MAX_ROD_COUNT = 4;
    static constexpr int MAX_MANAGER_LEVEL = 5;
    static constexpr int MAX_NET_MAINTENANCE_LEVEL = MAX_MANAGER_LEVEL;
    static constexpr double INITIAL_ECOLOGY_VALUE = 30.0;

    // ---- Watershed ids, in chapter order ----
    static constexpr std::string_view WATERSHED_VALLEY_STREAM = "valley_stream";
    static constexpr std::string_view WATERSHED_FOREST_BEND = "forest_bend";
    static constexpr std::string_view WATERSHED_SNOW_SOURCE = "snow_source";
    static constexpr std::string_view WATERSHED_STONE_GORGE = "stone_gorge";
    static constexpr std::string_view WATERSHED_WETLAND_REACH = "wetland_reach";

    // ---- Catalogs ----
    static constexpr std::size_t FISH_CATALOG_SIZE = 38;
    static constexpr std::size_t WATERSHED_CATALOG_SIZE = 5;
    static constexpr std::size_t MAX_WATERSHED_FISH = 9;

    struct WatershedFishIds {
        std::string_view watershed_id;
        std::array<std::string_view, MAX_WATERSHED_FISH> fish_ids{};
        std::size_t count = 0;

        constexpr std::span<const std::string_view> ids() const { return {fish_ids.data(), count}; }
    };

    static const std::array<FishTypeRecord, FISH_CATALOG_SIZE> FISH_CATALOG;
    static const std::array<WatershedDefinition, WATERSHED_CATALOG_SIZE> WATERSHED_CATALOG;
    static const std::array<WatershedFishIds, WATERSHED_CATALOG_SIZE> WATERSHED_FISH_IDS;

    // ---- State of the whole game (the current watershed's fields come from WatershedLocalState) ----
    std::int64_t coins = 0;
    std::int64_t total_caught = 0;
    std::int64_t rare_caught = 0;
    std::int64_t fish_spawned = 0;
    std::int64_t capture_failures = 0;
    std::int64_t fish_escaped_downstream = 0;
    std::int64_t debris_escaped_downstream = 0;
    std::int64_t hand_net_catches = 0;
    std::int64_t hand_net_income = 0;
    std::int64_t net_catches = 0;
    std::int64_t net_income = 0;
    std::int64_t rod_catches = 0;
    std::int64_t rod_income = 0;
    std::map<std::string, std::int64_t> fish_catches_by_id;
    std::map<std::string, std::int64_t> rare_fish_catches_by_id;
    std::map<std::string, double> fish_best_weights_by_id;
    std::map<std::string, double> fish_king_weights_by_id;
    std::vector<std::string> discovered_fish_ids;
    std::string current_watershed_id = "valley_stream";
    std::map<std::string, WatershedLocalState> watershed_states;
    std::int64_t total_background_income = 0;
    double background_income_remainder = 0.0;
    std::map<std::string, bool> ad_boost_watersheds;
    std::string last_ad_reward_id;
    int forest_basket_bait_level = 1;
    std::vector<std::vector<StoredFishRecord>> forest_basket_stock;
    int gorge_transport_level = 0;
    std::vector<StoredFishRecord> gorge_wheel_stock;
    // Development switch copied in by the scene; never saved, loaded or reset.
    bool test_unlock_all_watersheds = false;

    // ---- Catalog and collection ----
    // The lists point into FISH_CATALOG and stay valid for the whole program.
    static std::span<const FishTypeRecord* const> watershed_fish_types_of(std::string_view watershed_id);
    std::span<const FishTypeRecord* const> watershed_fish_types(std::string_view watershed_id = {}) const;
    std::span<const FishTypeRecord* const> unlocked_fish_types() const;
    static const FishTypeRecord* find_fish_type(std::string_view fish_id);
    static std::string fish_id_from_name(std::string_view fish_name);
    static bool _is_known_fish_id(std::string_view fish_id);
    std::int64_t fish_catch_count(const std::string& fish_id) const;
    std::int64_t fish_rare_count(const std::string& fish_id) const;
    double fish_best_weight(const std::string& fish_id) const;
    double fish_king_weight(const std::string& fish_id) const;
    bool is_fish_discovered(std::string_view fish_id) const;
    int fish_discovered_count() const;
    int fish_discovered_count_for_watershed(std::string_view watershed_id = {}) const;
    // Best and fish-king weights are kept to 0.01 kg, and stop far above any fish.
    static constexpr double WEIGHT_RECORD_STEP_KG = 0.01;
    static constexpr double MAX_RECORDED_WEIGHT_KG = 1.0e6;
    // What a specimen of ordinary size weighs, the river's own rule for every fish of the type.
    static double fish_base_weight(const FishTypeRecord& fish);
    // To the nearest 0.01 kg, halves away from zero, at most MAX_RECORDED_WEIGHT_KG; catches and loads alike.
    static double weight_to_hundredths(double kilograms);

    // ---- Watersheds and campaign ----
    static constexpr double BACKGROUND_INCOME_EFFICIENCY = 3.5;
    static constexpr double BACKGROUND_INCOME_TICK = 10.0;
    static constexpr std::array<std::int64_t, 4> DRIFT_TREASURE_BASE_REWARDS = {70, 160, 380, 900};

    static const WatershedDefinition& watershed_definition(std::string_view watershed_id);
    const WatershedDefinition& current_watershed_definition() const;
    static bool watershed_is_implemented(std::string_view watershed_id);
    bool watershed_is_unlocked(std::string_view watershed_id) const;
    int watershed_milestone_index(std::string_view watershed_id) const;
    bool watershed_boss_is_defeated(std::string_view watershed_id) const;
    bool switch_watershed(std::string_view watershed_id);
    std::string watershed_journey_status(std::string_view watershed_id) const;

    bool boss_can_spawn() const;
    std::int64_t record_boss_defeated(std::int64_t reward);
    // The same booking for a watershed that may no longer be the current one: a boss beaten in the frame the
    // player leaves its watershed still counts there. 0 for a watershed never visited or already beaten.
    std::int64_t record_boss_defeated_in(std::string_view watershed_id, std::int64_t reward);

    double watershed_cost_multiplier(std::string_view watershed_id = {}) const;
    double watershed_fish_value_multiplier(std::string_view watershed_id = {}) const;
    double watershed_reward_multiplier(std::string_view watershed_id = {}) const;
    std::int64_t scaled_watershed_cost(std::int64_t base_cost) const;
    std::int64_t scaled_fish_value(std::int64_t base_value) const;
    std::int64_t drift_treasure_reward(int tier = 1) const;
    std::int64_t claim_drift_treasure(int tier = 1);
    double watershed_width_multiplier() const;
    double watershed_fish_speed_multiplier() const;
    double watershed_debris_speed_multiplier() const;
    double watershed_debris_interval_multiplier() const;
    double watershed_blockage_multiplier() const;
    const std::string& watershed_water_tint() const;

    WatershedCompletionBreakdown watershed_completion_breakdown(std::string_view watershed_id) const;
    double watershed_completion(std::string_view watershed_id) const;
    WatershedCollectionProgress watershed_collection_progress(std::string_view watershed_id) const;
    double watershed_collection_income_multiplier(std::string_view watershed_id) const;
    double watershed_background_income_rate(std::string_view watershed_id) const;
    double total_background_income_rate() const;
    std::int64_t advance_background_income(double delta);

    // ---- Catch records and fish flow ----
    static constexpr std::array<double, 6> INLET_SPAWN_INTERVALS = {2.5, 2.1, 1.7, 1.35, 2.1, 2.4};
    static constexpr std::array<int, 6> INLET_SPAWN_BATCHES = {1, 1, 1, 1, 2, 3};
    static constexpr std::array<double, 5> FISH_TIER_SPAWN_WEIGHTS = {1.0, 0.38, 0.16, 0.08, 0.04};
    static constexpr double FINAL_INLET_TIER_WEIGHT_BONUS = 0.22;
    static constexpr double FISH_PASS_WEIGHT_PER_LEVEL = 0.08;
    static constexpr double FOREST_SHADE_TIER_WEIGHT_BONUS = 0.2;
    static constexpr double FOREST_MIST_TIER_WEIGHT_BONUS = 0.12;
    static constexpr double GORGE_FISH_RUN_TIER_WEIGHT_BONUS = 0.16;
    static constexpr double BASE_RARE_CHANCE = 0.05;
    static constexpr double RARE_CHANCE_PER_ECOLOGY = 0.003;
    static constexpr double MAX_RARE_CHANCE = 0.28;
    static constexpr double FOREST_MIST_RARE_BONUS = 0.06;
    static constexpr std::array<double, 6> FISH_KING_LURE_CHANCES = {0.0035, 0.0045, 0.0058, 0.0072, 0.009, 0.012};
    static constexpr double HATCHERY_FISH_KING_CHANCE_PER_LEVEL = 0.0004;
    static constexpr double FISH_KING_SIGHTING_WEIGHT_MULTIPLIER = 4.5;
    static constexpr double FISH_KING_SIGHTING_CHANCE_MULTIPLIER = 4.0;
    static constexpr double FISH_KING_SIGHTING_CHANCE_CAP = 0.036;
    static constexpr std::int64_t FISH_KING_FIRST_REWARD_MIN = 80;
    static constexpr std::int64_t FISH_KING_FIRST_REWARD_VALUE_FACTOR = 20;

    std::int64_t record_catch(std::int64_t value, bool is_rare, std::string_view fish_name = {},
                              double specimen_weight = 0.0, bool is_fish_king = false);
    std::int64_t record_net_catch(std::int64_t value, bool is_rare, std::string_view fish_name = {},
                                  double specimen_weight = 0.0, bool is_fish_king = false);
    std::int64_t record_rod_catch(std::int64_t value, bool is_rare, std::string_view fish_name = {},
                                  double specimen_weight = 0.0, bool is_fish_king = false);
    void record_ice_catch(std::int64_t value, bool is_rare, std::string_view fish_name = {});
    std::int64_t catch_reward_value(std::int64_t value) const;
    void record_fish_spawned();

    double spawn_interval() const;
    int spawn_batch_size() const;
    double estimated_fish_per_minute() const;

    bool has_ad_flow_boost(std::string_view watershed_id = {}) const;
    bool activate_ad_boost(std::string_view reward_id, std::string_view watershed_id = {});
    double ad_fish_flow_multiplier() const;
    void advance_ad_boost(double delta);

    double fish_spawn_weight(int fish_tier) const;
    double event_fish_spawn_weight_multiplier(std::string_view fish_id) const;
    double rare_chance() const;
    double fish_king_spawn_chance(bool from_hatchery = false, std::string_view fish_id = {}) const;
    std::string event_target_fish_name() const;

    // ---- Hand net, nets and rods ----
    static constexpr std::array<double, 5> HAND_NET_ACCURACY = {0.55, 0.65, 0.75, 0.86, 0.95};
    static constexpr std::array<double, 5> ROD_ACCURACY = {0.7, 0.78, 0.86, 0.93, 1.0};
    static constexpr std::array<double, 5> AUTO_HAND_NET_INTERVALS = {7.0, 5.2, 4.0, 3.0, 2.0};
    static constexpr std::array<double, 5> TIER_GAP_CAPTURE_FACTORS = {1.0, 0.72, 0.45, 0.25, 0.1};
    static constexpr double MAX_HAND_NET_CAPTURE_CHANCE = 0.98;
    static constexpr double HAND_NET_BASE_RADIUS = 30.0;
    static constexpr double HAND_NET_RADIUS_PER_LEVEL = 8.0;
    static constexpr double HAND_NET_BOSS_BASE_DAMAGE = 18.0;
    static constexpr double HAND_NET_BOSS_DAMAGE_PER_LEVEL = 5.0;
    static constexpr double HAND_NET_BOSS_CHAPTER_GROWTH = 0.65;
    static constexpr double HAND_NET_DEBRIS_BASE_CHANCE = 0.42;
    static constexpr double HAND_NET_DEBRIS_LEVEL_BONUS = 0.08;
    static constexpr double MAX_HAND_NET_DEBRIS_CHANCE = 0.9;
    static constexpr double HAND_NET_DEBRIS_ECOLOGY_CHANCE = 0.35;
    static constexpr double FOREST_BRANCH_ECOLOGY_CHANCE = 0.65;
    static constexpr double VALLEY_SHALLOW_HAND_NET_MULTIPLIER = 1.18;
    static constexpr double GORGE_EDDY_HAND_NET_MULTIPLIER = 1.15;
    static constexpr double MANUAL_CLEANUP_ECOLOGY_GAIN = 1.0;
    static constexpr double MANUAL_CLEAR_AMOUNT = 50.0;
    static constexpr double BLOCKAGE_PER_TRASH_UNIT = 25.0;
    static constexpr double MANAGER_CLEAR_AMOUNT = 50.0;
    static constexpr double MAX_NET_BLOCKAGE = 100.0;
    static constexpr double BASE_NET_MAINTENANCE_INTERVAL = 14.0;
    static constexpr double BASE_ROD_INTERVAL = 10.0;
    static constexpr double GORGE_WHEEL_SLOWEST_INTERVAL = 5.0;
    static constexpr double GORGE_WHEEL_FASTEST_INTERVAL = 2.0;
    static constexpr std::int64_t HAND_NET_UPGRADE_BASE_COST = 55;
    static constexpr std::int64_t HAND_NET_SIZE_UPGRADE_BASE_COST = 45;
    static constexpr std::int64_t AUTO_HAND_NET_BASE_COST = 220;
    static constexpr std::int64_t FISH_KING_LURE_BASE_COST = 900;
    static constexpr std::int64_t NET_COST = 130;
    static constexpr std::int64_t NET_UPGRADE_BASE_COST = 120;
    static constexpr std::int64_t NET_MAINTENANCE_PURCHASE_COST = 400;
    static constexpr std::int64_t NET_MAINTENANCE_UPGRADE_BASE_COST = 240;
    static constexpr std::int64_t ROD_COST = 70;
    static constexpr std::int64_t ROD_COUNT_UPGRADE_BASE_COST = 70;
    static constexpr std::int64_t ROD_SPEED_UPGRADE_BASE_COST = 75;
    static constexpr std::int64_t ROD_QUALITY_UPGRADE_BASE_COST = 85;
    static constexpr double TOOL_UPGRADE_COST_GROWTH = 1.65;
    static constexpr double AUTO_HAND_NET_COST_GROWTH = 1.58;
    static constexpr double FISH_KING_LURE_COST_GROWTH = 2.0;
    static constexpr double NET_COST_GROWTH = 1.7;
    static constexpr double NET_MAINTENANCE_COST_GROWTH = 1.7;
    static constexpr engine::Vector2 DEFAULT_NET_POSITION = {735.0, 360.0};

    static double fish_tier_capture_chance(int tool_level, int fish_tier);

    std::int64_t hand_net_upgrade_cost() const;
    bool upgrade_hand_net();
    std::int64_t hand_net_size_upgrade_cost() const;
    bool upgrade_hand_net_size();
    std::int64_t auto_hand_net_upgrade_cost() const;
    bool upgrade_auto_hand_net();
    std::int64_t fish_king_lure_upgrade_cost() const;
    bool upgrade_fish_king_lure();
    double hand_net_capture_chance(int fish_tier) const;
    double hand_net_radius() const;
    double auto_hand_net_interval() const;
    double hand_net_boss_damage() const;
    double hand_net_debris_capture_chance() const;
    bool hand_net_debris_capture_succeeds(double roll) const;
    bool hand_net_debris_ecology_succeeds(double roll) const;
    int record_hand_net_debris_catch(bool grants_ecology);

    int net_count() const;
    std::int64_t net_purchase_cost() const;
    bool purchase_net_at(engine::Vector2 point);
    bool purchase_net();
    std::int64_t net_upgrade_cost() const;
    bool upgrade_net();
    double net_capture_chance() const;
    double net_fish_capture_chance(int fish_tier) const;
    double net_blockage_multiplier() const;
    double net_blockage_at(int net_id) const;
    double highest_net_blockage() const;
    void add_net_blockage(int net_id, double amount);
    double net_efficiency(int net_id) const;
    int clear_net_blockage(int net_id);
    double auto_clear_net_blockage(int net_id);

    std::int64_t net_maintenance_purchase_cost() const;
    bool purchase_net_maintenance();
    std::int64_t net_maintenance_upgrade_cost() const;
    bool upgrade_net_maintenance();
    bool net_maintenance_owned() const;
    int net_maintenance_level() const;
    double net_maintenance_interval() const;

    std::int64_t rod_purchase_cost() const;
    bool purchase_rod();
    std::int64_t rod_count_upgrade_cost() const;
    bool upgrade_rod_count();
    std::int64_t rod_speed_upgrade_cost() const;
    bool upgrade_rod_speed();
    std::int64_t rod_quality_upgrade_cost() const;
    bool upgrade_rod_quality();
    double rod_interval() const;
    double rod_fish_capture_chance(int fish_tier) const;

    // ---- Inlet, hatcheries and the watershed's own facilities ----
    static constexpr std::array<std::int64_t, 5> INLET_UPGRADE_COSTS = {160, 280, 550, 1100, 2600};
    static constexpr std::array<std::string_view, 6> INLET_STAGES = {"天然溪口",     "拓宽溪口",     "木制导流口",
                                                                     "石砌生态闸口", "生态鱼道闸口", "洄游生态枢纽"};
    static constexpr std::int64_t HATCHERY_PURCHASE_BASE_COST = 240;
    static constexpr double HATCHERY_PURCHASE_COST_GROWTH = 1.45;
    static constexpr std::int64_t HATCHERY_SPEED_UPGRADE_BASE_COST = 200;
    static constexpr std::int64_t HATCHERY_QUALITY_UPGRADE_BASE_COST = 280;
    static constexpr double HATCHERY_UPGRADE_COST_GROWTH = 1.55;
    static constexpr std::array<double, 5> HATCHERY_SPAWN_INTERVALS = {8.0, 6.0, 4.5, 3.0, 2.0};
    static constexpr double HATCHERY_QUALITY_WEIGHT_PER_LEVEL = 0.28;
    static constexpr std::int64_t ICE_HOLE_BASE_COST = 280;
    static constexpr double ICE_HOLE_COST_GROWTH = 1.38;
    static constexpr std::int64_t ICE_BAIT_BASE_COST = 250;
    static constexpr double ICE_BAIT_COST_GROWTH = 1.58;
    static constexpr std::int64_t ICE_NET_BASE_COST = 340;
    static constexpr double ICE_NET_COST_GROWTH = 1.62;
    static constexpr std::int64_t ICE_AUTO_COST = 1100;
    static constexpr std::array<double, 5> ICE_GATHER_INTERVALS = {8.0, 6.0, 4.5, 3.3, 2.4};
    static constexpr std::array<int, 5> ICE_HOLE_CAPACITIES = {3, 5, 7, 9, 12};
    static constexpr double GEOTHERMAL_BASE_INTERVAL = 10.0;
    static constexpr double GEOTHERMAL_MIN_INTERVAL = 2.0;
    static constexpr double GEOTHERMAL_SPEED_PER_LEVEL = 0.35;
    static constexpr double GEOTHERMAL_VALUE_PER_LEVEL = 0.2;
    static constexpr int BASKET_BASE_CAPACITY = 4;
    static constexpr int BASKET_CAPACITY_PER_NET_LEVEL = 2;
    static constexpr int MAX_FOREST_BASKET_BAIT_LEVEL = 5;
    static constexpr std::int64_t FOREST_BASKET_BAIT_BASE_COST = 90;
    static constexpr double FOREST_BASKET_BAIT_COST_GROWTH = 1.7;
    static constexpr int WATERWHEEL_BASE_CAPACITY = 6;
    static constexpr int WATERWHEEL_CAPACITY_PER_QUALITY = 2;
    static constexpr int MAX_GORGE_TRANSPORT_LEVEL = 5;
    static constexpr std::int64_t GORGE_TRANSPORT_BASE_COST = 250;
    static constexpr double GORGE_TRANSPORT_COST_GROWTH = 1.8;

    std::int64_t inlet_upgrade_cost() const;
    bool upgrade_inlet();
    std::string_view inlet_type_name() const;
    std::string_view next_inlet_type_name() const;

    int hatchery_count() const;
    std::int64_t hatchery_purchase_cost() const;
    bool purchase_hatchery_at(engine::Vector2 position);
    std::int64_t hatchery_speed_upgrade_cost() const;
    bool upgrade_hatchery_speed();
    std::int64_t hatchery_quality_upgrade_cost() const;
    bool upgrade_hatchery_quality();
    double hatchery_spawn_interval() const;
    double hatchery_fish_weight(int fish_tier) const;
    // Local fish that the inlet has unlocked and the hand net has discovered, in watershed order.
    std::vector<const FishTypeRecord*> hatchery_available_fish_types() const;

    bool geothermal_is_available() const;
    double geothermal_interval() const;
    double geothermal_value_multiplier() const;

    bool ice_fishing_is_available() const;
    int ice_hole_count() const;
    std::int64_t ice_hole_purchase_cost() const;
    bool purchase_ice_hole_at(engine::Vector2 position);
    std::int64_t ice_bait_upgrade_cost() const;
    bool upgrade_ice_bait();
    std::int64_t ice_net_upgrade_cost() const;
    bool upgrade_ice_net();
    std::int64_t ice_auto_upgrade_cost() const;
    bool unlock_ice_automation();
    double ice_gather_interval() const;
    int ice_hole_capacity() const;
    int gather_ice_hole_fish();
    int pull_ice_hole(int index);
    int pull_ice_holes();

    bool basket_is_available() const;
    int basket_capacity() const;
    int basket_stock_count(int index) const;
    std::int64_t basket_bait_cost() const;
    bool upgrade_basket_bait();
    bool store_basket_fish(int index, const StoredFishRecord& fish);
    std::vector<StoredFishRecord> take_basket_stock(int index);

    bool waterwheel_is_available() const;
    int waterwheel_capacity() const;
    std::int64_t waterwheel_transport_cost() const;
    bool upgrade_waterwheel_transport();
    bool store_waterwheel_fish(const StoredFishRecord& fish);
    // The oldest fish of the warehouse; nothing when it is empty or the gorge is not being played.
    std::optional<StoredFishRecord> take_waterwheel_fish();

    // ---- Fishing orders ----
    // Pass c through the five orders asks target × (1 + 0.35c) catches and pays reward × (1 + 0.25c).
    const FishingOrderDefinition& current_fishing_order() const;
    int fishing_order_cycle() const;
    std::int64_t fishing_order_target() const;
    std::int64_t fishing_order_reward() const;
    bool fishing_order_is_complete() const;
    std::string fishing_order_progress_text() const;
    std::string_view fishing_order_requirement_text() const;
    std::int64_t claim_fishing_order();
    // Counts one recorded catch; source is "hand_net", "net", "rod" or "ice". The calling record emits.
    void _advance_fishing_order(std::string_view source, bool is_rare);

    // ---- Ecology and research ----
    static constexpr std::string_view PROJECT_REED_BUFFER = "reed_buffer";
    static constexpr std::string_view PROJECT_SPAWNING_BED = "spawning_bed";
    static constexpr std::string_view PROJECT_FISH_PASS = "small_fish_pass";
    static constexpr std::string_view PROJECT_FOREST_SHELTER = "forest_shelter";
    static constexpr std::string_view PROJECT_STONE_ANCHOR = "stone_anchor";
    static constexpr std::int64_t RIVERBANK_MAINTENANCE_BASE_COST = 240;
    static constexpr double RIVERBANK_CLEANUP_ECOLOGY_GAIN = 5.0;
    static constexpr double MAX_ECOLOGY_VALUE = 100.0;
    static constexpr int DEBRIS_PENALTY_BATCH = 5;
    static constexpr double DEBRIS_ECOLOGY_LOSS = 1.0;
    static constexpr double DEBRIS_ECOLOGY_FLOOR = 10.0;
    static constexpr double ECOLOGY_PROJECT_COST_GROWTH = 1.32;
    static constexpr std::int64_t ECOLOGY_PROJECT_MAX_COST = 2000000000;
    static constexpr int LOCAL_ECOLOGY_PROJECT_MAX_LEVEL = 3;
    static constexpr double REED_BUFFER_REDUCTION_FACTOR = 0.064;
    static constexpr double SPAWNING_BED_FLOW_PER_LEVEL = 0.08;
    static constexpr double FOREST_SHELTER_DEBRIS_INTERVAL_PER_LEVEL = 0.05;
    static constexpr double FOREST_SHELTER_BACKGROUND_BONUS_PER_LEVEL = 0.12;
    static constexpr double STONE_ANCHOR_SPEED_REDUCTION_PER_LEVEL = 0.04;
    static constexpr double STONE_ANCHOR_BACKGROUND_BONUS_PER_LEVEL = 0.1;

    void record_capture_failure();
    void record_fish_escaped();
    // True when this escape cost ecology.
    bool record_debris_escaped();
    double catch_rate() const;
    std::int64_t total_fishing_income() const;
    std::int64_t cleanup_cost() const;
    bool improve_ecology();

    // For the current watershed when watershed_id is empty; an empty definition for an unknown id.
    EcologyProjectDefinition ecology_project_definition(std::string_view project_id,
                                                        std::string_view watershed_id = {}) const;
    bool ecology_project_is_available(std::string_view project_id, std::string_view watershed_id = {}) const;
    int ecology_project_level(std::string_view project_id) const;
    int ecology_project_total_level() const;
    std::int64_t ecology_project_cost(std::string_view project_id) const;
    bool build_ecology_project(std::string_view project_id);
    // At the current level, or at level_override when that is 0 or more.
    std::string ecology_project_effect_text(std::string_view project_id, int level_override = -1) const;
    double habitat_flow_multiplier() const;
    double debris_rate_multiplier() const;
    double forest_shelter_debris_interval_multiplier() const;

    // ---- River events ----
    static constexpr std::string_view EVENT_NONE = "none";
    static constexpr std::string_view EVENT_FISH_SURGE = "fish_surge";
    static constexpr std::string_view EVENT_TRASH_SURGE = "trash_surge";
    static constexpr std::string_view EVENT_VALLEY_CLEAR_CURRENT = "valley_clear_current";
    static constexpr std::string_view EVENT_VALLEY_SHALLOW_SCHOOL = "valley_shallow_school";
    static constexpr std::string_view EVENT_FOREST_SHADE = "forest_shade";
    static constexpr std::string_view EVENT_FOREST_BRANCH_DRIFT = "forest_branch_drift";
    static constexpr std::string_view EVENT_FOREST_SPRING = "forest_spring";
    static constexpr std::string_view EVENT_FOREST_MIST_MIGRATION = "forest_mist_migration";
    static constexpr std::string_view EVENT_GORGE_EDDY = "gorge_eddy";
    static constexpr std::string_view EVENT_GORGE_FISH_RUN = "gorge_fish_run";
    static constexpr std::string_view EVENT_GORGE_ROCKFALL = "gorge_rockfall";
    static constexpr std::string_view EVENT_GORGE_CLEAR_FLOW = "gorge_clear_flow";
    static constexpr std::string_view EVENT_FISH_KING_SIGHTING = "fish_king_sighting";
    static constexpr int FISH_KING_SIGHTING_MIN_DISCOVERED = 3;

    // In rotation order; the fish-king sighting comes last once three local fish are discovered.
    std::vector<std::string_view> available_event_ids(std::string_view watershed_id = {}) const;
    static bool event_is_known(std::string_view event_id);
    // Null for "none" and for ids outside the table.
    static const RiverEventDefinition* find_event_definition(std::string_view event_id);
    bool start_event(std::string_view event_id, double duration_seconds);
    bool start_fish_king_sighting(std::string_view fish_id, double duration_seconds);
    void advance_event(double elapsed_seconds);
    std::string_view event_display_name() const;
    std::string event_description() const;
    double event_spawn_interval_multiplier() const;
    double debris_event_multiplier() const;

    // ---- Milestones and characters ----
    static constexpr std::string_view MILESTONE_DISCOVER_FIFTEEN = "discover_fifteen";
    static constexpr std::string_view SNOW_MILESTONE_CATCH_TWENTY = "snow_catch_twenty";
    static constexpr std::string_view GORGE_MILESTONE_PLACE_THREE_NETS = "gorge_place_three_nets";
    static constexpr std::string_view GORGE_MILESTONE_AUTOMATION_FOUR = "gorge_automation_four";
    static constexpr std::string_view GORGE_MILESTONE_RESEARCH_EIGHT = "gorge_research_eight";
    static constexpr std::string_view FOREST_MILESTONE_AUTOMATION_THREE = "forest_automation_three";

    static std::span<const MilestoneDefinition> milestone_definitions_of(std::string_view watershed_id);
    std::span<const MilestoneDefinition> milestone_definitions(std::string_view watershed_id = {}) const;
    static int watershed_milestone_count(std::string_view watershed_id);
    int milestone_count() const;
    bool all_milestones_claimed() const;
    // An empty definition once every milestone is claimed.
    MilestoneDefinition current_milestone_definition() const;
    std::int64_t current_milestone_value() const;
    bool milestone_is_complete() const;
    std::string milestone_progress_text() const;
    std::int64_t current_milestone_reward() const;
    std::int64_t claim_current_milestone();
    int automation_scale() const;

    bool npc_is_unlocked(std::string_view npc_id) const;
    std::vector<std::string_view> unlocked_npc_ids() const;
    // The id itself for a character without a name of its own.
    std::string npc_display_name(std::string_view npc_id) const;
    std::string_view progression_phase_name() const;

    // ---- Per-watershed state, the record and moves ----
    // Least distances between two facilities of one kind when one is moved.
    static constexpr double NET_SPACING = 100.0;
    static constexpr double HATCHERY_SPACING = 78.0;
    static constexpr double ICE_HOLE_SPACING = 92.0;
    static constexpr double GORGE_GUIDE_MIN_PROGRESS = 0.08;
    static constexpr double GORGE_GUIDE_MAX_PROGRESS = 0.58;
    static constexpr double GORGE_GUIDE_MAX_LATERAL = 300.0;
    // Coins paid for each point of the ecology currency of older saves.
    static constexpr std::int64_t LEGACY_ECO_POINT_COIN_VALUE = 10;
    // Bounds for values the rules leave open, so a damaged save cannot send a loop or a price off to infinity.
    static constexpr int MAX_SAVED_RESEARCH_LEVEL = 99;
    static constexpr int MAX_SAVED_FISHING_ORDER_INDEX = 1000000;
    static constexpr double MAX_SAVED_EVENT_SECONDS = 86400.0;

    static WatershedLocalState _default_local_watershed_state();
    WatershedLocalState _local_watershed_state_to_dict() const;
    // Neither of these two emits; their callers do once they are done.
    void _store_current_watershed_state();
    void _apply_local_watershed_state(const WatershedLocalState& state);

    // Refreshes the current watershed's stored entry as a side effect, without a signal.
    ModelSaveRecord to_dict();
    // Replaces the whole model from a saved or older record; never fails, emits once.
    void load_from_dict(const nlohmann::json& data);
    void load_from_dict(const ModelSaveRecord& record);
    void reset_to_defaults();
    // kind is "net", "basket", "hatchery" or "ice"; levels, stocks and blockages stay with the index.
    bool move_facility(std::string_view kind, int index, engine::Vector2 destination);
    bool set_gorge_guide(double progress, double lateral);

private:
    bool _npc_is_unlocked_in_state(std::string_view npc_id, const WatershedLocalState& state) const;
    std::int64_t _milestone_counter(std::string_view milestone_id) const;

    // ---- Private helpers of the catalog, watersheds, catches and tools ----
    enum class CatchTool { hand_net, net, rod };

    void _record_fish_collection(std::string_view fish_name, bool is_rare, bool unlock_discovery = false,
                                 double specimen_weight = 0.0);
    std::int64_t _record_fish_king(std::string_view fish_name, double specimen_weight);
    // The weight a catch leaves in the collection; 0 when it leaves none.
    static double _recorded_weight(const FishTypeRecord& fish, double specimen_weight);
    void _book_catch_value(std::int64_t value, bool is_rare);
    std::int64_t _book_catch(CatchTool tool, std::int64_t value, bool is_rare, std::string_view fish_name,
                             double specimen_weight, bool is_fish_king);

    std::string_view _resolve_watershed_id(std::string_view watershed_id) const;
    // The live working set for the current watershed, the stored one for any other, null when never visited.
    const WatershedLocalState* _watershed_snapshot(std::string_view watershed_id) const;
    // Holds the live working set to its bounds after a stored one was put in place.
    void _clamp_live_watershed_state();

    // Pays `price` when it is above 0 and covered; the callers apply their step and emit afterwards.
    bool _spend(std::int64_t price);
    void _fill_net_blockages();
};
