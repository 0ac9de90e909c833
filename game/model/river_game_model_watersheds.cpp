// The campaign layer: which watersheds are open and how the player moves between them, the boss gate,
// the per-watershed factors on prices, values, rewards and river shape, drift treasures, completion and
// collection ratings, and the background income of the watersheds the player has left.

#include "engine/core/math.h"
#include "game/model/river_game_model.h"
#include "game/model/saturating_count.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A project without a level cap of its own counts as complete at this level in the completion score.
constexpr int RESEARCH_COMPLETE_LEVEL = 3;
// Completion is a weighted sum of fractions held as doubles, so a fully developed watershed can
// land a hair below 1.0; an exact comparison could then withhold the finished status.
constexpr double COMPLETE_THRESHOLD = 0.999;

// Reads the level from the snapshot it is given, so it also works for a watershed the player has
// left. A missing entry or a negative level counts as 0.
int snapshot_project_level(const WatershedLocalState& state, std::string_view project_id) {
    auto found = state.ecology_project_levels.find(std::string(project_id));
    return found == state.ecology_project_levels.end() ? 0 : std::max(0, found->second);
}

template <typename T>
void keep_at_least_zero(T& value) {
    value = std::max<T>(value, 0);
}

} // namespace

// An empty id stands for the current watershed. The returned view points either into
// current_watershed_id or into the caller's text, so it must not be used after that string
// changes, for example across a switch.
std::string_view RiverGameModel::_resolve_watershed_id(std::string_view watershed_id) const {
    return watershed_id.empty() ? std::string_view(current_watershed_id) : watershed_id;
}

// An id that is not in the catalog yields one shared default row, so callers get a valid reference
// and can tell the case by its empty id. An empty argument is not resolved to the current
// watershed here.
const WatershedDefinition& RiverGameModel::watershed_definition(std::string_view watershed_id) {
    static const WatershedDefinition unknown;
    for (const WatershedDefinition& row : WATERSHED_CATALOG) {
        if (row.id == watershed_id) return row;
    }
    return unknown;
}

const WatershedDefinition& RiverGameModel::current_watershed_definition() const {
    return watershed_definition(current_watershed_id);
}

bool RiverGameModel::watershed_is_implemented(std::string_view watershed_id) {
    const WatershedDefinition& row = watershed_definition(watershed_id);
    return !row.id.empty() && row.implemented;
}

// The current watershed is answered from the live model itself, because its entry in
// watershed_states is only as fresh as the last store. Null means the watershed has no stored
// state yet, and callers have to handle that. The pointer refers to state that a switch may
// overwrite, so use it at once.
const WatershedLocalState* RiverGameModel::_watershed_snapshot(std::string_view watershed_id) const {
    watershed_id = _resolve_watershed_id(watershed_id);
    if (watershed_id == current_watershed_id) return this;
    auto found = watershed_states.find(std::string(watershed_id));
    return found == watershed_states.end() ? nullptr : &found->second;
}

int RiverGameModel::watershed_milestone_index(std::string_view watershed_id) const {
    const WatershedLocalState* state = _watershed_snapshot(watershed_id);
    return state == nullptr ? 0 : state->milestone_index;
}

bool RiverGameModel::watershed_boss_is_defeated(std::string_view watershed_id) const {
    const WatershedLocalState* state = _watershed_snapshot(watershed_id);
    return state != nullptr && state->boss_defeated;
}

// Walks the catalog in order, which makes that order the campaign order: reaching the requested
// row means every row before it was certified and its boss beaten. The first row is therefore open
// from the start, and asking for the third one checks the first two. An unknown id ends in false.
// Apart from the test flag, this does not ask whether the watershed is implemented, so callers
// check that separately.
bool RiverGameModel::watershed_is_unlocked(std::string_view watershed_id) const {
    watershed_id = _resolve_watershed_id(watershed_id);
    if (test_unlock_all_watersheds) return watershed_is_implemented(watershed_id);
    for (const WatershedDefinition& row : WATERSHED_CATALOG) {
        if (row.id == watershed_id) return true;
        // Certification alone never opens the next chapter: its boss must be beaten as well.
        const bool certified = watershed_milestone_index(row.id) >= watershed_milestone_count(row.id);
        if (!certified || !watershed_boss_is_defeated(row.id)) return false;
    }
    return false;
}

