#pragma once

// What drifts down the river: the ordinary debris, the gorge's rockfall stone and the four drift-treasure
// chests, each a row of plain data, with the rules that decide how often a piece comes, how many the river
// holds, how big an event's burst is and which row the next piece takes. The rules are pure: the river's
// state comes in as the model, the dice as rolls, so the scene's spawning loop and the tests share them.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "game/model/river_game_model.h"

struct DebrisTypeRecord {
    // "drift_treasure" marks every treasure.
    std::string_view id = "leaf";
    std::string_view name = "落叶";
    // Points a piece adds to the barrier net that takes it, before the net's and the watershed's factors.
    double blockage = 8.0;
    std::string_view texture_path;
    double visual_scale = 1.0;
    // Treasures only: the chest's tier (1..4) and its chance weight out of 100.
    int treasure_tier = 0;
    double weight = 0.0;
    // The drawn shape's colour when the picture is missing.
    std::string_view color = "#c78945";

    constexpr bool is_drift_treasure() const { return id == DRIFT_TREASURE_ID; }

    static constexpr std::string_view DRIFT_TREASURE_ID = "drift_treasure";
};

// Index order matters: the events pick rows by index.
inline constexpr std::array<DebrisTypeRecord, 7> DEBRIS_TYPES{{
        {"leaf", "碎木板", 8.0, "art/fish_fishing-junkwood.png", 1.35},
        {"bottle", "漂流瓶", 14.0, "art/fish_loot-bottledrainbow.png", 1.2},
        {"branch", "枯树枝", 22.0, "art/fish_fishing-junkwood2.png", 1.35},
        {"boot", "旧靴子", 16.0, "art/fish_fishing-junkboot1.png", 1.25},
        {"glove", "旧手套", 11.0, "art/fish_fishing-junkglove1.png", 1.2},
        {"armor", "锈甲片", 26.0, "art/fish_fishing-junkarmor1.png", 1.15},
        {"coin", "古钱币", 4.0, "art/fish_fishing-ancientcoin.png", 1.05},
}};
static_assert(DEBRIS_TYPES.size() == 7);
static_assert(DEBRIS_TYPES[0].id == "leaf" && DEBRIS_TYPES[2].id == "branch" && DEBRIS_TYPES[6].id == "coin");

inline constexpr DebrisTypeRecord GORGE_ROCK_DEBRIS_TYPE{"gorge_rock", "峡谷碎石", 30.0, "assets/pixel/bank_rocks.png",
                                                         0.78};

// In tier order; the weights add up to 100.
inline constexpr std::array<DebrisTypeRecord, 4> DRIFT_TREASURE_TYPES{{
        {DebrisTypeRecord::DRIFT_TREASURE_ID, "漂木箱", 0.0, "assets/pixel/drift_treasure_1.png", 1.55, 1, 55.0},
        {DebrisTypeRecord::DRIFT_TREASURE_ID, "铜扣宝箱", 0.0, "assets/pixel/drift_treasure_2.png", 1.55, 2, 28.0},
        {DebrisTypeRecord::DRIFT_TREASURE_ID, "银饰宝箱", 0.0, "assets/pixel/drift_treasure_3.png", 1.55, 3, 13.0},
        {DebrisTypeRecord::DRIFT_TREASURE_ID, "鎏金宝箱", 0.0, "assets/pixel/drift_treasure_4.png", 1.55, 4, 4.0},
}};
static_assert(DRIFT_TREASURE_TYPES.size() == 4);
static_assert(DRIFT_TREASURE_TYPES[0].weight + DRIFT_TREASURE_TYPES[1].weight + DRIFT_TREASURE_TYPES[2].weight +
                      DRIFT_TREASURE_TYPES[3].weight ==
              100.0);

// Chance that an ordinary spawn outside the debris events is a treasure instead.
inline constexpr double DRIFT_TREASURE_SPAWN_CHANCE = 0.018;

// The spawning rules of the river's debris.
struct DebrisSpawnRules {
    static constexpr double BASE_SPAWN_INTERVAL = 4.5;
    static constexpr int MAX_ACTIVE_DEBRIS = 18;
    static constexpr int TRASH_SURGE_MAX_ACTIVE_DEBRIS = 32;
    static constexpr int FOREST_BRANCH_MAX_ACTIVE_DEBRIS = 38;
    static constexpr int GORGE_ROCKFALL_MAX_ACTIVE_DEBRIS = 42;
    // A branch drift brings branches this often, planks otherwise.
    static constexpr double FOREST_BRANCH_CHANCE = 0.72;
    static constexpr std::array<int, 4> TRASH_SURGE_TYPE_INDEXES{1, 3, 4, 5};
    // Where an event's burst starts along the river, and how far apart its pieces come.
    static constexpr double BURST_START_PROGRESS = -0.015;
    static constexpr double BURST_PROGRESS_STEP = 0.018;

