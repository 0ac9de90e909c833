// The watershed's ecology value and the river researcher's projects: cleanup, the downstream debris
// penalty, the project catalogue with its local names and caps, prices, building, the effect texts of
// the research panel and the multipliers that the flow and debris rules read. Also the small statistics
// counters of failed captures and escapes.

#include "engine/core/math.h"
#include "game/model/grown_price.h"
#include "game/model/river_game_model.h"
#include "game/model/saturating_count.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

namespace {

// Keeps the ecology value and the levels of the research projects, and turns both into prices,
// texts and multipliers. Lookups start from the project catalogue, where an unknown id gives null,
// an empty definition, level 0 or price 0, so callers need no check of their own.
// ecology_project_definition adds the local name and cap, ecology_project_cost prices the next
// level from it, and build_ecology_project takes the coins and stores the level. The multipliers
// and effect texts read that level afresh on each call, so nothing has to be refreshed after a
// build. Methods that change state emit changed last, when the new values are in place.
const EcologyProjectDefinition* find_base_project(std::string_view project_id) {
    for (const EcologyProjectDefinition& project : ECOLOGY_PROJECTS) {
        if (project.id == project_id) return &project;
    }
    return nullptr;
}

// Both ids must match. Null means that the project has no local variant there and keeps its
// catalogue name.
const EcologyProjectLocalName* find_local_name(std::string_view watershed_id, std::string_view project_id) {
    for (const EcologyProjectLocalName& local : ECOLOGY_PROJECT_LOCAL_NAMES) {
        if (local.watershed_id == watershed_id && local.project_id == project_id) return &local;
    }
    return nullptr;
}

// Runs at compile time through the static_assert below. A local name with a mistyped project id
// would otherwise never match in find_local_name, and the project would silently keep its
// catalogue name and cap.
constexpr bool local_names_name_known_projects() {
    for (const EcologyProjectLocalName& local : ECOLOGY_PROJECT_LOCAL_NAMES) {
        bool found = false;
        for (const EcologyProjectDefinition& project : ECOLOGY_PROJECTS)
            found = found || project.id == local.project_id;
        if (!found) return false;
    }
    return true;
}
static_assert(local_names_name_known_projects());

// Picks the capping rule in ecology_project_definition: false caps each project of the watershed,
// true caps just those with a local name.
bool has_local_variants(std::string_view watershed_id) {
    return watershed_id == RiverGameModel::WATERSHED_FOREST_BEND ||
           watershed_id == RiverGameModel::WATERSHED_SNOW_SOURCE;
}

// Rounds instead of cutting off, because a computed share can land just under a whole number:
// 19.999 shows as 20, not 19.
int percent(double value) { return static_cast<int>(engine::round_half_away(value)); }

} // namespace

// ---- Statistics counters ----

void RiverGameModel::record_capture_failure() {
    count_up(capture_failures);
    changed.emit();
}

void RiverGameModel::record_fish_escaped() {
    count_up(fish_escaped_downstream);
    changed.emit();
}

// Returns true only when this piece of debris lowered the ecology. The penalty falls on each
// DEBRIS_PENALTY_BATCH-th piece, counted by watershed_unintercepted_debris; the pieces between
// them only raise the counters.
bool RiverGameModel::record_debris_escaped() {
    count_up(debris_escaped_downstream);
    count_up(watershed_unintercepted_debris);
    bool lost = false;
    // The floor only stops the penalty; an ecology already below it (an old save, a simulator) stays put
    // instead of being lifted to the floor.
    if (watershed_unintercepted_debris % DEBRIS_PENALTY_BATCH == 0 && ecology_value > DEBRIS_ECOLOGY_FLOOR) {
        // The last loss may be smaller than DEBRIS_ECOLOGY_LOSS, since the value lands on the
        // floor and not below it.
        ecology_value = std::max(DEBRIS_ECOLOGY_FLOOR, ecology_value - DEBRIS_ECOLOGY_LOSS);
        lost = true;
    }
    changed.emit();
    return lost;
}

// A percentage: 3 caught of 4 spawned gives 75.0. Without the casts the integer division would
// give 0 here. Before the first spawn the rate is 0, which also avoids dividing by zero.
double RiverGameModel::catch_rate() const {
    if (fish_spawned <= 0) return 0.0;
    return static_cast<double>(total_caught) / static_cast<double>(fish_spawned) * 100.0;
}

// Each of the four incomes can stand at its limit, so a plain sum could overflow. Saturating each
// addition keeps the total at the limit instead.
std::int64_t RiverGameModel::total_fishing_income() const {
    return saturating_add(saturating_add(hand_net_income, net_income), saturating_add(rod_income, ice_income));
}

