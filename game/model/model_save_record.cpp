/*
 * Translates the saved state of the game to and from JSON. A full save is one object: the working
 * set's local fields at the top level, the game-wide fields beside them, and the watersheds' own
 * states nested under watershed_states in the local layout. Reading a local state is forgiving,
 * with a fallback for each plain field, while a stored fish is taken whole or dropped. Positions
 * and the lists that run parallel to them are filtered by one index list, so a damaged entry does
 * not shift values to another facility. Writer and reader meet only in the key names, so a key
 * must change on both sides.
 */
#include "game/model/model_save_record.h"

#include "game/model/ecology_project_definition.h"
#include "game/model/record_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using nlohmann::json;

// Where a saved point without its coordinates lands, by kind of facility.
constexpr engine::Vector2 DEFAULT_HATCHERY_POINT = {260.0, 190.0};
constexpr engine::Vector2 DEFAULT_ICE_HOLE_POINT = {520.0, 300.0};
constexpr engine::Vector2 DEFAULT_NET_POINT = {735.0, 360.0};
// No watershed holds more of one kind of facility; a longer saved list is damaged.
constexpr std::size_t MAX_SAVED_POSITIONS = 6;

// Starts from json::array() so that no points give [] rather than null. The order must be kept,
// since ice_hole_stocks and net_blockages match the positions by place.
json positions_to_json(const std::vector<engine::Vector2>& points) {
    json list = json::array();
    for (const engine::Vector2& point : points) list.push_back({{"x", point.x}, {"y", point.y}});
    return list;
}

// Reads only the entries named by indexes, which must come from saved_position_indexes for this
// same list: that guarantees that each index exists and names an object. The list may be null when
// indexes is empty. One point comes back per index, in order.
std::vector<engine::Vector2> read_positions(const json& list, const std::vector<std::size_t>& indexes,
                                            engine::Vector2 fallback) {
    std::vector<engine::Vector2> points;
    points.reserve(indexes.size());
    for (std::size_t index : indexes) {
        const json& entry = list[index];
        // The fallback works per coordinate: a net saved with only x = 400 lands at (400, 360).
        points.push_back(
                {record_json::read_real(entry, "x", fallback.x), record_json::read_real(entry, "y", fallback.y)});
    }
    return points;
}

// The null returned for an absent key is static because the reference must outlive the call.
// Otherwise the reference points into record, which has to stay alive while it is used.
// saved_position_indexes turns the null into an empty index list.
const json& list_or_null(const json& record, std::string_view key) {
    static const json none;
    const json* list = record_json::find(record, key);
    return list == nullptr ? none : *list;
}

// Entries stay in place, so each value keeps pointing at its own hole or net; the holder trims the list.
template <typename T, typename Convert>
std::vector<T> read_number_list(const json& record, std::string_view key, Convert convert) {
    std::vector<T> values;
    const json* list = record_json::find(record, key);
    if (list == nullptr || !list->is_array()) return values;
    values.reserve(list->size());
    // An entry that convert rejects becomes 0 instead of vanishing: if the middle one of three is
    // bad, the result is 5, 0, 7. Skipping it would hand the third value to the second facility.
    for (const json& entry : *list) values.push_back(convert(entry).value_or(T{}));
    return values;
}

// Nothing runs parallel to these texts, so entries that are not strings can be skipped. Duplicates
// are kept, because watershed_local_state_from_json counts repeated project ids as levels.
std::vector<std::string> read_text_list(const json& record, std::string_view key) {
    std::vector<std::string> texts;
    const json* list = record_json::find(record, key);
    if (list == nullptr || !list->is_array()) return texts;
    for (const json& entry : *list) {
        if (entry.is_string()) texts.push_back(entry.get<std::string>());
    }
    return texts;
}

std::map<std::string, int> read_level_map(const json& record, std::string_view key) {
    std::map<std::string, int> levels;
    const json* map = record_json::find(record, key);
    if (map == nullptr || !map->is_object()) return levels;
    for (auto entry = map->begin(); entry != map->end(); ++entry) {
        // A level that cannot be read leaves its project out of the map rather than entering it at
        // 0.
        if (std::optional<int> level = record_json::to_int(entry.value())) levels[entry.key()] = *level;
    }
    return levels;
}

