// The milestone chains of the five watersheds, the counter behind each milestone and its progress text,
// claiming, and the bank characters: when each unlocks, what each is called in each watershed, and the
// phase title of the top bar.

#include "engine/core/math.h"
#include "game/model/river_game_model.h"
#include "game/model/saturating_count.h"

#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Turns a milestone id into a live number and a line of text through one rule table, and derives
// the bank characters and the phase title from the same progress. The watershed picks a chain of
// definitions, milestone_index picks the entry, and the rule with that entry's id names the
// counter to read and the way to print it. Counters are read from the model at each query and
// nothing is cached here. Claiming is the one step that changes the model: it pays coins, moves
// milestone_index on and emits changed, which can also open a character or change the title.
enum class MilestoneCounter {
    watershed_caught,
    rod_owned,
    net_count,
    inlet_level,
    discovered_anywhere,
    local_discovered,
    ecology,
    projects_built,
    hatchery_count,
    automation_scale,
    research_total,
    trash_cleared,
    forest_shelter_level,
    basket_harvested,
    ice_hole_count,
    ice_catches,
    ice_upgrades,
    anchor_and_guide,
    wheel_harvested,
    gorge_net_harvested,
    rod_speed,
    rod_quality,
    rod_count,
    rod_refine,
};

// Selects the branch of milestone_progress_text, and with it the arguments passed to the format.
// The formats are checked only at run time, so a format that asks for more arguments than its kind
// supplies makes fmt throw.
enum class ProgressText {
    // The format takes the capped counter.
    value,
    // The format takes the capped counter and the target.
    value_and_target,
    // "已购买" or "尚未购买".
    bought,
    // "已建成" or "尚未建设".
    built,
    // The format takes the capped counter, the rods and the nets.
    rods_and_nets,
};

// Ties a milestone id to its counter and its wording. The target and the reward stay in the
// definition tables.
struct MilestoneRule {
    std::string_view id;
    MilestoneCounter counter;
    ProgressText text;
    // Stays empty for bought and built, whose texts are fixed and never read it.
    const char* format = "";
};

using C = MilestoneCounter;
using T = ProgressText;