// An empty id is refused here, since it matches no implemented row. The live state has to be
// stored before the id changes and the new state is applied over the same fields; in another order
// the progress of the watershed being left would be lost. A watershed without a stored entry
// starts from the defaults.
bool RiverGameModel::switch_watershed(std::string_view watershed_id) {
    if (watershed_id == current_watershed_id || !watershed_is_implemented(watershed_id) ||
        !watershed_is_unlocked(watershed_id)) {
        return false;
    }
    // The same store and apply that saving and loading use, so a switch and a reload restore alike.
    _store_current_watershed_state();
    current_watershed_id = std::string(watershed_id);
    auto stored = watershed_states.find(current_watershed_id);
    _apply_local_watershed_state(stored == watershed_states.end() ? _default_local_watershed_state() : stored->second);
    changed.emit();
    return true;
}

// Brings the live fields back into their legal ranges. The order matters: position lists are cut
// before the lists that run parallel to them, the event is checked before its time and target, and
// the order index is bounded before the order's target is asked for.
void RiverGameModel::_clamp_live_watershed_state() {
    keep_at_least_zero(watershed_caught);
    keep_at_least_zero(basket_harvested);
    keep_at_least_zero(gorge_wheel_harvested);
    keep_at_least_zero(gorge_net_harvested);
    keep_at_least_zero(watershed_fishing_income);
    keep_at_least_zero(ice_catches);
    keep_at_least_zero(ice_income);
    keep_at_least_zero(trash_cleared);
    keep_at_least_zero(watershed_unintercepted_debris);
    keep_at_least_zero(cleanup_level);
    inlet_level = engine::clamp(inlet_level, 1, MAX_INLET_LEVEL);
    if (hatchery_positions.size() > MAX_HATCHERY_COUNT) hatchery_positions.resize(MAX_HATCHERY_COUNT);
    hatchery_speed_level = engine::clamp(hatchery_speed_level, 1, MAX_HATCHERY_LEVEL);
    hatchery_quality_level = engine::clamp(hatchery_quality_level, 1, MAX_HATCHERY_LEVEL);
    if (ice_hole_positions.size() > MAX_ICE_HOLE_COUNT) ice_hole_positions.resize(MAX_ICE_HOLE_COUNT);
    // Keeps one stock per hole: surplus stocks are cut and holes without one start empty. This has
    // to follow the trimming of the positions above.
    ice_hole_stocks.resize(ice_hole_positions.size(), 0);
    // The largest hole capacity bounds every stock; a hole's own capacity may be lower at its net level.
    for (int& stock : ice_hole_stocks) stock = engine::clamp(stock, 0, ICE_HOLE_CAPACITIES.back());
    ice_bait_level = engine::clamp(ice_bait_level, 1, MAX_ICE_UPGRADE_LEVEL);
    ice_net_level = engine::clamp(ice_net_level, 1, MAX_ICE_UPGRADE_LEVEL);
    ice_auto_level = engine::clamp(ice_auto_level, 0, 1);
    hand_net_level = engine::clamp(hand_net_level, 1, MAX_CAPTURE_LEVEL);
    hand_net_size_level = engine::clamp(hand_net_size_level, 1, MAX_CAPTURE_LEVEL);
    auto_hand_net_level = engine::clamp(auto_hand_net_level, 0, MAX_AUTO_HAND_NET_LEVEL);
    fish_king_lure_level = engine::clamp(fish_king_lure_level, 0, MAX_FISH_KING_LURE_LEVEL);
    net_level = engine::clamp(net_level, 1, MAX_TOOL_LEVEL);
    if (net_positions.size() > MAX_NET_COUNT) net_positions.resize(MAX_NET_COUNT);
    // Ownership is derived from the trimmed positions, so a flag that disagrees with them is
    // overwritten. The blockage list is then fitted to the same length, with new entries clear.
    net_owned = !net_positions.empty();
    net_blockages.resize(net_positions.size(), 0.0);
    for (double& blockage : net_blockages) blockage = engine::clamp(blockage, 0.0, MAX_NET_BLOCKAGE);
    ecology_value = engine::clamp(ecology_value, 0.0, 100.0);
    rod_count = engine::clamp(rod_count, 1, MAX_ROD_COUNT);
    rod_speed_level = engine::clamp(rod_speed_level, 1, MAX_CAPTURE_LEVEL);
    rod_quality_level = engine::clamp(rod_quality_level, 1, MAX_CAPTURE_LEVEL);
    // The built-projects list follows the levels, so a stale list cannot disagree with them. It keeps the order
    // it was built (and saved) in, so a game saved, loaded and saved again writes the same file; projects that
    // only the levels name follow at its end.
    std::erase_if(ecology_project_levels, [](const auto& entry) { return entry.second <= 0; });
    // The first pass looks at the raw number; this one asks the model, so a project with a
    // positive stored level that the model still counts as not built is dropped too. Both must run
    // before the list is rebuilt from the surviving entries.
    std::erase_if(ecology_project_levels,
                  [this](const auto& entry) { return ecology_project_level(entry.first) <= 0; });
    for (auto& entry : ecology_project_levels) entry.second = std::min(entry.second, MAX_SAVED_RESEARCH_LEVEL);
    std::vector<std::string> built;
    auto add_built = [&built](const std::string& project_id) {
        if (std::find(built.begin(), built.end(), project_id) == built.end()) built.push_back(project_id);
    };
    // The first occurrence of a project fixes its place, and names without a level are dropped.
    // For example, the list b, a, b, x with levels for a, b and c becomes b, a, c.
    for (const std::string& project_id : ecology_projects) {
        if (ecology_project_levels.contains(project_id)) add_built(project_id);
    }
    for (const auto& entry : ecology_project_levels) add_built(entry.first);
    ecology_projects = std::move(built);
    manager_level = engine::clamp(manager_level, 1, MAX_MANAGER_LEVEL);
    // An unknown event becomes no event first, so that the next two steps also clear its remaining
    // time and its target fish.
    if (!event_is_known(current_event)) current_event = std::string(EVENT_NONE);
    // The argument order matters for a NaN: std::max returns its first argument when the
    // comparison is false, so a NaN time becomes 0. An infinite time is cut to the maximum.
    event_remaining =
            current_event == EVENT_NONE ? 0.0 : std::min(std::max(0.0, event_remaining), MAX_SAVED_EVENT_SECONDS);
    if (current_event != EVENT_FISH_KING_SIGHTING) event_target_fish_id.clear();
    fishing_order_index = engine::clamp(fishing_order_index, 0, MAX_SAVED_FISHING_ORDER_INDEX);
    fishing_order_progress = engine::clamp<std::int64_t>(fishing_order_progress, 0, fishing_order_target());
    // The upper bound is inclusive, because an index equal to the count means that all milestones
    // are claimed; certification tests for exactly that.
    milestone_index = engine::clamp(milestone_index, 0, milestone_count());
}

