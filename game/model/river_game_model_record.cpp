// The model as one plain record and back. Writing is a faithful copy; reading is tolerant: every value is
// converted and held to its bounds, fish and research ids the catalogs do not know are dropped, and the keys
// of older versions of the game (one shared working set, a single net blockage, baskets that were rods, an
// ecology split into three parts, a coin-like ecology currency) are turned into today's fields. Watershed
// ids this game does not know, in the stored states and the ad boosts, may come from a newer game: they are
// kept, so saving gives them back, and no rule of this game reads them.

#include "engine/core/math.h"
#include "game/model/model_save_record.h"
#include "game/model/record_json.h"
#include "game/model/river_game_model.h"
#include "game/model/saturating_count.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

using nlohmann::json;

// Defaults of the three parts that the old ecology was made of, and their weights in today's value.
constexpr double LEGACY_WATER_QUALITY_DEFAULT = 35.0;
constexpr double LEGACY_HABITAT_DEFAULT = 30.0;
constexpr double LEGACY_MIGRATION_DEFAULT = 20.0;
constexpr double LEGACY_WATER_QUALITY_WEIGHT = 0.4;
constexpr double LEGACY_HABITAT_WEIGHT = 0.35;
constexpr double LEGACY_MIGRATION_WEIGHT = 0.25;
constexpr double MAX_BACKGROUND_REMAINDER = 0.999999;

std::int64_t read_count(const json& record, std::string_view key, std::int64_t fallback = 0) {
    return std::max<std::int64_t>(0, record_json::read_int64(record, key, fallback));
}

double read_percent(const json& record, std::string_view key, double fallback) {
    return engine::clamp(record_json::read_real(record, key, fallback), 0.0, 100.0);
}

// No saved field nests deeper than a basket of fish records. A deeper value is damage, and copying it
// would recurse once per level of nesting.
constexpr int MAX_FIELD_NESTING = 3;

bool nests_within(const json& value, int levels) {
    if (!value.is_structured()) return true;
    if (levels == 0) return false;
    return std::all_of(value.begin(), value.end(), [&](const json& inner) { return nests_within(inner, levels - 1); });
}

// Copies the fields of `record` over those of `into`; one nested beyond what a save holds becomes null, so
// it reads as damaged like any value of the wrong kind.
void merge_fields(json& into, const json& record, std::string_view skipped_key = {}) {
    if (!record.is_object()) return;
    for (auto entry = record.begin(); entry != record.end(); ++entry) {
        if (entry.key() == skipped_key) continue;
        into[entry.key()] = nests_within(entry.value(), MAX_FIELD_NESTING) ? entry.value() : json();
    }
}

// Puts a saved working set in place as the live one of `watershed_id` and holds it to the bounds the rules
// give it, with the tables of that watershed.
void apply_saved_state(RiverGameModel& model, const std::string& watershed_id, const WatershedLocalState& state) {
    model.current_watershed_id = watershed_id;
    model._apply_local_watershed_state(state);
    model.gorge_guide_progress = engine::clamp(model.gorge_guide_progress, RiverGameModel::GORGE_GUIDE_MIN_PROGRESS,
                                               RiverGameModel::GORGE_GUIDE_MAX_PROGRESS);
    model.gorge_guide_lateral = engine::clamp(model.gorge_guide_lateral, -RiverGameModel::GORGE_GUIDE_MAX_LATERAL,
                                              RiverGameModel::GORGE_GUIDE_MAX_LATERAL);
    // A sighting of a fish the catalog does not know runs out its time like any other; it names its target
    // "目标鱼" meanwhile and raises no fish's chances.
}

// The most fish that a basket or the warehouse can ever hold; a longer saved list is damaged.
constexpr std::size_t MAX_BASKET_FISH = RiverGameModel::BASKET_BASE_CAPACITY +
                                        RiverGameModel::BASKET_CAPACITY_PER_NET_LEVEL * RiverGameModel::MAX_TOOL_LEVEL;
constexpr std::size_t MAX_WAREHOUSE_FISH =
        RiverGameModel::MAX_ROD_COUNT *
        (RiverGameModel::WATERWHEEL_BASE_CAPACITY +
         RiverGameModel::WATERWHEEL_CAPACITY_PER_QUALITY * RiverGameModel::MAX_CAPTURE_LEVEL);

