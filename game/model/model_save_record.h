#pragma once

// The whole game as one plain record, the body of the save file. The current watershed's working set
// stands at the top level (its ice-hole fields only inside watershed_states) beside the whole-game state,
// and every visited watershed keeps its full working set in watershed_states. The JSON functions here
// write the record and its parts; the tolerant reading lives in RiverGameModel::load_from_dict, because
// older records need the model's tables to be converted.

#include "game/model/stored_fish_record.h"
#include "game/model/watershed_local_state.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ModelSaveRecord {
    static constexpr int SAVE_SCHEMA = 11;

    int save_schema = SAVE_SCHEMA;
    std::map<std::string, bool> ad_boost_watersheds;
    std::string last_ad_reward_id;
    std::int64_t coins = 0;
    std::int64_t total_background_income = 0;
    double background_income_remainder = 0.0;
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
    std::int64_t rod_income = 0;
    std::int64_t rod_catches = 0;
    // The current watershed's working set, research normalised to the project table's order.
    WatershedLocalState working_set;
    // The most clogged net, for readers that know a single blockage only.
    double net_blockage = 0.0;
    std::map<std::string, std::int64_t> fish_catches_by_id;
    std::map<std::string, std::int64_t> rare_fish_catches_by_id;
    std::map<std::string, double> fish_best_weights_by_id;
    std::map<std::string, double> fish_king_weights_by_id;
    std::vector<std::string> discovered_fish_ids;
    std::string current_watershed_id = "valley_stream";
    int forest_basket_bait_level = 1;
    std::vector<std::vector<StoredFishRecord>> forest_basket_stock;
    int gorge_transport_level = 0;
    std::vector<StoredFishRecord> gorge_wheel_stock;
    std::map<std::string, WatershedLocalState> watershed_states;

    bool operator==(const ModelSaveRecord&) const = default;
};

nlohmann::json stored_fish_record_to_json(const StoredFishRecord& fish);
// Only a record holding all five keys, each of its kind, is a fish; anything else gives nothing. A negative
// value or weight reads as 0.
std::optional<StoredFishRecord> stored_fish_record_from_json(const nlohmann::json& value);
// The fish of a saved list, the entries that are not complete fish dropped.
std::vector<StoredFishRecord> stored_fish_list_from_json(const nlohmann::json& value);

// All 47 keys; the net maintenance fields under their saved names.
nlohmann::json watershed_local_state_to_json(const WatershedLocalState& state);
// Converts every key to its type with the defaults of a first visit, reads the position lists (at most
// six points each; a point missing a coordinate takes its kind's default, an entry that is not a point is
// skipped with the blockage or stock kept at its index) and accepts the older maintenance keys and
// research lists. Bounds that depend on the model (levels, event, order, milestones, research ids) are
// applied when the state is put in place.
WatershedLocalState watershed_local_state_from_json(const nlohmann::json& value);

// Which entries of a saved position list are read as facilities: the indexes of its records, at most six.
// Lists kept by the same index (blockages, stocks, baskets) keep just these entries, so each stays with its
// own facility.
std::vector<std::size_t> saved_position_indexes(const nlohmann::json& list);
// The entries of `values` at `indexes`, in order; an index past the end ends the list.
template <typename T>
std::vector<T> entries_at(std::vector<T> values, const std::vector<std::size_t>& indexes) {
    std::vector<T> kept;
    kept.reserve(indexes.size());
    for (std::size_t index : indexes) {
        if (index >= values.size()) break;
        kept.push_back(std::move(values[index]));
    }
    return kept;
}

nlohmann::json model_save_record_to_json(const ModelSaveRecord& record);