std::string RiverGameModel::watershed_journey_status(std::string_view watershed_id) const {
    watershed_id = _resolve_watershed_id(watershed_id);
    if (!watershed_is_unlocked(watershed_id)) return "未解锁";
    const WatershedLocalState* state = _watershed_snapshot(watershed_id);
    if (state == nullptr || !state->boss_defeated) return "经营中";
    return watershed_completion(watershed_id) >= COMPLETE_THRESHOLD ? "已完善" : "已通关 · 可继续完善";
}

bool RiverGameModel::boss_can_spawn() const { return all_milestones_claimed() && !boss_defeated; }

// The flag makes the reward a one-time payment: a second call pays 0 and signals nothing. A
// negative reward is paid as 0, yet the defeat is still recorded.
std::int64_t RiverGameModel::record_boss_defeated(std::int64_t reward) {
    if (boss_defeated) return 0;
    boss_defeated = true;
    const std::int64_t paid = std::max<std::int64_t>(0, reward);
    count_up(coins, paid);
    changed.emit();
    return paid;
}

// For a watershed the player is not in, the defeat is written straight into its stored state,
// since the live fields belong to another one. The coins still go to the shared purse. Without a
// stored state nothing is recorded and 0 is returned. An empty id is not resolved to the current
// watershed here.
std::int64_t RiverGameModel::record_boss_defeated_in(std::string_view watershed_id, std::int64_t reward) {
    if (watershed_id == current_watershed_id) return record_boss_defeated(reward);
    auto stored = watershed_states.find(std::string(watershed_id));
    if (stored == watershed_states.end() || stored->second.boss_defeated) return 0;
    stored->second.boss_defeated = true;
    const std::int64_t paid = std::max<std::int64_t>(0, reward);
    count_up(coins, paid);
    changed.emit();
    return paid;
}

