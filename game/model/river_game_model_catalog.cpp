// The constant tables of the river (fish, watersheds, which fish live where) and the fish collection:
// catch counts, rare counts, discoveries, best weights and fish kings.

#include "engine/core/math.h"
#include "game/model/river_game_model.h"
#include "game/model/saturating_count.h"

#include <algorithm>
#include <cmath>

// to_array deduces the row count, so a missing or extra row fails to compile against the declared size.
const std::array<FishTypeRecord, RiverGameModel::FISH_CATALOG_SIZE> RiverGameModel::FISH_CATALOG =
        std::to_array<FishTypeRecord>({
                {"whitebait", "白条鱼", 1, 2, 1.24, 0.82, "art/fish/fish_fishing-bluegill.png"},
                {"crucian", "鲫鱼", 1, 3, 1.0, 0.9, "art/fish/fish_fishing-crappie.png"},
                {"yellow_perch", "黄鲈", 1, 3, 1.1, 0.88, "art/fish/fish_fishing-yellowperch.png"},
                {"brook_trout", "溪红点鲑", 1, 4, 1.18, 0.9, "art/fish/fish_fishing-brooktrout.png"},
                {"bluegill", "蓝鳃太阳鱼", 1, 4, 0.94, 0.94, "art/fish/fish_fishing-bluegill.png"},
                {"carp", "鲤鱼", 2, 5, 0.9, 1.04, "art/fish/fish_fishing-carp.png"},
                {"largemouth_bass", "大口黑鲈", 2, 6, 1.02, 1.02, "art/fish/fish_fishing-bigmouthbass.png"},
                {"rainbow_trout", "虹鳟", 2, 6, 1.18, 1.0, "art/fish/fish_fishing-rainbowtrout.png"},
                {"river_eel", "河鳗", 2, 7, 1.08, 1.05, "art/fish/fish_fishing-eel.png"},
                {"harbor_pike", "港湾狗鱼", 2, 8, 1.12, 1.06, "art/fish/fish_fishing-harborpike.png"},
                {"grass_carp", "草鱼", 3, 9, 0.82, 1.15, "art/fish/fish_fishing-northernpike.png"},
                {"sharp_catfish", "尖齿鲶", 3, 10, 0.88, 1.12, "art/fish/fish_fishing-sharptoothcatfish.png"},
                {"northern_pike", "北方狗鱼", 3, 11, 1.08, 1.16, "art/fish/fish_fishing-northernpike.png"},
                {"longnose_gar", "长吻雀鳝", 3, 12, 1.16, 1.18, "art/fish/fish_fishing-longnosegar.png"},
                {"piranha", "食人鲳", 3, 13, 1.26, 1.0, "art/fish/fish_fishing-piranha.png"},
                {"sturgeon", "鲟鱼", 4, 15, 0.78, 1.28, "art/fish/fish_fishing-sturgeon.png"},
                {"salmon", "大西洋鲑", 4, 16, 1.06, 1.18, "art/fish/fish_fishing-salmon.png"},
                {"sockeye_salmon", "红鲑", 4, 17, 1.12, 1.18, "art/fish/fish_fishing-sockeyesalmon.png"},
                {"king_salmon", "帝王鲑", 4, 18, 0.98, 1.28, "art/fish/fish_fishing-kingsalmon.png"},
                {"dorado", "黄金鲯鳅", 4, 20, 1.24, 1.16, "art/fish/fish_fishing-dorado.png"},
                {"migrating_trout", "洄游鳟", 5, 24, 1.12, 1.2, "art/fish/fish_fishing-rainbowtrout.png"},
                {"blue_marlin", "蓝枪鱼", 5, 27, 1.38, 1.32, "art/fish/fish_fishing-bluemarlin.png"},
                {"sailfish", "旗鱼", 5, 30, 1.42, 1.36, "art/fish/fish_fishing-sailfish.png"},
                {"sandbar_shark", "沙洲鲨", 5, 34, 1.05, 1.48, "art/fish/fish_fishing-sandbarshark.png"},
                {"anglerfish", "灯笼鱼", 5, 38, 0.76, 1.34, "art/fish/fish_fishing-angler.png"},
                {"snow_cod", "雪原鳕", 1, 18, 0.86, 1.05, "art/fish/fish_fishing-cod.png"},
                {"ice_haddock", "冰纹黑线鳕", 1, 20, 0.92, 1.02, "art/fish/fish_fishing-haddock.png"},
                {"frost_mackerel", "霜背鲭", 2, 24, 1.18, 0.94, "art/fish/fish_fishing-mackerel.png"},
                {"snow_pollock", "雪岭狭鳕", 2, 27, 1.04, 1.08, "art/fish/fish_fishing-pollock.png"},
                {"pink_ice_salmon", "冰河粉鲑", 3, 33, 1.15, 1.16, "art/fish/fish_fishing-pinksalmon.png"},
                {"frost_tuna", "寒潮金枪鱼", 4, 42, 1.28, 1.28, "art/fish/fish_fishing-tuna.png"},
                {"white_marlin", "雪冠白枪鱼", 5, 58, 1.38, 1.36, "art/fish/fish_fishing-whitemarlin.png"},
                {"ember_carp", "余烬鲤", 1, 24, 0.9, 1.1, "art/fish/fish_fishing-pinksalmon.png"},
                {"basalt_cod", "玄武岩鳕", 1, 28, 0.85, 1.1, "art/fish/fish_fishing-cod.png"},
                {"sulfur_mackerel", "硫晶鲭", 2, 36, 1.05, 1.0, "art/fish/fish_fishing-mackerel.png"},
                {"magma_salmon", "熔流鲑", 3, 46, 1.15, 1.2, "art/fish/fish_fishing-pinksalmon.png"},
                {"obsidian_tuna", "黑曜金枪鱼", 4, 60, 1.2, 1.3, "art/fish/fish_fishing-tuna.png"},
                {"core_angler", "熔核灯笼鱼", 5, 82, 0.8, 1.4, "art/fish/fish_fishing-angler.png"},
        });