template <typename T>
json map_to_json(const std::map<std::string, T>& map) {
    // An empty map is thus written as {}, still an object, which is what read_level_map insists
    // on.
    json object = json::object();
    for (const auto& [key, value] : map) object[key] = value;
    return object;
}

json fish_list_to_json(const std::vector<StoredFishRecord>& fish) {
    json list = json::array();
    for (const StoredFishRecord& entry : fish) list.push_back(stored_fish_record_to_json(entry));
    return list;
}

} // namespace

// Decides which saved facilities survive loading; positions and their parallel lists must both be
// cut down with its result. For an object, a null and another object it returns 0 and 2. Anything
// but an array gives no indexes.
std::vector<std::size_t> saved_position_indexes(const json& list) {
    std::vector<std::size_t> indexes;
    if (!list.is_array()) return indexes;
    // The cap counts accepted entries, not scanned ones: with a null in front of seven objects,
    // indexes 1 to 6 are returned and the seventh object is left out.
    for (std::size_t index = 0; index < list.size() && indexes.size() < MAX_SAVED_POSITIONS; ++index) {
        if (list[index].is_object()) indexes.push_back(index);
    }
    return indexes;
}

// All five keys are written even when a value is false, 0 or empty, because
// stored_fish_record_from_json rejects a fish with a key missing.
json stored_fish_record_to_json(const StoredFishRecord& fish) {
    return {{"value", fish.value},
            {"rare", fish.rare},
            {"name", fish.name},
            {"weight", fish.weight},
            {"king", fish.king}};
}