// The floor of 1 means a catalog row, or the default row of an unknown id, can raise prices but
// not lower them. The fish value and reward factors below follow the same rule.
double RiverGameModel::watershed_cost_multiplier(std::string_view watershed_id) const {
    return std::max(1.0, watershed_definition(_resolve_watershed_id(watershed_id)).cost_multiplier);
}

double RiverGameModel::watershed_fish_value_multiplier(std::string_view watershed_id) const {
    return std::max(1.0, watershed_definition(_resolve_watershed_id(watershed_id)).fish_value_multiplier);
}

double RiverGameModel::watershed_reward_multiplier(std::string_view watershed_id) const {
    return std::max(1.0, watershed_definition(_resolve_watershed_id(watershed_id)).reward_multiplier);
}

// A base of zero or less stays free, while any positive base costs at least 1. Halves round away
// from zero: at a multiplier of 1.5, a base of 15 gives 22.5 and costs 23.
std::int64_t RiverGameModel::scaled_watershed_cost(std::int64_t base_cost) const {
    if (base_cost <= 0) return 0;
    return std::max<std::int64_t>(
            1, engine::round_half_away(static_cast<double>(base_cost) * watershed_cost_multiplier()));
}

std::int64_t RiverGameModel::scaled_fish_value(std::int64_t base_value) const {
    if (base_value <= 0) return 0;
    return std::max<std::int64_t>(
            1, engine::round_half_away(static_cast<double>(base_value) * watershed_fish_value_multiplier()));
}

// Tiers count from 1, and one outside the table takes the nearest end: tier 0 pays as tier 1, and
// a tier past the last pays as the last. The clamp keeps the index inside the table.
std::int64_t RiverGameModel::drift_treasure_reward(int tier) const {
    const int index = engine::clamp(tier, 1, static_cast<int>(DRIFT_TREASURE_BASE_REWARDS.size())) - 1;
    const double base = static_cast<double>(DRIFT_TREASURE_BASE_REWARDS[static_cast<std::size_t>(index)]);
    return std::max<std::int64_t>(1, engine::round_half_away(base * watershed_reward_multiplier()));
}

std::int64_t RiverGameModel::claim_drift_treasure(int tier) {
    const std::int64_t reward = drift_treasure_reward(tier);
    count_up(coins, reward);
    changed.emit();
    return reward;
}

// Unlike the price and reward factors, this and the other river scales are passed on as the
// catalog has them, without a floor of 1, so a row can also make its river narrower or slower.
double RiverGameModel::watershed_width_multiplier() const { return current_watershed_definition().river_width_scale; }