// Rows are filled by position, and each carries a long run of plain numbers, so two swapped values
// still compile. The id in the first column is the join key to WATERSHED_FISH_IDS: rename it in
// both tables, or watershed_fish_types_of finds no fish for the new id.
const std::array<WatershedDefinition, RiverGameModel::WATERSHED_CATALOG_SIZE> RiverGameModel::WATERSHED_CATALOG =
        std::to_array<WatershedDefinition>({
                {"valley_stream", 1, "溪谷浅流", "平缓而清晰的入门流域，学习捕鱼、布网、扩建和生态治理。",
                 "基础经营与工具协作", "默认开放", true, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 4.0, "#ffffff",
                 "#ffffff"},
                {"forest_bend", 2, "林湾缓河", "更宽、更慢的林间河湾，鱼停留更久，但漂流物更容易积聚。",
                 "诱鱼入篓与批量收获", "完成溪谷主线并击败鳄龟兽", true, 1.18, 0.78, 0.84, 0.68, 1.25, 4.0, 3.0, 3.0,
                 12.0, "#a8cfbd", "#b4ca9d"},
                {"snow_source", 3, "雪岭源流", "大雪覆盖的高山源流，以冰洞投饵、聚鱼和围网收获为核心。",
                 "冰洞围捕与自动收网", "完成林湾主线并击败剑吻鱼", true, 0.96, 0.9, 0.78, 1.18, 0.92, 14.0, 8.0, 4.0,
                 28.0, "#b8dce8", "#eef6f7"},
                {"stone_gorge", 4, "石峡急流", "狭窄而湍急的峡谷河段，高速鱼要求提前预判和分段拦截。",
                 "导流分鱼、水轮提鱼与下游补漏", "完成雪岭主线并击败冰刺河豚", true, 0.84, 1.34, 1.22, 0.88, 1.42, 45.0,
                 20.0, 8.0, 70.0, "#a9c3c8", "#e0d3bd"},
                // The lava chapter keeps the river shape of the first one: its scales are all 1.0.
                {"wetland_reach", 5, "熔岩炼狱", "在黑曜石河岸建设地热育鱼设施，挑战最终守卫。", "地热育鱼与最终挑战",
                 "完成石峡主线并击败深水鳗", true, 1.0, 1.0, 1.0, 1.0, 1.0, 140.0, 55.0, 16.0, 190.0, "#ff895b",
                 "#796060"},
        });