    // Seconds between two pieces in the model's current river: a bigger inlet, an event and missing reed
    // buffers bring more; cleaner water, a forest shelter and the watershed's own calm bring less.
    static double spawn_interval(const RiverGameModel& model) {
        const double watershed = model.watershed_debris_interval_multiplier();
        const double shelter = model.forest_shelter_debris_interval_multiplier();
        const double cleanliness = 1.0 + 0.005 * std::max(0.0, model.ecology_value - 30.0);
        // The level may come from a damaged save; held to the inlet's own range.
        const double inlet = 1.0 + 0.12 * (std::clamp(model.inlet_level, 1, RiverGameModel::MAX_INLET_LEVEL) - 1);
        const double rate = inlet * model.debris_rate_multiplier() * model.debris_event_multiplier();
        // A river that brings no debris at all waits for ever rather than dividing by zero.
        if (!(rate > 0.0)) return std::numeric_limits<double>::infinity();
        return BASE_SPAWN_INTERVAL * watershed * shelter * cleanliness / rate;
    }

    static constexpr int active_limit(std::string_view event_id) {
        if (event_id == RiverGameModel::EVENT_TRASH_SURGE) return TRASH_SURGE_MAX_ACTIVE_DEBRIS;
        if (event_id == RiverGameModel::EVENT_FOREST_BRANCH_DRIFT) return FOREST_BRANCH_MAX_ACTIVE_DEBRIS;
        if (event_id == RiverGameModel::EVENT_GORGE_ROCKFALL) return GORGE_ROCKFALL_MAX_ACTIVE_DEBRIS;
        return MAX_ACTIVE_DEBRIS;
    }

    static constexpr int event_burst_count(std::string_view event_id) {
        if (event_id == RiverGameModel::EVENT_TRASH_SURGE) return 6;
        if (event_id == RiverGameModel::EVENT_FOREST_BRANCH_DRIFT) return 10;
        if (event_id == RiverGameModel::EVENT_GORGE_ROCKFALL) return 12;
        return 0;
    }

    // The part of an event's burst that fits under its cap with `present` pieces already drifting.
    static constexpr int event_seed_count(std::string_view event_id, int present) {
        const int room = std::max(0, active_limit(event_id) - present);
        return std::min(event_burst_count(event_id), room);
    }

    // River progress of the k-th piece of a burst (from 0): the burst enters as a line already in the water.
    static constexpr double event_seed_progress(int k) { return BURST_START_PROGRESS + BURST_PROGRESS_STEP * k; }

    // The tier for a draw in [0, 100]: the first row whose running weight reaches the draw; tier 1 when none does.
    static constexpr const DebrisTypeRecord& choose_drift_treasure_type(double draw) {
        double running = 0.0;
        for (const DebrisTypeRecord& row : DRIFT_TREASURE_TYPES) {
            running += row.weight;
            if (running >= draw) return row;
        }
        return DRIFT_TREASURE_TYPES[0];
    }

    // The row of the next piece during `event_id` ("none" or any other id outside the debris events is the
    // ordinary river). `Rolls` gives randf() in [0, 1), randf_range(a, b) and randi_range(a, b) inclusive, as
    // the scene's generator does; only the rolls a choice needs are drawn, in the order written here.
    template <typename Rolls>
    static const DebrisTypeRecord& choose_type_for_event(std::string_view event_id, Rolls& rolls) {
        if (event_id == RiverGameModel::EVENT_GORGE_ROCKFALL) return GORGE_ROCK_DEBRIS_TYPE;
        if (event_id == RiverGameModel::EVENT_FOREST_BRANCH_DRIFT) {
            return rolls.randf() < FOREST_BRANCH_CHANCE ? DEBRIS_TYPES[2] : DEBRIS_TYPES[0];
        }
        if (event_id == RiverGameModel::EVENT_TRASH_SURGE) {
            const auto pick = rolls.randi_range(0, std::int64_t(TRASH_SURGE_TYPE_INDEXES.size()) - 1);
            return DEBRIS_TYPES[std::size_t(TRASH_SURGE_TYPE_INDEXES[std::size_t(pick)])];
        }
        // No treasure comes during the three debris events.
        if (rolls.randf() < DRIFT_TREASURE_SPAWN_CHANCE)
            return choose_drift_treasure_type(rolls.randf_range(0.0, 100.0));
        return DEBRIS_TYPES[std::size_t(rolls.randi_range(0, std::int64_t(DEBRIS_TYPES.size()) - 1))];
    }
};