double RiverGameModel::watershed_fish_speed_multiplier() const {
    double multiplier = current_watershed_definition().fish_speed_scale;
    if (current_watershed_id == WATERSHED_STONE_GORGE) {
        // The anchors calm the gorge, but never below three quarters of its speed.
        multiplier *= std::max(0.76, 1.0 - STONE_ANCHOR_SPEED_REDUCTION_PER_LEVEL *
                                                     ecology_project_level(PROJECT_STONE_ANCHOR));
    }
    return multiplier;
}

double RiverGameModel::watershed_debris_speed_multiplier() const {
    return current_watershed_definition().debris_speed_scale;
}

double RiverGameModel::watershed_debris_interval_multiplier() const {
    return current_watershed_definition().debris_interval_scale;
}

double RiverGameModel::watershed_blockage_multiplier() const { return current_watershed_definition().blockage_scale; }

// The fallback is static because the method returns a reference, which would dangle if it named a
// local string.
const std::string& RiverGameModel::watershed_water_tint() const {
    static const std::string white = "#ffffff";
    const std::string& tint = current_watershed_definition().water_tint;
    return tint.empty() ? white : tint;
}

// Scores one watershed from its snapshot, so the current one and those left behind are rated by
// the same rules. Levels are clamped again here, so that an out-of-range stored value cannot push
// a score past its share. Without a snapshot only the next focus is filled in.
WatershedCompletionBreakdown RiverGameModel::watershed_completion_breakdown(std::string_view watershed_id) const {
    // The snow and forest rules below compare the id itself, so an empty one must name the current watershed.
    watershed_id = _resolve_watershed_id(watershed_id);
    WatershedCompletionBreakdown result;
    const WatershedLocalState* state = _watershed_snapshot(watershed_id);
    if (state == nullptr) {
        result.next_focus = "建立流域档案";
        return result;
    }
    const WatershedLocalState& s = *state;
    // An inlet at level 3 scores 0.5. The divisor is written out rather than taken from
    // MAX_INLET_LEVEL, so a change of that cap must be carried over here; the divisors of the
    // device scores below need the same care.
    result.inlet = engine::clamp(s.inlet_level, 1, MAX_INLET_LEVEL) / 6.0;

    int nets = std::min(static_cast<int>(s.net_positions.size()), MAX_NET_COUNT);
    // A snapshot that marks the net as owned but lists no position still counts as having one net.
    if (nets == 0 && s.net_owned) nets = 1;
    const double net_level_score = engine::clamp(s.net_level, 1, MAX_TOOL_LEVEL) / 5.0;
    double blockage_factor = 1.0;
    if (nets > 0 && !s.net_blockages.empty()) {
        double sum = 0.0;
        const std::size_t counted = std::min(static_cast<std::size_t>(nets), s.net_blockages.size());
        for (std::size_t i = 0; i < counted; ++i) sum += engine::clamp(s.net_blockages[i], 0.0, MAX_NET_BLOCKAGE);
        // The sum is divided by all nets, so a net without a blockage entry counts as clear. An
        // average blockage of 25 gives 1 - 25 / 125 = 0.8, and the floor of 0.25 is reached at an
        // average of 93.75.
        blockage_factor = engine::clamp(1.0 - sum / nets / 125.0, 0.25, 1.0);
    }
    const double net_score = nets / 6.0 * net_level_score * blockage_factor;

    double rod_score = 0.0;
    if (watershed_id == WATERSHED_SNOW_SOURCE) {
        // Snow has no rods; its ice holes take their share of the automation score.
        const int holes = std::min(static_cast<int>(s.ice_hole_positions.size()), MAX_ICE_HOLE_COUNT);
        const int upgrades = engine::clamp(s.ice_bait_level, 1, MAX_ICE_UPGRADE_LEVEL) +
                             engine::clamp(s.ice_net_level, 1, MAX_ICE_UPGRADE_LEVEL);
        // Bait and net levels that add up to 10, together with the automatic upgrade, bring the
        // bracket to 0.72 + 0.2 + 0.08 = 1. At level 1 each and without it, a hole is worth 0.72 +
        // 0.04 = 0.76 of its share.
        rod_score = holes / 6.0 * (0.72 + 0.2 * upgrades / 10.0 + (s.ice_auto_level > 0 ? 0.08 : 0.0));
    } else if (s.rod_owned) {
        const int upgrades = engine::clamp(s.rod_speed_level, 1, MAX_CAPTURE_LEVEL) +
                             engine::clamp(s.rod_quality_level, 1, MAX_CAPTURE_LEVEL);
        // Count and quality multiply: two rods at speed 3 and quality 2 score 2 / 4 * 5 / 10 =
        // 0.25. Dividing by 4.0 first keeps the whole expression in floating point.
        rod_score = engine::clamp(s.rod_count, 1, MAX_ROD_COUNT) / 4.0 * upgrades / 10.0;
    }

    double hatchery_score = 0.0;
    const int hatcheries = std::min(static_cast<int>(s.hatchery_positions.size()), MAX_HATCHERY_COUNT);
    if (hatcheries > 0) {
        const int upgrades = engine::clamp(s.hatchery_speed_level, 1, MAX_HATCHERY_LEVEL) +
                             engine::clamp(s.hatchery_quality_level, 1, MAX_HATCHERY_LEVEL);
        hatchery_score = hatcheries / 6.0 * upgrades / 10.0;
    }
    const double auto_hand_net_score = engine::clamp(s.auto_hand_net_level, 0, MAX_AUTO_HAND_NET_LEVEL) / 5.0;
    result.automation = 0.3 * net_score + 0.35 * rod_score + 0.2 * hatchery_score + 0.15 * auto_hand_net_score;

    int research_target = 0;
    int research_achieved = 0;
    for (const EcologyProjectDefinition& project : ECOLOGY_PROJECTS) {
        if (!ecology_project_is_available(project.id, watershed_id)) continue;
        // The forest offers no reed buffer of its own, so it does not count against the forest's score.
        if (project.id == PROJECT_REED_BUFFER && watershed_id == WATERSHED_FOREST_BEND) continue;
        const int complete =
                ecology_project_definition(project.id, watershed_id).max_level.value_or(RESEARCH_COMPLETE_LEVEL);
        research_target += complete;
        // Levels past a project's target are cut, so one project cannot make up for another. With
        // two projects of target 3 at levels 5 and 1, the score is (3 + 1) / 6, about 0.67.
        research_achieved += std::min(snapshot_project_level(s, project.id), complete);
    }
    result.research = engine::clamp(static_cast<double>(research_achieved) / std::max(research_target, 1), 0.0, 1.0);
    result.ecology = engine::clamp(s.ecology_value / 100.0, 0.0, 1.0);
    const int milestones = watershed_milestone_count(watershed_id);
    result.milestones = engine::clamp(static_cast<double>(s.milestone_index) / std::max(1, milestones), 0.0, 1.0);
    // The weights add up to 1. For example, inlet 0.5, automation 0.5, research 0, ecology 1 and
    // milestones 0.5 give 0.125 + 0.21 + 0 + 0.08 + 0.05 = 0.465.
    result.completion = engine::clamp(0.25 * result.inlet + 0.42 * result.automation + 0.15 * result.research +
                                              0.08 * result.ecology + 0.1 * result.milestones,
                                      0.0, 1.0);

    // The first unmet goal wins, so the order of the branches is the advice order. Automation,
    // inlet, research and milestones come up twice, first with a low bar and later with a higher
    // one. An inlet at level 5 of 6, about 0.83, passes its first bar and returns only near the
    // end.
    if (s.milestone_index < std::min(7, milestones)) {
        result.next_focus = "完成当前发展目标";
    } else if (result.automation < 0.4) {
        result.next_focus = "增加自动捕鱼设备";
    } else if (result.inlet < 0.82) {
        result.next_focus = "继续扩建入水口";
    } else if (result.research < 0.7) {
        result.next_focus = "推进河流研究";
    } else if (result.ecology < 0.75) {
        result.next_focus = "提升河段生态";
    } else if (result.milestones < 1.0) {
        result.next_focus = "完成经营认证目标";
    } else if (result.automation < 0.88) {
        result.next_focus = "升级自动捕鱼设备";
    } else if (result.research < 1.0) {
        result.next_focus = "完善全部研究路线";
    } else if (result.inlet < 1.0) {
        result.next_focus = "将入水口扩建至最高级";
    } else {
        // This can show before the watershed is complete: automation 0.9 and ecology 0.8 with all
        // else at 1 reach this branch at a completion of 0.942.
        result.next_focus = "保持设备畅通";
    }
    return result;
}