// Rows are found by id, so their order carries no meaning. The counter column decides what is
// measured, whatever the id suggests: gorge_research_eight reads gorge_net_harvested. Formats of
// kind value carry the target as literal text, as in "%d/500 条", so a changed target in the
// definitions needs the same change here. A new row also needs the array size raised, or the table
// does not compile.
constexpr std::array<MilestoneRule, 52> MILESTONE_RULES = {{
        {"first_catch", C::watershed_caught, T::value, "%d/1 条"},
        {"buy_rod", C::rod_owned, T::bought},
        {"place_net", C::net_count, T::value, "%d/1 张"},
        {"inlet_three", C::inlet_level, T::value, "L%d/L3"},
        {"discover_three", C::discovered_anywhere, T::value, "%d/3 种"},
        {"ecology_45", C::ecology, T::value, "%d/45"},
        {"first_project", C::projects_built, T::value, "%d/1 项"},
        {"build_hatchery", C::hatchery_count, T::value, "%d/1 个"},
        {"automation_three", C::automation_scale, T::rods_and_nets, "%d/3 组（鱼竿 %d · 拦网 %d）"},
        {"discover_fifteen", C::local_discovered, T::value_and_target, "%d/%d 种"},
        {"catch_five_hundred", C::watershed_caught, T::value, "%d/500 条"},
        {"research_five", C::research_total, T::value, "%d/5 级"},
        {"inlet_six", C::inlet_level, T::value, "L%d/L6"},
        {"forest_discover_one", C::local_discovered, T::value, "%d/1 种"},
        {"forest_buy_rod", C::rod_owned, T::bought},
        {"forest_place_two_nets", C::net_count, T::value, "%d/2 只鱼篓"},
        {"forest_clear_ten", C::trash_cleared, T::value, "%d/10 件"},
        {"forest_ecology_fifty", C::ecology, T::value, "%d/50"},
        {"forest_shelter_one", C::forest_shelter_level, T::built},
        {"forest_discover_four", C::local_discovered, T::value, "%d/4 种"},
        {"forest_automation_three", C::basket_harvested, T::value, "%d/12 条鱼篓收获"},
        {"forest_research_six", C::research_total, T::value, "%d/6 级"},
        {"forest_inlet_six", C::inlet_level, T::value, "L%d/L6"},
        {"snow_discover_one", C::local_discovered, T::value, "%d/1 种"},
        {"snow_open_hole", C::ice_hole_count, T::value, "%d/1 口"},
        {"snow_catch_twenty", C::ice_catches, T::value_and_target, "%d/%d 条"},
        {"snow_three_holes", C::ice_hole_count, T::value, "%d/3 口"},
        {"snow_upgrades", C::ice_upgrades, T::value_and_target, "%d/%d 级"},
        {"snow_inlet_six", C::inlet_level, T::value, "L%d/L6"},
        {"gorge_discover_one", C::local_discovered, T::value, "%d/1 种"},
        {"gorge_buy_rod", C::rod_owned, T::bought},
        {"gorge_place_three_nets", C::net_count, T::value, "%d/1 张"},
        {"gorge_anchor_one", C::anchor_and_guide, T::built},
        {"gorge_discover_four", C::local_discovered, T::value, "%d/4 种"},
        {"gorge_ecology_fifty_five", C::ecology, T::value, "%d/55"},
        {"gorge_automation_four", C::wheel_harvested, T::value, "%d/24 条运鱼"},
        {"gorge_research_eight", C::gorge_net_harvested, T::value, "%d/12 条拦网捕获"},
        {"gorge_catch_eight_hundred", C::watershed_caught, T::value, "%d/800 条"},
        {"gorge_inlet_six", C::inlet_level, T::value, "L%d/L6"},
        {"lava_survey", C::watershed_caught, T::value_and_target, "%d/%d"},
        {"lava_spring", C::rod_owned, T::value_and_target, "%d/%d"},
        {"lava_net", C::net_count, T::value_and_target, "%d/%d"},
        {"lava_cooling", C::rod_speed, T::value_and_target, "%d/%d"},
        {"lava_crystal", C::rod_quality, T::value_and_target, "%d/%d"},
        {"lava_ecology", C::ecology, T::value_and_target, "%d/%d"},
        {"lava_expand", C::rod_count, T::value_and_target, "%d/%d"},
        {"lava_inlet", C::inlet_level, T::value_and_target, "%d/%d"},
        {"lava_discover", C::local_discovered, T::value_and_target, "%d/%d"},
        {"lava_refine", C::rod_refine, T::value_and_target, "%d/%d"},
        {"lava_harvest", C::watershed_caught, T::value_and_target, "%d/%d"},
        {"lava_research", C::research_total, T::value_and_target, "%d/%d"},
        {"lava_final", C::inlet_level, T::value_and_target, "%d/%d"},
}};

// Checks one direction only: each definition must find a rule. A rule that no definition uses, or
// a second rule with the same id, passes unnoticed.
template <std::size_t N>
constexpr bool every_milestone_has_a_rule(const std::array<MilestoneDefinition, N>& table) {
    for (const MilestoneDefinition& milestone : table) {
        bool found = false;
        for (const MilestoneRule& rule : MILESTONE_RULES) found = found || rule.id == milestone.id;
        if (!found) return false;
    }
    return true;
}
// These are the same five tables that milestone_definitions_of can return. A new chain has to be
// added in both places, or a missing rule would show up only at run time, as a counter stuck at 0.
static_assert(every_milestone_has_a_rule(MILESTONE_DEFINITIONS) &&
              every_milestone_has_a_rule(FOREST_MILESTONE_DEFINITIONS) &&
              every_milestone_has_a_rule(SNOW_MILESTONE_DEFINITIONS) &&
              every_milestone_has_a_rule(GORGE_MILESTONE_DEFINITIONS) &&
              every_milestone_has_a_rule(LAVA_MILESTONE_DEFINITIONS));

// Returns the first match as a pointer into the constant table, so it stays valid for the whole
// run; null means that no row has the id.
const MilestoneRule* find_rule(std::string_view milestone_id) {
    for (const MilestoneRule& rule : MILESTONE_RULES) {
        if (rule.id == milestone_id) return &rule;
    }
    return nullptr;
}

// An empty view means that the id is not in the table; npc_display_name then falls back to the id.
std::string_view default_npc_name(std::string_view npc_id) {
    for (const BankCharacterDefinition& character : NPC_DISPLAY_NAMES) {
        if (character.id == npc_id) return character.display_name;
    }
    return {};
}

// Phase titles by milestone index; wetland_reach borrows the valley's.
constexpr std::array<std::string_view, 13> VALLEY_PHASES = {
        "学习手抄网", "建立自动捕捞", "布置拦河网",   "扩建入水口",   "收集鱼种",     "恢复生态",    "开展生态研究",
        "扩建河口",   "扩大自动化",   "完善鱼类图鉴", "稳定规模产出", "深化生态研究", "完成河段认证"};