std::vector<StoredFishRecord> read_fish_stock(const json& value, std::size_t most) {
    std::vector<StoredFishRecord> fish = stored_fish_list_from_json(value);
    if (fish.size() > most) fish.resize(most);
    return fish;
}

std::map<std::string, double> read_weight_map(const json& record, std::string_view key) {
    std::map<std::string, double> weights;
    const json* map = record_json::find(record, key);
    if (map == nullptr || !map->is_object()) return weights;
    for (auto entry = map->begin(); entry != map->end(); ++entry) {
        if (!RiverGameModel::_is_known_fish_id(entry.key())) continue;
        // Snapped before the test, so a weight that snaps to nothing is not kept as a record of 0.00.
        const double weight = RiverGameModel::weight_to_hundredths(record_json::to_real(entry.value()).value_or(0.0));
        if (weight > 0.0) weights[entry.key()] = weight;
    }
    return weights;
}

} // namespace

ModelSaveRecord RiverGameModel::to_dict() {
    _store_current_watershed_state();
    ModelSaveRecord record;
    record.ad_boost_watersheds = ad_boost_watersheds;
    record.last_ad_reward_id = last_ad_reward_id;
    record.coins = coins;
    record.total_background_income = total_background_income;
    record.background_income_remainder = background_income_remainder;
    record.total_caught = total_caught;
    record.rare_caught = rare_caught;
    record.fish_spawned = fish_spawned;
    record.capture_failures = capture_failures;
    record.fish_escaped_downstream = fish_escaped_downstream;
    record.debris_escaped_downstream = debris_escaped_downstream;
    record.hand_net_catches = hand_net_catches;
    record.hand_net_income = hand_net_income;
    record.net_catches = net_catches;
    record.net_income = net_income;
    record.rod_income = rod_income;
    record.rod_catches = rod_catches;
    record.working_set = _local_watershed_state_to_dict();
    // The top level lists research in table order, counting the levels an old list-only state implies.
    record.working_set.ecology_projects.clear();
    record.working_set.ecology_project_levels.clear();
    for (const EcologyProjectDefinition& project : ECOLOGY_PROJECTS) {
        const int level = ecology_project_level(project.id);
        if (level <= 0) continue;
        record.working_set.ecology_projects.emplace_back(project.id);
        record.working_set.ecology_project_levels[std::string(project.id)] = level;
    }
    record.net_blockage = highest_net_blockage();
    record.fish_catches_by_id = fish_catches_by_id;
    record.rare_fish_catches_by_id = rare_fish_catches_by_id;
    record.fish_best_weights_by_id = fish_best_weights_by_id;
    record.fish_king_weights_by_id = fish_king_weights_by_id;
    record.discovered_fish_ids = discovered_fish_ids;
    record.current_watershed_id = current_watershed_id;
    record.forest_basket_bait_level = forest_basket_bait_level;
    record.forest_basket_stock = forest_basket_stock;
    record.gorge_transport_level = gorge_transport_level;
    record.gorge_wheel_stock = gorge_wheel_stock;
    record.watershed_states = watershed_states;
    return record;
}

void RiverGameModel::load_from_dict(const ModelSaveRecord& record) {
    load_from_dict(model_save_record_to_json(record));
}