double RiverGameModel::watershed_completion(std::string_view watershed_id) const {
    return watershed_completion_breakdown(watershed_id).completion;
}

// Discoveries and kings are looked up by fish id rather than in a watershed snapshot, so a
// watershed without a stored state can be rated too.
WatershedCollectionProgress RiverGameModel::watershed_collection_progress(std::string_view watershed_id) const {
    WatershedCollectionProgress result;
    std::span<const FishTypeRecord* const> fish = watershed_fish_types_of(_resolve_watershed_id(watershed_id));
    if (fish.empty()) {
        result.rank = "未开放";
        result.next_goal = "等待流域开放";
        return result;
    }
    for (const FishTypeRecord* row : fish) {
        if (is_fish_discovered(row->id)) ++result.discovered;
        // Nets and rods can land a king of a fish the hand net never caught; it still counts here.
        if (fish_king_weight(row->id) > 0.0) ++result.fish_kings;
    }
    result.total = static_cast<int>(fish.size());
    const bool all_discovered = result.discovered >= result.total;
    // The minimum keeps the goals within reach of a short fish list. With three fish or fewer,
    // this many kings is already all of them, so the second-best rank is skipped.
    const int few = std::min(3, result.total);
    // Ranks are tested from best to worst and the first match wins. Kings lift the rank only once
    // every local fish is discovered; until then the discoveries alone decide.
    if (all_discovered && result.fish_kings >= result.total) {
        result.rank = "完美";
        result.income_multiplier = 1.35;
        result.next_goal = "当地收藏已经完成";
    } else if (all_discovered && result.fish_kings >= few) {
        result.rank = "珍藏";
        result.income_multiplier = 1.2;
        result.next_goal = "收齐全部当地鱼王";
    } else if (all_discovered) {
        result.rank = "熟悉";
        result.income_multiplier = 1.12;
        result.next_goal = "捕获 3 种当地鱼王";
    } else if (result.discovered >= few) {
        result.rank = "初识";
        result.income_multiplier = 1.05;
        result.next_goal = "发现全部当地鱼";
    } else {
        result.rank = "未评级";
        result.income_multiplier = 1.0;
        result.next_goal = "发现 3 种当地鱼";
    }
    // Rounding is needed because 1.2 - 1.0 is slightly less than 0.2 in binary; a plain cast would
    // show 19 percent instead of 20.
    result.income_bonus_percent = static_cast<int>(engine::round_half_away((result.income_multiplier - 1.0) * 100.0));
    return result;
}