// Each list is ordered by tier, so the fish open to an inlet level are always a prefix of it.
const std::array<RiverGameModel::WatershedFishIds, RiverGameModel::WATERSHED_CATALOG_SIZE>
        RiverGameModel::WATERSHED_FISH_IDS = {{
                {"valley_stream",
                 {"whitebait", "crucian", "carp", "largemouth_bass", "grass_carp", "sharp_catfish", "sturgeon",
                  "salmon", "migrating_trout"},
                 9},
                {"forest_bend",
                 {"yellow_perch", "brook_trout", "rainbow_trout", "river_eel", "northern_pike", "longnose_gar",
                  "sockeye_salmon", "king_salmon", "anglerfish"},
                 9},
                {"snow_source",
                 {"snow_cod", "ice_haddock", "frost_mackerel", "snow_pollock", "pink_ice_salmon", "frost_tuna",
                  "white_marlin"},
                 7},
                {"stone_gorge",
                 {"bluegill", "harbor_pike", "piranha", "dorado", "blue_marlin", "sailfish", "sandbar_shark"},
                 7},
                {"wetland_reach",
                 {"ember_carp", "basalt_cod", "sulfur_mackerel", "magma_salmon", "obsidian_tuna", "core_angler"},
                 6},
        }};

// Takes the id literally and returns a view of one row of a table shared by all callers, so
// nothing is copied per call. The spans stay usable for the rest of the program because the
// vectors behind them are static and const.
std::span<const FishTypeRecord* const> RiverGameModel::watershed_fish_types_of(std::string_view watershed_id) {
    // Resolved once from the id lists; the catalog never changes, so the pointers stay valid.
    static const std::array<std::vector<const FishTypeRecord*>, WATERSHED_CATALOG_SIZE> rows = [] {
        // Row w here belongs to row w of WATERSHED_FISH_IDS, and the lookup loop below relies on
        // that pairing. The order of WATERSHED_CATALOG plays no part, as the match is made by id.
        std::array<std::vector<const FishTypeRecord*>, WATERSHED_CATALOG_SIZE> built;
        for (std::size_t w = 0; w < WATERSHED_FISH_IDS.size(); ++w) {
            for (std::string_view id : WATERSHED_FISH_IDS[w].ids()) {
                // An id without a catalog row is dropped, so a misspelt one shortens the list
                // instead of leaving a null in it. Callers such as unlocked_fish_types dereference
                // each entry unchecked and need this.
                if (const FishTypeRecord* fish = find_fish_type(id)) built[w].push_back(fish);
            }
        }
        return built;
    }();
    for (std::size_t w = 0; w < WATERSHED_FISH_IDS.size(); ++w) {
        if (WATERSHED_FISH_IDS[w].watershed_id == watershed_id) return rows[w];
    }
    // An unknown watershed gives an empty span, which the counting and unlocking methods handle as
    // zero fish.
    return {};
}

// Passes the id through _resolve_watershed_id first, unlike the static lookup, which compares the
// id exactly as given.
std::span<const FishTypeRecord* const> RiverGameModel::watershed_fish_types(std::string_view watershed_id) const {
    return watershed_fish_types_of(_resolve_watershed_id(watershed_id));
}

// Returns the leading part of the roster that inlet_level has opened. The scan stops at the first
// fish above that level, so a low-tier fish placed behind a higher one would stay hidden. With the
// valley_stream roster, whose tiers run 1, 1, 2, 2, 3, 3, 4, 4, 5, level 3 stops at index 6 and
// yields whitebait through sharp_catfish.
std::span<const FishTypeRecord* const> RiverGameModel::unlocked_fish_types() const {
    std::span<const FishTypeRecord* const> all = watershed_fish_types();
    std::size_t open = 0;
    while (open < all.size() && all[open]->unlock_level <= inlet_level) ++open;
    return all.first(open);
}

// Linear scan for an exact id. The result points into the static catalog, so callers never free it
// and may keep it, but must check for null when the id comes from outside the tables.
const FishTypeRecord* RiverGameModel::find_fish_type(std::string_view fish_id) {
    for (const FishTypeRecord& fish : FISH_CATALOG) {
        if (fish.id == fish_id) return &fish;
    }
    return nullptr;
}