// ---- Riverbank cleanup ----

std::int64_t RiverGameModel::cleanup_cost() const { return scaled_watershed_cost(RIVERBANK_MAINTENANCE_BASE_COST); }

bool RiverGameModel::improve_ecology() {
    // Tested before the spending, so a river at full ecology costs the player nothing.
    if (ecology_value >= MAX_ECOLOGY_VALUE) return false;
    if (!_spend(cleanup_cost())) return false;
    count_up(cleanup_level);
    // The last cleanup may gain less than RIVERBANK_CLEANUP_ECOLOGY_GAIN, though its price is the
    // same.
    ecology_value = std::min(MAX_ECOLOGY_VALUE, ecology_value + RIVERBANK_CLEANUP_ECOLOGY_GAIN);
    changed.emit();
    return true;
}

// ---- Research projects ----

EcologyProjectDefinition RiverGameModel::ecology_project_definition(std::string_view project_id,
                                                                    std::string_view watershed_id) const {
    // Works on a copy, so the shared catalogue entry is never altered. In a watershed without
    // local variants the name stays and only the cap changes; in the forest and the snow a project
    // without a local name keeps both its name and its own max_level, which may be unset.
    const EcologyProjectDefinition* base = find_base_project(project_id);
    if (base == nullptr) return {};
    const std::string_view target = _resolve_watershed_id(watershed_id);
    EcologyProjectDefinition definition = *base;
    if (!has_local_variants(target)) {
        definition.max_level = LOCAL_ECOLOGY_PROJECT_MAX_LEVEL;
    } else if (const EcologyProjectLocalName* local = find_local_name(target, project_id)) {
        // In the forest and the snow only the renamed projects are capped.
        definition.name = local->name;
        definition.max_level = LOCAL_ECOLOGY_PROJECT_MAX_LEVEL;
    }
    return definition;
}

bool RiverGameModel::ecology_project_is_available(std::string_view project_id, std::string_view watershed_id) const {
    const EcologyProjectDefinition* base = find_base_project(project_id);
    if (base == nullptr) return false;
    // An empty exclusive_watershed means that the project can be built everywhere.
    return base->exclusive_watershed.empty() || base->exclusive_watershed == _resolve_watershed_id(watershed_id);
}

// The level map wins over the old list whenever it has an entry, even an entry of 0. Negative
// entries read as 0. Without an entry, a project listed twice has level 2.
int RiverGameModel::ecology_project_level(std::string_view project_id) const {
    if (find_base_project(project_id) == nullptr) return 0;
    if (auto found = ecology_project_levels.find(std::string(project_id)); found != ecology_project_levels.end()) {
        return std::max(0, found->second);
    }
    // Old saves listed a project once per level and kept no level map.
    return static_cast<int>(std::count(ecology_projects.begin(), ecology_projects.end(), project_id));
}

// Walks the catalogue and not the saved map, so levels stored under unknown ids add nothing.
int RiverGameModel::ecology_project_total_level() const {
    int total = 0;
    for (const EcologyProjectDefinition& project : ECOLOGY_PROJECTS) total += ecology_project_level(project.id);
    return total;
}

// A price of 0 means "not for sale": unknown project, wrong watershed or cap reached.
// build_ecology_project relies on this and refuses such a price, so the cap needs no second test
// there.
std::int64_t RiverGameModel::ecology_project_cost(std::string_view project_id) const {
    const EcologyProjectDefinition definition = ecology_project_definition(project_id);
    if (definition.empty() || !ecology_project_is_available(project_id)) return 0;
    const int level = ecology_project_level(project_id);
    if (definition.max_level && level >= *definition.max_level) return 0;
    // The watershed factor goes in before rounding, so later prices are not exact multiples of the first.
    const std::int64_t price = grown_price(definition.coin_cost, ECOLOGY_PROJECT_COST_GROWTH, level,
                                           PriceRounding::nearest, watershed_cost_multiplier());
    // Applied after growth and watershed factor, so the limit holds for the final price in each
    // watershed.
    return std::min(price, ECOLOGY_PROJECT_MAX_COST);
}