double RiverGameModel::watershed_collection_income_multiplier(std::string_view watershed_id) const {
    return watershed_collection_progress(watershed_id).income_multiplier;
}

double RiverGameModel::watershed_background_income_rate(std::string_view watershed_id) const {
    watershed_id = _resolve_watershed_id(watershed_id);
    if (!watershed_is_implemented(watershed_id) || !watershed_is_unlocked(watershed_id)) return 0.0;
    const WatershedLocalState* state = _watershed_snapshot(watershed_id);
    if (state == nullptr) return 0.0;
    const WatershedLocalState& s = *state;
    const bool snow = watershed_id == WATERSHED_SNOW_SOURCE;
    // Completion is above zero even without any equipment, since the inlet counts from level 1.
    // Without this test, an untouched watershed with a stored state would earn money.
    const bool producing = s.rod_owned || !s.net_positions.empty() || s.net_owned || !s.hatchery_positions.empty() ||
                           (snow && !s.ice_hole_positions.empty()) || s.auto_hand_net_level > 0;
    if (!producing) return 0.0;

    const double base = std::max(0.0, watershed_definition(watershed_id).background_base_rate);
    double exclusive = 1.0;
    if (watershed_id == WATERSHED_FOREST_BEND) {
        // The level comes from the snapshot, because this watershed is usually not the one whose
        // projects are live.
        exclusive += FOREST_SHELTER_BACKGROUND_BONUS_PER_LEVEL * snapshot_project_level(s, PROJECT_FOREST_SHELTER);
    } else if (watershed_id == WATERSHED_STONE_GORGE) {
        exclusive += STONE_ANCHOR_BACKGROUND_BONUS_PER_LEVEL * snapshot_project_level(s, PROJECT_STONE_ANCHOR);
    }
    double facilities = 1.0;
    if (!s.hatchery_positions.empty()) {
        // Only levels above the first add to the rate. Two hatcheries at speed 3 and quality 1
        // give 1 + 0.1 + 0.05 = 1.15. This comes on top of their share in the completion score.
        facilities += 0.05 * static_cast<double>(s.hatchery_positions.size()) +
                      0.025 * std::max(0, s.hatchery_speed_level - 1) +
                      0.025 * std::max(0, s.hatchery_quality_level - 1);
    }
    if (snow && !s.ice_hole_positions.empty()) {
        // Two holes with bait level 2, net level 1 and the automatic upgrade give 1 + 0.12 + 0.04
        // + 0.15 = 1.31.
        facilities += 0.06 * static_cast<double>(s.ice_hole_positions.size()) +
                      0.04 * std::max(0, s.ice_bait_level - 1) + 0.04 * std::max(0, s.ice_net_level - 1) +
                      (s.ice_auto_level > 0 ? 0.15 : 0.0);
    }
    return base * watershed_completion(watershed_id) * BACKGROUND_INCOME_EFFICIENCY * exclusive * facilities *
           watershed_collection_income_multiplier(watershed_id);
}