constexpr std::array<std::string_view, 10> FOREST_PHASES = {
        "探索林湾鱼种",   "重建岸边垂钓", "布置林湾拦网", "清理漂流物",   "修复林湾生态",
        "建设林木涵养带", "完善林湾图鉴", "扩大自动化",   "深化林湾研究", "完成林湾认证"};
constexpr std::array<std::string_view, 6> SNOW_PHASES = {"探查冰下鱼群", "开凿第一口冰洞", "学习冰洞围捕",
                                                         "扩大冰洞群",   "强化投饵与围网", "完成雪岭认证"};
constexpr std::array<std::string_view, 10> GORGE_PHASES = {
        "预判急流鱼群", "重建峡谷垂钓",   "建立分段拦截", "建设导流石锚", "探索峡谷鱼种",
        "稳定石峡生态", "扩大急流自动化", "深化石峡研究", "稳定规模产出", "完成石峡认证"};

} // namespace

// ---- Milestone chains ----

std::span<const MilestoneDefinition> RiverGameModel::milestone_definitions_of(std::string_view watershed_id) {
    if (watershed_id == WATERSHED_WETLAND_REACH) return LAVA_MILESTONE_DEFINITIONS;
    if (watershed_id == WATERSHED_SNOW_SOURCE) return SNOW_MILESTONE_DEFINITIONS;
    if (watershed_id == WATERSHED_STONE_GORGE) return GORGE_MILESTONE_DEFINITIONS;
    if (watershed_id == WATERSHED_FOREST_BEND) return FOREST_MILESTONE_DEFINITIONS;
    // An id that matches none of the four above, even an unknown one, gets the valley chain, so
    // callers always receive a table.
    return MILESTONE_DEFINITIONS;
}

// Passes the id through _resolve_watershed_id first, unlike the static lookup, which takes the id
// as given.
std::span<const MilestoneDefinition> RiverGameModel::milestone_definitions(std::string_view watershed_id) const {
    return milestone_definitions_of(_resolve_watershed_id(watershed_id));
}

int RiverGameModel::watershed_milestone_count(std::string_view watershed_id) {
    return static_cast<int>(milestone_definitions_of(watershed_id).size());
}

int RiverGameModel::milestone_count() const { return watershed_milestone_count(current_watershed_id); }

// Uses >= so that an index beyond the end of the chain also counts as finished.
bool RiverGameModel::all_milestones_claimed() const { return milestone_index >= milestone_count(); }

// The guard above the subscript and the lift of a negative index to 0 together keep the access
// within the chain. A finished chain yields a default definition, so callers test
// all_milestones_claimed() before they use it.
MilestoneDefinition RiverGameModel::current_milestone_definition() const {
    if (all_milestones_claimed()) return {};
    return milestone_definitions()[static_cast<std::size_t>(std::max(0, milestone_index))];
}

// The raw counter, which may run past the target; milestone_progress_text does the capping.
std::int64_t RiverGameModel::current_milestone_value() const {
    if (all_milestones_claimed()) return 0;
    return _milestone_counter(current_milestone_definition().id);
}

bool RiverGameModel::milestone_is_complete() const {
    // Without this test a finished chain would compare 0 with the target of a default definition.
    if (all_milestones_claimed()) return false;
    return current_milestone_value() >= current_milestone_definition().target;
}

std::string RiverGameModel::milestone_progress_text() const {
    if (all_milestones_claimed()) return "全部完成";
    const MilestoneDefinition milestone = current_milestone_definition();
    // Capped for display only: 620 catches against a target of 500 read as 500/500.
    const std::int64_t value = std::min(current_milestone_value(), milestone.target);
    const MilestoneRule* rule = find_rule(milestone.id);
    if (rule == nullptr) return fmt::sprintf("%d/%d", value, milestone.target);
    switch (rule->text) {
    case ProgressText::value:
        return fmt::sprintf(rule->format, value);
    case ProgressText::value_and_target:
        return fmt::sprintf(rule->format, value, milestone.target);
    case ProgressText::bought:
        return value >= 1 ? "已购买" : "尚未购买";
    case ProgressText::built:
        return value >= 1 ? "已建成" : "尚未建设";
    case ProgressText::rods_and_nets:
        // The first number is the capped automation_scale(), the other two are the uncapped counts
        // behind it. With 5 rods, 2 nets and a target of 3 the text is "2/3 组（鱼竿 5 · 拦网 2）", which
        // shows which side holds the player back.
        return fmt::sprintf(rule->format, value, rod_owned ? rod_count : 0, net_count());
    }
    return {};
}