bool RiverGameModel::build_ecology_project(std::string_view project_id) {
    const EcologyProjectDefinition definition = ecology_project_definition(project_id);
    if (definition.empty() || !ecology_project_is_available(project_id)) return false;
    const std::int64_t price = ecology_project_cost(project_id);
    // The ecology is a threshold, not a price: it stays where it is.
    if (price <= 0 || coins < price || ecology_value < definition.ecology_required) return false;
    // Read before the map is written. For an old save without a map entry the level comes from the
    // list: a project listed twice has level 2 and is stored as 3, and from then on the map
    // decides.
    const int level = ecology_project_level(project_id);
    coins -= price;
    ecology_project_levels[std::string(project_id)] = level + 1;
    // The list now only notes that a project was built, so a repeated build adds no second entry.
    if (std::find(ecology_projects.begin(), ecology_projects.end(), project_id) == ecology_projects.end()) {
        ecology_projects.emplace_back(project_id);
    }
    changed.emit();
    return true;
}

// A level_override of 0 or more describes that level instead of the built one, which allows a
// preview; a negative value means the built level.
std::string RiverGameModel::ecology_project_effect_text(std::string_view project_id, int level_override) const {
    const int level = level_override >= 0 ? level_override : ecology_project_level(project_id);
    if (level <= 0) return "尚未生效";
    // Only the local texts use the capped tier. In the forest a spawning bed of level 2 reads
    // +120.
    const int tier = std::min(level, LOCAL_ECOLOGY_PROJECT_MAX_LEVEL);
    // The research panel splits these at " · " and then at the first blank into label and value.
    if (current_watershed_id == WATERSHED_FOREST_BEND) {
        if (project_id == PROJECT_FOREST_SHELTER) return fmt::sprintf("聚鱼区持续 +%d秒", 6 * tier);
        if (project_id == PROJECT_SPAWNING_BED) return fmt::sprintf("撒饵吸引范围 +%d", 60 * tier);
        if (project_id == PROJECT_FISH_PASS) return fmt::sprintf("满篓转引范围 %d", 180 + 60 * tier);
    } else if (current_watershed_id == WATERSHED_SNOW_SOURCE) {
        if (project_id == PROJECT_REED_BUFFER) return fmt::sprintf("提前 %d秒显示迁徙路线", 2 * tier);
        if (project_id == PROJECT_SPAWNING_BED) return fmt::sprintf("满洞转引范围 %d", 120 + 60 * tier);
        if (project_id == PROJECT_FISH_PASS) return fmt::sprintf("破冰鱼群停留 %d秒", 4 * tier);
    }
    // Projects without a local text in the forest or the snow fall through to these general ones,
    // which use the uncapped level.
    if (project_id == PROJECT_REED_BUFFER) {
        // The same formula as debris_rate_multiplier, shown as the share removed. Change both
        // together, or the panel will promise something else than the spawner delivers.
        return fmt::sprintf("漂流物 -%d%%",
                            percent((1.0 - 1.0 / (1.0 + REED_BUFFER_REDUCTION_FACTOR * level)) * 100.0));
    }
    if (project_id == PROJECT_SPAWNING_BED) return fmt::sprintf("鱼群生成 +%d%%", percent(level * 8.0));
    if (project_id == PROJECT_FISH_PASS) return fmt::sprintf("高级鱼权重 +%d%%/阶", percent(level * 8.0));
    if (project_id == PROJECT_STONE_ANCHOR) {
        // The speed part stops at 24% from level 6 on while the income part keeps growing: level 7
        // reads 24% and 70%.
        return fmt::sprintf("鱼速 -%d%% · 后台收益 +%d%%", percent(std::min(24.0, level * 4.0)), percent(level * 10.0));
    }
    return "";
}

// spawn_interval divides by this, so a higher spawning bed means a shorter wait between fish.
double RiverGameModel::habitat_flow_multiplier() const {
    return 1.0 + ecology_project_level(PROJECT_SPAWNING_BED) * SPAWNING_BED_FLOW_PER_LEVEL;
}

// The reciprocal gives each further level a smaller effect and never reaches 0, so debris never
// stops entirely. When level times factor is 1, the rate is halved.
double RiverGameModel::debris_rate_multiplier() const {
    return 1.0 / (1.0 + ecology_project_level(PROJECT_REED_BUFFER) * REED_BUFFER_REDUCTION_FACTOR);
}

// Lengthens an interval, so larger means less debris. Outside the forest it is neutral, whatever
// level is stored.
double RiverGameModel::forest_shelter_debris_interval_multiplier() const {
    if (current_watershed_id != WATERSHED_FOREST_BEND) return 1.0;
    return 1.0 + ecology_project_level(PROJECT_FOREST_SHELTER) * FOREST_SHELTER_DEBRIS_INTERVAL_PER_LEVEL;
}