// Takes a fish only when all five fields are present and usable, and gives nullopt otherwise, so
// that no field is filled in with an invented value. A negative value or weight is treated more
// gently: it is raised to 0 and the fish stays.
std::optional<StoredFishRecord> stored_fish_record_from_json(const json& value) {
    using namespace record_json;
    const json* saved_value = find(value, "value");
    const json* rare = find(value, "rare");
    const json* name = find(value, "name");
    const json* weight = find(value, "weight");
    const json* king = find(value, "king");
    if (saved_value == nullptr || rare == nullptr || name == nullptr || weight == nullptr || king == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> fish_value = to_int64(*saved_value);
    const std::optional<bool> is_rare = to_bool(*rare);
    const std::optional<double> kilograms = to_real(*weight);
    const std::optional<bool> is_king = to_bool(*king);
    // The name gets no conversion, so a number in its place drops the fish. The optionals may be
    // dereferenced only below this check.
    if (!fish_value || !is_rare || !name->is_string() || !kilograms || !is_king) return std::nullopt;
    StoredFishRecord fish;
    // The template argument is spelled out because 0 is an int and std::max needs both arguments
    // of one type. A saved -5 becomes 0.
    fish.value = std::max<std::int64_t>(0, *fish_value);
    fish.rare = *is_rare;
    fish.name = name->get<std::string>();
    fish.weight = std::max(0.0, *kilograms);
    fish.king = *is_king;
    return fish;
}

// Broken fish are dropped and the rest close up in order: a list of 4 with one bad entry loads as
// 3.
std::vector<StoredFishRecord> stored_fish_list_from_json(const json& value) {
    std::vector<StoredFishRecord> fish;
    if (!value.is_array()) return fish;
    for (const json& entry : value) {
        if (std::optional<StoredFishRecord> record = stored_fish_record_from_json(entry)) fish.push_back(*record);
    }
    return fish;
}

// Values are written even where they equal the defaults. model_save_record_to_json uses this
// layout for the top level and for each nested watershed, so a key added here appears in both
// places unless it is erased there.
json watershed_local_state_to_json(const WatershedLocalState& state) {
    json record = json::object();
    record["watershed_caught"] = state.watershed_caught;
    record["basket_harvested"] = state.basket_harvested;
    record["gorge_guide_progress"] = state.gorge_guide_progress;
    record["gorge_guide_lateral"] = state.gorge_guide_lateral;
    record["gorge_guide_placed"] = state.gorge_guide_placed;
    record["gorge_wheel_harvested"] = state.gorge_wheel_harvested;
    record["gorge_net_harvested"] = state.gorge_net_harvested;
    record["watershed_fishing_income"] = state.watershed_fishing_income;
    record["watershed_income_complete"] = state.watershed_income_complete;
    record["inlet_level"] = state.inlet_level;
    record["hatchery_positions"] = positions_to_json(state.hatchery_positions);
    record["hatchery_speed_level"] = state.hatchery_speed_level;
    record["hatchery_quality_level"] = state.hatchery_quality_level;
    record["ice_hole_positions"] = positions_to_json(state.ice_hole_positions);
    // Entry n belongs to the hole at position n; nothing else in the save links the two lists, so
    // they must be written in the same order.
    record["ice_hole_stocks"] = state.ice_hole_stocks;
    record["ice_bait_level"] = state.ice_bait_level;
    record["ice_net_level"] = state.ice_net_level;
    record["ice_auto_level"] = state.ice_auto_level;
    record["ice_catches"] = state.ice_catches;
    record["ice_income"] = state.ice_income;
    record["hand_net_level"] = state.hand_net_level;
    record["hand_net_size_level"] = state.hand_net_size_level;
    record["auto_hand_net_level"] = state.auto_hand_net_level;
    record["fish_king_lure_level"] = state.fish_king_lure_level;
    record["net_owned"] = state.net_owned;
    record["net_level"] = state.net_level;
    record["net_positions"] = positions_to_json(state.net_positions);
    record["net_blockages"] = state.net_blockages;
    record["ecology_value"] = state.ecology_value;
    record["trash_cleared"] = state.trash_cleared;
    record["watershed_unintercepted_debris"] = state.watershed_unintercepted_debris;
    record["rod_owned"] = state.rod_owned;
    record["rod_count"] = state.rod_count;
    record["rod_speed_level"] = state.rod_speed_level;
    record["rod_quality_level"] = state.rod_quality_level;
    record["cleanup_level"] = state.cleanup_level;
    // The list and the level map are both written. On loading, a project named in the map keeps
    // its mapped level, so the list does not count it a second time.
    record["ecology_projects"] = state.ecology_projects;
    record["ecology_project_levels"] = map_to_json(state.ecology_project_levels);
    // Field and key names differ here: manager_hired is saved as net_maintenance_enabled and
    // manager_level as net_maintenance_speed_level.
    record["net_maintenance_enabled"] = state.manager_hired;
    record["net_maintenance_speed_level"] = state.manager_level;
    record["current_event"] = state.current_event;
    record["event_remaining"] = state.event_remaining;
    record["event_target_fish_id"] = state.event_target_fish_id;
    record["fishing_order_index"] = state.fishing_order_index;
    record["fishing_order_progress"] = state.fishing_order_progress;
    record["milestone_index"] = state.milestone_index;
    record["boss_defeated"] = state.boss_defeated;
    return record;
}

// Reads each plain field on its own with a fallback, so a missing one does not cost the others.
// This function sets no range for levels, counts or indexes; whoever takes over the state has to
// apply the limits.
WatershedLocalState watershed_local_state_from_json(const json& value) {
    using namespace record_json;
    const WatershedLocalState defaults;
    WatershedLocalState state;
    state.watershed_caught = read_int64(value, "watershed_caught", defaults.watershed_caught);
    state.basket_harvested = read_int64(value, "basket_harvested", defaults.basket_harvested);
    state.gorge_guide_progress = read_real(value, "gorge_guide_progress", defaults.gorge_guide_progress);
    state.gorge_guide_lateral = read_real(value, "gorge_guide_lateral", defaults.gorge_guide_lateral);
    state.gorge_guide_placed = read_bool(value, "gorge_guide_placed", defaults.gorge_guide_placed);
    state.gorge_wheel_harvested = read_int64(value, "gorge_wheel_harvested", defaults.gorge_wheel_harvested);
    state.gorge_net_harvested = read_int64(value, "gorge_net_harvested", defaults.gorge_net_harvested);
    state.watershed_fishing_income = read_int64(value, "watershed_fishing_income", defaults.watershed_fishing_income);
    // A state from before the local income was counted must not claim a complete count.
    state.watershed_income_complete = read_bool(value, "watershed_income_complete", false);
    state.inlet_level = read_int(value, "inlet_level", defaults.inlet_level);
    const json& hatcheries = list_or_null(value, "hatchery_positions");
    state.hatchery_positions = read_positions(hatcheries, saved_position_indexes(hatcheries), DEFAULT_HATCHERY_POINT);
    state.hatchery_speed_level = read_int(value, "hatchery_speed_level", defaults.hatchery_speed_level);
    state.hatchery_quality_level = read_int(value, "hatchery_quality_level", defaults.hatchery_quality_level);
    const json& holes = list_or_null(value, "ice_hole_positions");
    const std::vector<std::size_t> hole_indexes = saved_position_indexes(holes);
    state.ice_hole_positions = read_positions(holes, hole_indexes, DEFAULT_ICE_HOLE_POINT);
    // The stocks are read in full and only then cut down by the indexes of the positions. Dropping
    // entries earlier, or working out separate indexes from the stocks, would pair a stock with
    // the wrong hole.
    state.ice_hole_stocks = entries_at(read_number_list<int>(value, "ice_hole_stocks", to_int), hole_indexes);
    state.ice_bait_level = read_int(value, "ice_bait_level", defaults.ice_bait_level);
    state.ice_net_level = read_int(value, "ice_net_level", defaults.ice_net_level);
    state.ice_auto_level = read_int(value, "ice_auto_level", defaults.ice_auto_level);
    state.ice_catches = read_int64(value, "ice_catches", defaults.ice_catches);
    state.ice_income = read_int64(value, "ice_income", defaults.ice_income);
    state.hand_net_level = read_int(value, "hand_net_level", defaults.hand_net_level);
    state.hand_net_size_level = read_int(value, "hand_net_size_level", defaults.hand_net_size_level);
    state.auto_hand_net_level = read_int(value, "auto_hand_net_level", defaults.auto_hand_net_level);
    state.fish_king_lure_level = read_int(value, "fish_king_lure_level", defaults.fish_king_lure_level);
    state.net_owned = read_bool(value, "net_owned", defaults.net_owned);
    state.net_level = read_int(value, "net_level", defaults.net_level);
    const json& nets = list_or_null(value, "net_positions");
    const std::vector<std::size_t> net_indexes = saved_position_indexes(nets);
    state.net_positions = read_positions(nets, net_indexes, DEFAULT_NET_POINT);
    // With a damaged second position and blockages of 0.1, 0.5 and 0.9, net_indexes is 0 and 2, so
    // the two remaining nets keep 0.1 and 0.9.
    state.net_blockages = entries_at(read_number_list<double>(value, "net_blockages", to_real), net_indexes);
    state.ecology_value = read_real(value, "ecology_value", defaults.ecology_value);
    state.trash_cleared = read_int64(value, "trash_cleared", defaults.trash_cleared);
    state.watershed_unintercepted_debris =
            read_int64(value, "watershed_unintercepted_debris", defaults.watershed_unintercepted_debris);
    state.rod_owned = read_bool(value, "rod_owned", defaults.rod_owned);
    state.rod_count = read_int(value, "rod_count", defaults.rod_count);
    state.rod_speed_level = read_int(value, "rod_speed_level", defaults.rod_speed_level);
    state.rod_quality_level = read_int(value, "rod_quality_level", defaults.rod_quality_level);
    state.cleanup_level = read_int(value, "cleanup_level", defaults.cleanup_level);
    state.ecology_projects = read_text_list(value, "ecology_projects");
    state.ecology_project_levels = read_level_map(value, "ecology_project_levels");
    // Old states listed a project once per level; the levels map, where it names a project, wins.
    const json* saved_levels = find(value, "ecology_project_levels");
    // Without a level map, a list naming reed_buffer twice gives level 2, as each pass adds 1 to
    // an entry that starts at 0. With a map that says 3, both passes are skipped and the level
    // stays 3.
    for (const std::string& project_id : state.ecology_projects) {
        const bool known =
                std::any_of(ECOLOGY_PROJECTS.begin(), ECOLOGY_PROJECTS.end(),
                            [&](const EcologyProjectDefinition& project) { return project.id == project_id; });
        // The test asks the saved map and not ecology_project_levels, which this loop itself
        // fills: asking the latter would stop a repeated project at level 1. A project whose saved
        // level could not be read still counts as named and gets no level from the list. An
        // unknown id gets none either, but stays in ecology_projects.
        if (!known || (saved_levels != nullptr && has(*saved_levels, project_id))) continue;
        ++state.ecology_project_levels[project_id];
    }
    // Earlier versions called the net maintenance a manager.
    state.manager_hired = read_bool(value, "net_maintenance_enabled", read_bool(value, "manager_hired", false));
    // The inner read supplies the fallback of the outer one, so the newer key wins, then
    // manager_level, then the default.
    state.manager_level =
            read_int(value, "net_maintenance_speed_level", read_int(value, "manager_level", defaults.manager_level));
    state.current_event = read_text(value, "current_event", defaults.current_event);
    state.event_remaining = read_real(value, "event_remaining", defaults.event_remaining);
    state.event_target_fish_id = read_text(value, "event_target_fish_id");
    state.fishing_order_index = read_int(value, "fishing_order_index", defaults.fishing_order_index);
    state.fishing_order_progress = read_int64(value, "fishing_order_progress", defaults.fishing_order_progress);
    state.milestone_index = read_int(value, "milestone_index", defaults.milestone_index);
    state.boss_defeated = read_bool(value, "boss_defeated", defaults.boss_defeated);
    return state;
}

// Lays out the working set first and adds the game-wide fields to the same object. Both groups
// share one set of keys, so a new field here must not reuse a name from
// watershed_local_state_to_json, or it would overwrite that value.
json model_save_record_to_json(const ModelSaveRecord& record) {
    json object = watershed_local_state_to_json(record.working_set);
    // The ice holes belong to one watershed's entry only; the top level never carried them.
    for (const char* key : {"ice_hole_positions", "ice_hole_stocks", "ice_bait_level", "ice_net_level",
                            "ice_auto_level", "ice_catches", "ice_income"}) {
        // Erased here rather than left out of watershed_local_state_to_json, because the nested
        // states written below still need these keys.
        object.erase(key);
    }
    object["save_schema"] = record.save_schema;
    object["ad_boost_watersheds"] = map_to_json(record.ad_boost_watersheds);
    object["last_ad_reward_id"] = record.last_ad_reward_id;
    object["coins"] = record.coins;
    object["total_background_income"] = record.total_background_income;
    object["background_income_remainder"] = record.background_income_remainder;
    object["total_caught"] = record.total_caught;
    object["rare_caught"] = record.rare_caught;
    object["fish_spawned"] = record.fish_spawned;
    object["capture_failures"] = record.capture_failures;
    object["fish_escaped_downstream"] = record.fish_escaped_downstream;
    object["debris_escaped_downstream"] = record.debris_escaped_downstream;
    object["hand_net_catches"] = record.hand_net_catches;
    object["hand_net_income"] = record.hand_net_income;
    object["net_catches"] = record.net_catches;
    object["net_income"] = record.net_income;
    object["rod_income"] = record.rod_income;
    // A key of its own beside net_blockages from the working set; the two names differ by one
    // letter.
    object["net_blockage"] = record.net_blockage;
    object["rod_catches"] = record.rod_catches;
    object["fish_catches_by_id"] = map_to_json(record.fish_catches_by_id);
    object["rare_fish_catches_by_id"] = map_to_json(record.rare_fish_catches_by_id);
    object["fish_best_weights_by_id"] = map_to_json(record.fish_best_weights_by_id);
    object["fish_king_weights_by_id"] = map_to_json(record.fish_king_weights_by_id);
    object["discovered_fish_ids"] = record.discovered_fish_ids;
    object["current_watershed_id"] = record.current_watershed_id;
    object["forest_basket_bait_level"] = record.forest_basket_bait_level;
    json baskets = json::array();
    // One inner list per basket. An empty basket is written as [] and not skipped, so the baskets
    // after it keep their places.
    for (const std::vector<StoredFishRecord>& basket : record.forest_basket_stock) {
        baskets.push_back(fish_list_to_json(basket));
    }
    object["forest_basket_stock"] = std::move(baskets);
    object["gorge_transport_level"] = record.gorge_transport_level;
    object["gorge_wheel_stock"] = fish_list_to_json(record.gorge_wheel_stock);
    json states = json::object();
    // These states are nested whole, ice hole keys included, which makes this the one place in the
    // save that holds the ice hole data.
    for (const auto& [watershed_id, state] : record.watershed_states) {
        states[watershed_id] = watershed_local_state_to_json(state);
    }
    object["watershed_states"] = std::move(states);
    return object;
}