// Scales the base reward by the multiplier of the watershed and rounds halves away from zero: 25
// at a multiplier of 1.5 is 37.5 and becomes 38. The result is never below 0.
std::int64_t RiverGameModel::current_milestone_reward() const {
    if (all_milestones_claimed()) return 0;
    const auto reward = static_cast<double>(current_milestone_definition().reward);
    return std::max<std::int64_t>(0, engine::round_half_away(reward * watershed_reward_multiplier()));
}

std::int64_t RiverGameModel::claim_current_milestone() {
    // Only the current milestone, and only once its counter stands at the target right now.
    if (!milestone_is_complete()) return 0;
    // Read before the index moves on, since afterwards current_milestone_reward() would give the
    // next milestone's reward, or 0 at the end of the chain.
    const std::int64_t reward = current_milestone_reward();
    count_up(coins, reward);
    // A negative index counts as 0, as in current_milestone_definition, so a claim made at -2
    // lands on 1. Counters are not reset, so the next milestone may already be complete, but it
    // needs a claim of its own.
    milestone_index = std::min(std::max(0, milestone_index) + 1, milestone_count());
    // Emitted last, so that listeners see the coins and the index already updated.
    changed.emit();
    return reward;
}

// Counts pairs of one rod and one net, so the scarcer of the two sets the result. rod_count is
// ignored until the rod is owned.
int RiverGameModel::automation_scale() const { return std::min(rod_owned ? rod_count : 0, net_count()); }

// Maps a milestone to its current number through the rule table. An id without a rule gives 0.
// Yes-or-no conditions come out as 1 or 0, so they compare with a target like the other counters.
std::int64_t RiverGameModel::_milestone_counter(std::string_view milestone_id) const {
    const MilestoneRule* rule = find_rule(milestone_id);
    if (rule == nullptr) return 0;
    switch (rule->counter) {
    case C::watershed_caught:
        return watershed_caught;
    case C::rod_owned:
        return rod_owned ? 1 : 0;
    case C::net_count:
        return net_count();
    case C::inlet_level:
        return inlet_level;
    case C::discovered_anywhere:
        return fish_discovered_count();
    case C::local_discovered:
        return fish_discovered_count_for_watershed();
    case C::ecology:
        // Rounded down so that a threshold has to be truly reached: 44.9 counts as 44 and does not
        // complete a target of 45.
        return static_cast<std::int64_t>(std::floor(ecology_value));
    // Counts projects and not levels: one project at level 3 adds 1.
    case C::projects_built: {
        std::int64_t built = 0;
        for (const EcologyProjectDefinition& project : ECOLOGY_PROJECTS) {
            if (ecology_project_level(project.id) > 0) ++built;
        }
        return built;
    }
    case C::hatchery_count:
        return hatchery_count();
    case C::automation_scale:
        return automation_scale();
    case C::research_total:
        return ecology_project_total_level();
    case C::trash_cleared:
        return trash_cleared;
    case C::forest_shelter_level:
        return ecology_project_level(PROJECT_FOREST_SHELTER);
    case C::basket_harvested:
        return basket_harvested;
    case C::ice_hole_count:
        return ice_hole_count();
    case C::ice_catches:
        return ice_catches;
    case C::ice_upgrades:
        return ice_bait_level + ice_net_level;
    case C::anchor_and_guide:
        // Needs both the anchor project and a guide current that set_gorge_guide has placed;
        // either one alone gives 0.
        return ecology_project_level(PROJECT_STONE_ANCHOR) > 0 && gorge_guide_placed ? 1 : 0;
    case C::wheel_harvested:
        return gorge_wheel_harvested;
    case C::gorge_net_harvested:
        return gorge_net_harvested;
    case C::rod_speed:
        return rod_owned ? rod_speed_level : 0;
    case C::rod_quality:
        return rod_owned ? rod_quality_level : 0;
    case C::rod_count:
        return rod_owned ? rod_count : 0;
    case C::rod_refine:
        // The lower of the two levels counts, so both must be raised: speed 4 with quality 2 gives
        // 2.
        return rod_owned ? std::min(rod_speed_level, rod_quality_level) : 0;
    }
    return 0;
}

// ---- Bank characters ----