// Maps the display name back to the id, by exact match. The recording methods below identify a
// catch this way, so names must stay unique in the catalog: with a duplicate, catches of both fish
// would be booked on the earlier row.
std::string RiverGameModel::fish_id_from_name(std::string_view fish_name) {
    for (const FishTypeRecord& fish : FISH_CATALOG) {
        if (fish.name == fish_name) return fish.id;
    }
    // No catalog row has an empty id, so passing this result on to find_fish_type gives null and
    // one check there covers unknown names too.
    return {};
}

bool RiverGameModel::_is_known_fish_id(std::string_view fish_id) { return find_fish_type(fish_id) != nullptr; }

// Uses find rather than operator[], so asking about an uncaught fish adds no entry. A negative
// stored count reads as 0, and since recording adds to this value, a stored -5 becomes 1 on the
// next catch.
std::int64_t RiverGameModel::fish_catch_count(const std::string& fish_id) const {
    auto found = fish_catches_by_id.find(fish_id);
    return found == fish_catches_by_id.end() ? 0 : std::max<std::int64_t>(0, found->second);
}

// Both limits apply on reading only and leave the map as it is: with 7 rare catches stored against
// 4 catches, the result is 4.
std::int64_t RiverGameModel::fish_rare_count(const std::string& fish_id) const {
    auto found = rare_fish_catches_by_id.find(fish_id);
    std::int64_t rare = found == rare_fish_catches_by_id.end() ? 0 : std::max<std::int64_t>(0, found->second);
    // A damaged save may claim more rare catches than catches; the rare count never leads.
    return std::min(rare, fish_catch_count(fish_id));
}

// 0.0 means that no record exists; a negative stored weight reads the same way, so any positive
// catch can replace it.
double RiverGameModel::fish_best_weight(const std::string& fish_id) const {
    auto found = fish_best_weights_by_id.find(fish_id);
    return found == fish_best_weights_by_id.end() ? 0.0 : std::max(0.0, found->second);
}

double RiverGameModel::fish_king_weight(const std::string& fish_id) const {
    auto found = fish_king_weights_by_id.find(fish_id);
    return found == fish_king_weights_by_id.end() ? 0.0 : std::max(0.0, found->second);
}

bool RiverGameModel::is_fish_discovered(std::string_view fish_id) const {
    return std::find(discovered_fish_ids.begin(), discovered_fish_ids.end(), fish_id) != discovered_fish_ids.end();
}

// Counts catalog rows, not the length of discovered_fish_ids, so an id that is no longer in the
// catalog or is listed twice cannot push the total above the catalog size.
int RiverGameModel::fish_discovered_count() const {
    return static_cast<int>(std::count_if(FISH_CATALOG.begin(), FISH_CATALOG.end(),
                                          [this](const FishTypeRecord& fish) { return is_fish_discovered(fish.id); }));
}

// Each catalog fish appears in exactly one roster, so these counts, added over the five
// watersheds, equal fish_discovered_count.
int RiverGameModel::fish_discovered_count_for_watershed(std::string_view watershed_id) const {
    std::span<const FishTypeRecord* const> fish = watershed_fish_types(watershed_id);
    return static_cast<int>(std::count_if(fish.begin(), fish.end(),
                                          [this](const FishTypeRecord* row) { return is_fish_discovered(row->id); }));
}

// Ordinary weight in kilograms, growing in proportion to value and by a factor of 1.65 per tier.
// Whitebait, value 2 at tier 1, gives 0.045 * 2 = 0.09; carp, value 5 at tier 2, gives 0.225 *
// 1.65, about 0.371. The 0.08 floor would take effect for a value of 1 at tier 1, which comes to
// 0.045.
double RiverGameModel::fish_base_weight(const FishTypeRecord& fish) {
    const int tier = engine::clamp(fish.unlock_level, 1, MAX_CAPTURE_LEVEL);
    return std::max(0.08, 0.045 * static_cast<double>(fish.base_value) * std::pow(1.65, tier - 1));
}