void RiverGameModel::load_from_dict(const nlohmann::json& data) {
    using record_json::find;
    using record_json::has;
    using record_json::read_bool;
    using record_json::read_int;
    using record_json::read_int64;
    using record_json::read_real;
    using record_json::read_text;

    const json no_record = json::object();
    const json& saved = data.is_object() ? data : no_record;

    // Built aside and moved in at the end: nothing of the state before the load can leak into the reading.
    RiverGameModel loaded;
    loaded.test_unlock_all_watersheds = test_unlock_all_watersheds;

    if (const json* boosts = find(saved, "ad_boost_watersheds"); boosts != nullptr && boosts->is_object()) {
        for (auto entry = boosts->begin(); entry != boosts->end(); ++entry) {
            if (std::optional<bool> boosted = record_json::to_bool(entry.value())) {
                loaded.ad_boost_watersheds[entry.key()] = *boosted;
            }
        }
    }
    loaded.last_ad_reward_id = read_text(saved, "last_ad_reward_id");
    loaded.forest_basket_bait_level =
            engine::clamp(read_int(saved, "forest_basket_bait_level", 1), 1, MAX_FOREST_BASKET_BAIT_LEVEL);
    loaded.gorge_transport_level =
            engine::clamp(read_int(saved, "gorge_transport_level", 0), 0, MAX_GORGE_TRANSPORT_LEVEL);
    if (const json* wheel = find(saved, "gorge_wheel_stock")) {
        loaded.gorge_wheel_stock = read_fish_stock(*wheel, MAX_WAREHOUSE_FISH);
    }
    const json* states = find(saved, "watershed_states");
    if (const json* baskets = find(saved, "forest_basket_stock"); baskets != nullptr && baskets->is_array()) {
        // A damaged basket becomes an empty one, so the baskets after it keep their own fish.
        // The baskets are the forest's nets, kept by index: a net entry that reads as no net takes its basket
        // along, so the baskets after it stay with their own nets.
        const json* forest = states == nullptr ? nullptr : find(*states, WATERSHED_FOREST_BEND);
        const json* forest_nets = forest == nullptr ? nullptr : find(*forest, "net_positions");
        const bool nets_listed = forest_nets != nullptr && forest_nets->is_array();
        for (std::size_t index = 0; index < baskets->size(); ++index) {
            if (loaded.forest_basket_stock.size() >= static_cast<std::size_t>(MAX_NET_COUNT)) break;
            if (nets_listed && index < forest_nets->size() && !(*forest_nets)[index].is_object()) continue;
            loaded.forest_basket_stock.push_back(read_fish_stock((*baskets)[index], MAX_BASKET_FISH));
        }
    }

    json merged = json::object();
    merge_fields(merged, saved, "watershed_states");
    if (states != nullptr && states->is_object() && !states->empty()) {
        for (auto entry = states->begin(); entry != states->end(); ++entry) {
            if (!entry.value().is_object()) continue;
            // Bounded now, so no list or level of a watershed that is not being played can disagree.
            apply_saved_state(loaded, entry.key(), watershed_local_state_from_json(entry.value()));
            loaded.watershed_states[entry.key()] = loaded._local_watershed_state_to_dict();
        }
        std::string current = read_text(saved, "current_watershed_id", WATERSHED_VALLEY_STREAM);
        if (!watershed_is_implemented(current)) current = std::string(WATERSHED_VALLEY_STREAM);
        // The unlock rule must see the loaded states of the watersheds before this one. With the saved id
        // as the loaded model's current one, it reads them from the loaded map, never from the live fields
        // of whatever watershed was being played before the load.
        loaded.current_watershed_id = current;
        if (!loaded.watershed_is_unlocked(current)) loaded.current_watershed_id = std::string(WATERSHED_VALLEY_STREAM);
        if (const json* entry = find(*states, loaded.current_watershed_id)) {
            merge_fields(merged, *entry);
        } else {
            merge_fields(merged, watershed_local_state_to_json(_default_local_watershed_state()));
        }
    }

    const std::string current_id = loaded.current_watershed_id;
    loaded.coins = read_count(merged, "coins");
    loaded.total_background_income = read_count(merged, "total_background_income");
    loaded.background_income_remainder =
            engine::clamp(read_real(merged, "background_income_remainder", 0.0), 0.0, MAX_BACKGROUND_REMAINDER);
    loaded.total_caught = read_count(merged, "total_caught");
    loaded.rare_caught = read_count(merged, "rare_caught");
    loaded.fish_spawned = read_count(merged, "fish_spawned", loaded.total_caught);
    loaded.capture_failures = read_count(merged, "capture_failures");
    loaded.fish_escaped_downstream = read_count(merged, "fish_escaped_downstream");
    loaded.debris_escaped_downstream = read_count(merged, "debris_escaped_downstream");

    WatershedLocalState local = watershed_local_state_from_json(merged);
    local.watershed_caught = read_int64(merged, "watershed_caught", loaded.total_caught);
    // Before nets had positions, owning one meant a net at the default spot.
    if (local.net_positions.empty() && local.net_owned) local.net_positions.push_back(DEFAULT_NET_POSITION);
    const json* blockages = find(merged, "net_blockages");
    if (blockages == nullptr || !blockages->is_array() || blockages->empty()) {
        const double single = engine::clamp(read_real(merged, "net_blockage", 0.0), 0.0, MAX_NET_BLOCKAGE);
        local.net_blockages.assign(local.net_positions.size(), single);
    }
    // Nets once kept their catch until sold by hand, and ecology once earned points worth coins.
    const std::int64_t net_stored_value = read_count(merged, "net_stored_value");
    const std::int64_t eco_point_coins =
            saturating_multiply(read_count(merged, "eco_points"), LEGACY_ECO_POINT_COIN_VALUE);
    loaded.coins = saturating_add(saturating_add(loaded.coins, net_stored_value), eco_point_coins);
    // The rods were baskets before the forest had baskets of its own.
    local.rod_owned = read_bool(merged, "rod_owned", read_bool(merged, "basket_owned", false));
    local.rod_speed_level = read_int(merged, "rod_speed_level", read_int(merged, "basket_level", 1));
    if (!has(merged, "ecology_value")) {
        local.ecology_value =
                LEGACY_WATER_QUALITY_WEIGHT * read_percent(merged, "water_quality", LEGACY_WATER_QUALITY_DEFAULT) +
                LEGACY_HABITAT_WEIGHT * read_percent(merged, "habitat", LEGACY_HABITAT_DEFAULT) +
                LEGACY_MIGRATION_WEIGHT * read_percent(merged, "migration", LEGACY_MIGRATION_DEFAULT);
    }
    apply_saved_state(loaded, current_id, local);

    loaded.rod_catches = read_count(merged, "rod_catches", read_count(merged, "basket_catches"));
    loaded.rod_income = read_count(merged, "rod_income");
    loaded.net_catches = read_count(merged, "net_catches");
    loaded.net_income = saturating_add(read_count(merged, "net_income"), net_stored_value);
    const std::int64_t other_catches =
            saturating_add(saturating_add(loaded.total_caught, -loaded.rod_catches), -loaded.net_catches);
    loaded.hand_net_catches = read_count(merged, "hand_net_catches", std::max<std::int64_t>(0, other_catches));
    loaded.hand_net_income = read_count(merged, "hand_net_income");

    if (const json* catches = find(merged, "fish_catches_by_id"); catches != nullptr && catches->is_object()) {
        for (auto entry = catches->begin(); entry != catches->end(); ++entry) {
            const std::int64_t count = record_json::to_int64(entry.value()).value_or(0);
            if (_is_known_fish_id(entry.key()) && count > 0) loaded.fish_catches_by_id[entry.key()] = count;
        }
    }
    if (const json* rares = find(merged, "rare_fish_catches_by_id"); rares != nullptr && rares->is_object()) {
        for (auto entry = rares->begin(); entry != rares->end(); ++entry) {
            if (!_is_known_fish_id(entry.key())) continue;
            const std::int64_t count =
                    std::min(record_json::to_int64(entry.value()).value_or(0), loaded.fish_catch_count(entry.key()));
            if (count > 0) loaded.rare_fish_catches_by_id[entry.key()] = count;
        }
    }
    loaded.fish_best_weights_by_id = read_weight_map(merged, "fish_best_weights_by_id");
    loaded.fish_king_weights_by_id = read_weight_map(merged, "fish_king_weights_by_id");
    if (const json* discovered = find(merged, "discovered_fish_ids"); discovered != nullptr && discovered->is_array()) {
        for (const json& entry : *discovered) {
            if (!entry.is_string()) continue;
            const std::string& fish_id = entry.get_ref<const std::string&>();
            if (_is_known_fish_id(fish_id) && !loaded.is_fish_discovered(fish_id)) {
                loaded.discovered_fish_ids.push_back(fish_id);
            }
        }
    } else {
        // Saves from before the discoveries were kept count every fish ever caught as discovered.
        for (const auto& entry : loaded.fish_catches_by_id) loaded.discovered_fish_ids.push_back(entry.first);
    }

    loaded._store_current_watershed_state();
    *this = std::move(loaded);
    changed.emit();
}