bool RiverGameModel::npc_is_unlocked(std::string_view npc_id) const {
    // In this watershed these four are present from the start, before any milestone or purchase is
    // looked at.
    if (current_watershed_id == WATERSHED_WETLAND_REACH &&
        (npc_id == "rod" || npc_id == "researcher" || npc_id == "inlet" || npc_id == "net")) {
        return true;
    }
    // The ice master lives on the snow and nowhere else, whatever the other watersheds hold.
    if (npc_id == "ice_master") return current_watershed_id == WATERSHED_SNOW_SOURCE;
    // The live record goes first because the stored copy of the current watershed is only as fresh
    // as the last _store_current_watershed_state(). After that, one stored watershed that meets
    // the condition is enough to open the character everywhere.
    if (_npc_is_unlocked_in_state(npc_id, *this)) return true;
    // Only the watersheds of the catalog count: a state a newer game stored under an id this one does not know
    // stays in the file and opens nothing here.
    return std::any_of(WATERSHED_CATALOG.begin(), WATERSHED_CATALOG.end(), [&](const WatershedDefinition& row) {
        auto stored = watershed_states.find(row.id);
        // A watershed with no stored state is skipped, and the lookup adds no entry to the map.
        return stored != watershed_states.end() && _npc_is_unlocked_in_state(npc_id, stored->second);
    });
}

// The order is that of NPC_UNLOCK_ORDER, not the order in which the player opened them; an id
// missing from that table is not listed.
std::vector<std::string_view> RiverGameModel::unlocked_npc_ids() const {
    std::vector<std::string_view> ids;
    for (std::string_view id : NPC_UNLOCK_ORDER) {
        if (npc_is_unlocked(id)) ids.push_back(id);
    }
    return ids;
}

// Each character opens by milestone progress or by the matching deed, whichever comes first: a rod
// owned at index 0 already opens "net". Only part of the test looks at the given state:
// total_caught and fish_discovered_count() are read from this model, so they give the same answer
// for each state passed in.
bool RiverGameModel::_npc_is_unlocked_in_state(std::string_view npc_id, const WatershedLocalState& state) const {
    if (npc_id == "hand_net") return true;
    if (npc_id == "rod") return state.milestone_index >= 1 || total_caught >= 1;
    if (npc_id == "net") return state.milestone_index >= 2 || state.rod_owned;
    if (npc_id == "inlet") return state.milestone_index >= 3 || !state.net_positions.empty();
    if (npc_id == "accountant") return state.milestone_index >= 4 || state.inlet_level >= 3;
    if (npc_id == "researcher") return state.milestone_index >= 5 || fish_discovered_count() >= 3;
    // "manager" is a known id that never unlocks.
    return false;
}

// The watershed-specific names must be tested before the table, which holds one name per id and
// would otherwise win.
std::string RiverGameModel::npc_display_name(std::string_view npc_id) const {
    if (npc_id == "rod" && current_watershed_id == WATERSHED_STONE_GORGE) return "水轮匠";
    if (npc_id == "rod" && current_watershed_id == WATERSHED_WETLAND_REACH) return "地热工程师";
    if (npc_id == "ice_master") return "打窝仙人";
    if (npc_id == "rod" && current_watershed_id == WATERSHED_SNOW_SOURCE) return "打窝仙人";
    const std::string_view name = default_npc_name(npc_id);
    return std::string(name.empty() ? npc_id : name);
}

std::string_view RiverGameModel::progression_phase_name() const {
    const std::string_view watershed = current_watershed_id;
    // Tested before the phase tables, because a finished chain has an index past its last
    // milestone and would otherwise get the general title below.
    if (all_milestones_claimed()) {
        if (watershed == WATERSHED_FOREST_BEND) return "林湾认证完成";
        if (watershed == WATERSHED_SNOW_SOURCE) return "雪岭认证完成";
        if (watershed == WATERSHED_STONE_GORGE) return "石峡认证完成";
        return "河段认证完成";
    }
    std::span<const std::string_view> phases = VALLEY_PHASES;
    if (watershed == WATERSHED_SNOW_SOURCE) {
        phases = SNOW_PHASES;
    } else if (watershed == WATERSHED_STONE_GORGE) {
        phases = GORGE_PHASES;
    } else if (watershed == WATERSHED_FOREST_BEND) {
        phases = FOREST_PHASES;
    }
    // The bound is the number of titles, not milestone_count(), so a chain longer than its title
    // list falls back to the general title instead of reading past the end. A negative index does
    // the same here, whereas the milestone lookups treat it as 0.
    if (milestone_index < 0 || milestone_index >= static_cast<int>(phases.size())) return "河段经营";
    return phases[static_cast<std::size_t>(milestone_index)];
}