// The current watershed is left out, so the player is not paid background income for the place
// being played. Locked and unimplemented rows add 0. Nothing is cached: each call rates every
// other watershed anew.
double RiverGameModel::total_background_income_rate() const {
    double total = 0.0;
    for (const WatershedDefinition& row : WATERSHED_CATALOG) {
        if (row.id != current_watershed_id) total += watershed_background_income_rate(row.id);
    }
    return total;
}

// Pays whole coins and carries the rest. With 0.6 carried, a rate of 0.5 and a delta of 3, the sum
// is 2.1: 2 coins are paid and 0.1 stays for the next call. The present rate is applied to the
// whole span.
std::int64_t RiverGameModel::advance_background_income(double delta) {
    // Time that is not a finite span forward (a clock jump, a NaN from a broken timer) pays nothing and leaves
    // the carried fraction alone, so the next honest tick still pays in full.
    if (!std::isfinite(delta) || !(delta > 0.0)) return 0;
    const double accrued = background_income_remainder + total_background_income_rate() * delta;
    // A NaN fails every comparison, so it would slip past the next test and reach the integer
    // cast, which is undefined for it. Returning here also keeps it out of the carried fraction.
    if (std::isnan(accrued)) return 0;
    if (accrued < 1.0) {
        // A fraction of a coin is carried to the next tick without telling anyone.
        background_income_remainder = engine::clamp(accrued, 0.0, 1.0);
        return 0;
    }
    const double whole = std::floor(accrued);
    // Past the purse's range the payout stops at its limit; the fraction of such a sum means nothing.
    const bool huge = whole >= 9223372036854775808.0;
    const std::int64_t earned = huge ? INT64_MAX : static_cast<std::int64_t>(whole);
    background_income_remainder = huge ? 0.0 : engine::clamp(accrued - whole, 0.0, 1.0);
    count_up(coins, earned);
    count_up(total_background_income, earned);
    changed.emit();
    return earned;
}