// Rounds to two decimals: 1.237 becomes 123.7, then 124, then 1.24. The cap comes before the
// multiplication, so a huge weight cannot grow further on its way into the rounding. NaN passes
// through std::min unchanged, so callers must filter it out first, as _recorded_weight does.
double RiverGameModel::weight_to_hundredths(double kilograms) {
    const double bounded = std::min(kilograms, MAX_RECORDED_WEIGHT_KG);
    return static_cast<double>(engine::round_half_away(bounded * 100.0)) / 100.0;
}

// Gives the weight as the collection stores it. NaN and both infinities fall back to
// fish_base_weight, zero and negative weights return 0.0 for "nothing to record", and a tiny
// positive one such as 0.003, which rounds to 0.00, is lifted to WEIGHT_RECORD_STEP_KG.
double RiverGameModel::_recorded_weight(const FishTypeRecord& fish, double specimen_weight) {
    // A weight that is no number at all still belongs to a real fish: it counts as one of ordinary size.
    const double weight = std::isfinite(specimen_weight) ? specimen_weight : fish_base_weight(fish);
    if (!(weight > 0.0)) return 0.0;
    // A record never rounds down to nothing: a stored 0.00 reads back as no record, and would pay a first
    // fish king's bounty again after the next load.
    return std::max(WEIGHT_RECORD_STEP_KG, weight_to_hundredths(weight));
}

// Books one catch. The catch and rare counts always move for a known fish, while discovery and
// best weight depend on unlock_discovery.
void RiverGameModel::_record_fish_collection(std::string_view fish_name, bool is_rare, bool unlock_discovery,
                                             double specimen_weight) {
    const FishTypeRecord* fish = find_fish_type(fish_id_from_name(fish_name));
    // Unknown names still paid their coins in the caller; only the collection ignores them.
    if (fish == nullptr) return;
    const std::string& id = fish->id;
    fish_catches_by_id[id] = saturating_add(fish_catch_count(id), std::int64_t{1});
    // Read after the catch count moved, so the rare count can follow it up to equality.
    if (is_rare) rare_fish_catches_by_id[id] = saturating_add(fish_rare_count(id), std::int64_t{1});
    // Without discovery the weight is skipped as well, so a fish can have catches but neither a
    // discovery nor a best weight.
    if (!unlock_discovery) return;
    // The list is a plain sequence, and this check is what keeps each id in it once.
    if (!is_fish_discovered(id)) discovered_fish_ids.push_back(id);
    const double weight = _recorded_weight(*fish, specimen_weight);
    // Compares rounded weight with rounded record, so a catch that differs by less than a
    // hundredth may leave the record alone. A weight of 0.0 never beats the getter's minimum of
    // 0.0 and so creates no entry.
    if (weight > fish_best_weight(id)) fish_best_weights_by_id[id] = weight;
}

// Stores a fish king's weight if it beats the record and returns the bounty paid, which is 0 for
// every king of a species after the first, even one that sets a new record. Catch counts,
// discoveries and best weights are not touched here.
std::int64_t RiverGameModel::_record_fish_king(std::string_view fish_name, double specimen_weight) {
    const FishTypeRecord* fish = find_fish_type(fish_id_from_name(fish_name));
    if (fish == nullptr) return 0;
    const double weight = _recorded_weight(*fish, specimen_weight);
    // Leaves before any entry is made, so a king without a usable weight does not use up the
    // species' first bounty.
    if (weight <= 0.0) return 0;
    // Must be read before the next line stores the weight; afterwards the key would exist and the
    // bounty would never be paid. The test is whether an entry exists, not how heavy it is.
    const bool first_king = !fish_king_weights_by_id.contains(fish->id);
    if (weight > fish_king_weight(fish->id)) fish_king_weights_by_id[fish->id] = weight;
    if (!first_king) return 0;
    // The first king of a species pays a bounty that enters no income or catch counter.
    const std::int64_t reward = std::max(FISH_KING_FIRST_REWARD_MIN,
                                         scaled_fish_value(fish->base_value * FISH_KING_FIRST_REWARD_VALUE_FACTOR));
    // The coins are credited here, so a caller that added the returned reward as well would pay it
    // twice.
    count_up(coins, reward);
    return reward;
}
