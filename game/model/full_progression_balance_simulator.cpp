/*
 * Forecasts the game's balance by stepping a private model through its milestones, using expected
 * values in place of single fish. Each pass of run() prices a minute with income_per_minute, adds
 * the money to a purse, does the work the current goal asks for, tries one purchase through
 * _run_goal_action and claims at most one goal. Fractions of catches, discoveries and cleanups are
 * carried from step to step, because the model counts them in whole numbers. The order inside a
 * step matters: a purchase raises the purse's income only from the next step on.
 */
#include "game/model/full_progression_balance_simulator.h"

#include "game/model/balance_simulator_purse_sync.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

using Tool = CaptureProfile::Tool;

// The hatchery goal's box goes upstream near the inlet, where the player would put it.
constexpr engine::Vector2 HATCHERY_POINT = {300.0, 190.0};

double round_to_tenths(double value) { return std::round(value * 10.0) / 10.0; }

bool goal_is(std::string_view goal, std::initializer_list<std::string_view> ids) {
    return std::find(ids.begin(), ids.end(), goal) != ids.end();
}

int unlocked_type_count(const RiverGameModel& model) { return static_cast<int>(model.unlocked_fish_types().size()); }

// The first species of the inlet's list that the hand net has not yet brought in.
void discover_next_species(RiverGameModel& model) {
    for (const FishTypeRecord* fish : model.unlocked_fish_types()) {
        if (model.is_fish_discovered(fish->id)) continue;
        model.discovered_fish_ids.push_back(fish->id);
        // A discovered species needs at least one catch on record: a count of 0 becomes 1, while a
        // count of 5 stays 5.
        model.fish_catches_by_id[fish->id] = std::max<std::int64_t>(1, model.fish_catch_count(fish->id));
        return;
    }
}

// Only the upper bound is kept here, so amount must not be negative. With 0.2 left to the maximum,
// a gain of 0.35 adds just 0.2.
void add_ecology(RiverGameModel& model, double amount) {
    model.ecology_value = std::min(RiverGameModel::MAX_ECOLOGY_VALUE, model.ecology_value + amount);
}

} // namespace

// Fixes the valuation to scaled_value, so that hand net, rods and nets are priced on the same
// basis.
CaptureProfile FullProgressionSimulator::capture_profile(const RiverGameModel& model, CaptureProfile::Tool tool) {
    return CaptureProfile::of(model, tool, CaptureProfile::Valuation::scaled_value);
}

// Passes the expected flow of fish down a chain: the hand net takes its share first, then the
// rods, and the nets work on what is left. Each share is taken off rest before the next tool is
// reckoned, so no fish is sold twice, and another order would change what each tool earns.
FullProgressionSimulator::Income FullProgressionSimulator::income_per_minute(const RiverGameModel& model) {
    const CaptureProfile hand = capture_profile(model, Tool::hand_net);
    Income income;
    // The river is not watched every minute of play; the uptime thins the flow and the rods alike.
    double rest = model.estimated_fish_per_minute() * OPERATING_UPTIME;
    // Owning a rod cuts the hand net attempts from 4 to 1.5 a minute. At a success of 0.8 that is
    // 3.2 catches before and 1.2 after, unless fewer fish pass.
    const double attempts = model.rod_owned ? AUTOMATED_MANUAL_ATTEMPTS_PER_MINUTE : ACTIVE_MANUAL_ATTEMPTS_PER_MINUTE;
    const double manual = std::min(rest, attempts * hand.success);
    rest -= manual;
    income.total = manual * hand.value;
    double caught = manual;

    if (model.rod_owned) {
        const CaptureProfile rod = capture_profile(model, Tool::rod);
        const double interval = model.rod_interval();
        // The interval is in seconds, hence the 60: 2 rods at an interval of 10 make 12 casts a
        // minute. An interval of 0 gives no casts instead of a division by zero.
        const double casts = interval > 0.0 ? model.rod_count * 60.0 / interval : 0.0;
        const double rod_catches = std::min(rest, casts * rod.success * OPERATING_UPTIME);
        rest -= rod_catches;
        income.total += rod_catches * rod.value;
        income.rod_catches = rod_catches;
        caught += rod_catches;
    }
    if (model.net_count() > 0) {
        const CaptureProfile net = capture_profile(model, Tool::net);
        // The chance that a fish gets past one net; to escape it must get past all of them. With a
        // capture chance of 0.5 and a success of 0.8 this is 0.6, so two nets let 0.36 through and
        // catch 0.64 of the rest, not 0.8.
        const double slip = 1.0 - model.net_capture_chance() * net.success;
        const double net_catches = rest * (1.0 - std::pow(slip, model.net_count()));
        income.total += net_catches * net.value;
        income.net_catches = net_catches;
        caught += net_catches;
    }
    income.background = model.total_background_income_rate() * 60.0;
    income.total += income.background;
    income.manual_catches = manual;
    income.total_catches = caught;
    return income;
}

double FullProgressionSimulator::income_jump(double income_before, double income_after) {
    // The negated comparison also catches NaN, which would slip past a test for income_before <=
    // 0.
    if (!(income_before > 0.0) || !std::isfinite(income_after)) return 1.0;
    return std::max(1.0, income_after / income_before);
}

// Returns false when no project qualifies and also when the model refuses the build; the next
// cheapest is not tried in its place.
bool FullProgressionSimulator::build_cheapest_research(RiverGameModel& model,
                                                       std::span<const std::string_view> project_ids) {
    std::string_view cheapest;
    std::int64_t cheapest_cost = 0;
    for (std::string_view id : project_ids) {
        const EcologyProjectDefinition definition = model.ecology_project_definition(id);
        if (definition.empty() || !model.ecology_project_is_available(id) ||
            definition.ecology_required > model.ecology_value) {
            continue;
        }
        const std::int64_t cost = model.ecology_project_cost(id);
        // A cost of 0 or less rules a project out. The strict comparison lets the earlier id win a
        // tie, so the order of project_ids matters.
        if (cost > 0 && (cheapest.empty() || cost < cheapest_cost)) {
            cheapest = id;
            cheapest_cost = cost;
        }
    }
    return !cheapest.empty() && model.build_ecology_project(cheapest);
}

// Maps the current goal to one purchase attempt and tells whether it went through. Goals met by
// catches, ecology or cleanup fall through to false, and so would a renamed milestone id, leaving
// the scripted player idle. The level and count limits stop it from buying more than the goal
// needs.
bool FullProgressionSimulator::_run_goal_action(RiverGameModel& model) {
    const std::string_view goal = model.current_milestone_definition().id;
    const int inlet = model.inlet_level;
    const int unlocked = unlocked_type_count(model);
    if (goal_is(goal, {"buy_rod", "forest_buy_rod"})) return model.purchase_rod();
    if (goal == "place_net") return model.purchase_net();
    if (goal == "inlet_three") return inlet < 3 && model.upgrade_inlet();
    if (goal == "discover_three") return unlocked < 3 && inlet < 6 && model.upgrade_inlet();
    if (goal == "discover_fifteen") return unlocked < 8 && inlet < 6 && model.upgrade_inlet();
    if (goal == "forest_discover_four") return unlocked < 4 && inlet < 6 && model.upgrade_inlet();
    if (goal_is(goal, {"first_project", "research_five"})) return build_cheapest_research(model, COMMON_RESEARCH);
    if (goal == "forest_research_six") {
        static constexpr std::array<std::string_view, 4> FOREST_RESEARCH = {
                RiverGameModel::PROJECT_REED_BUFFER, RiverGameModel::PROJECT_SPAWNING_BED,
                RiverGameModel::PROJECT_FISH_PASS, RiverGameModel::PROJECT_FOREST_SHELTER};
        return build_cheapest_research(model, FOREST_RESEARCH);
    }
    if (goal == "build_hatchery") return model.purchase_hatchery_at(HATCHERY_POINT);
    if (goal_is(goal, {"automation_three", "forest_automation_three"})) {
        // One step buys one thing: the first rod, then rods up to three, then nets up to three. A
        // refused purchase is tried again in the next step, and the nets wait until the rods are
        // done.
        if (!model.rod_owned) return model.purchase_rod();
        if (model.rod_count < 3) return model.upgrade_rod_count();
        return model.net_count() < 3 && model.purchase_net();
    }
    if (goal_is(goal, {"inlet_six", "forest_inlet_six"})) return inlet < 6 && model.upgrade_inlet();
    if (goal == "forest_place_two_nets") return model.net_count() < 2 && model.purchase_net();
    if (goal == "forest_shelter_one") return model.build_ecology_project(RiverGameModel::PROJECT_FOREST_SHELTER);
    return false;
}

FullProgressionSimulator::Report FullProgressionSimulator::run() const {
    Report report;
    RiverGameModel model;
    double purse = 0.0;
    double minute = 0.0;
    double goal_started = 0.0;
    double catch_sum = 0.0;
    double discovery_sum = 0.0;
    double cleanup_sum = 0.0;
    double forest_background = 0.0;
    double forest_income = 0.0;
    HarvestTally harvests(harvests_);

    while (minute < span_.minutes() && !report.forest_complete) {
        // Fixed at the start of the step, so the step that moves to the forest still counts as a
        // valley step and the forest sums begin with the next one.
        const bool in_forest = model.current_watershed_id == RiverGameModel::WATERSHED_FOREST_BEND;
        const Income income = income_per_minute(model);
        purse += income.total * STEP_MINUTES;
        if (in_forest) {
            forest_background += income.background * STEP_MINUTES;
            forest_income += income.total * STEP_MINUTES;
        }

        // The fraction waits here for the next step: at 2.7 catches a minute the first step books
        // 2 and keeps 0.7, the second books 3 and keeps 0.4.
        catch_sum += income.total_catches * STEP_MINUTES;
        const double whole_catches = std::floor(catch_sum);
        catch_sum -= whole_catches;
        model.total_caught += static_cast<std::int64_t>(whole_catches);
        model.watershed_caught += static_cast<std::int64_t>(whole_catches);
        harvests.book(model, income.rod_catches * STEP_MINUTES, income.net_catches * STEP_MINUTES);

        discovery_sum += income.manual_catches * STEP_MINUTES;
        if (discovery_sum >= DISCOVERY_CATCHES_PER_SPECIES) {
            discover_next_species(model);
            discovery_sum = std::fmod(discovery_sum, DISCOVERY_CATCHES_PER_SPECIES);
        }

        const std::string_view goal = model.current_milestone_definition().id;
        if (goal == "ecology_45") add_ecology(model, VALLEY_ECOLOGY_WORK_PER_MINUTE * STEP_MINUTES);
        if (goal == "forest_ecology_fifty") add_ecology(model, FOREST_ECOLOGY_WORK_PER_MINUTE * STEP_MINUTES);
        if (goal == "forest_clear_ten") {
            // At 0.6 a minute the first step clears nothing; the second reaches 1.2, clears one
            // piece and keeps 0.2.
            cleanup_sum += FOREST_CLEANUP_PER_MINUTE * STEP_MINUTES;
            for (; cleanup_sum >= 1.0; cleanup_sum -= 1.0) {
                ++model.trash_cleared;
                add_ecology(model, CLEANUP_ECOLOGY_GAIN);
            }
        }

        // Measured afresh after the discoveries and ecology work above, so that the jump reflects
        // the purchase alone.
        const double income_before = income_per_minute(model).total;
        bool bought = false;
        {
            PurseSync sync(model, purse);
            bought = _run_goal_action(model);
        }
        if (bought) {
            report.largest_income_jump =
                    std::max(report.largest_income_jump, income_jump(income_before, income_per_minute(model).total));
        }

        if (model.milestone_is_complete()) {
            // Copied before the claim, while this goal is still the current one.
            const std::string claimed(model.current_milestone_definition().id);
            {
                PurseSync sync(model, purse);
                model.claim_current_milestone();
            }
            const double duration = minute - goal_started;
            report.milestones.push_back({model.current_watershed_id, claimed, minute, duration});
            report.longest_goal_minutes = std::max(report.longest_goal_minutes, duration);
            goal_started = minute;
        }

        if (model.all_milestones_claimed()) {
            // The first watershed's boss counts as beaten at once, without reward or fight time.
            model.record_boss_defeated(0);
            if (in_forest) {
                report.forest_complete = true;
                report.forest_minutes = minute - report.valley_minutes;
            } else {
                report.valley_complete = true;
                report.valley_minutes = minute;
                if (!model.switch_watershed(RiverGameModel::WATERSHED_FOREST_BEND)) break;
                // Leftover fractions and the harvest tally belong to the valley and must not count
                // toward forest goals. The purse is not reset.
                discovery_sum = 0.0;
                cleanup_sum = 0.0;
                catch_sum = 0.0;
                harvests = HarvestTally(harvests_);
                goal_started = minute;
            }
        }

        // Also added in the step that completes the forest, so a complete run reports
        // total_minutes one step above valley_minutes plus forest_minutes.
        minute += STEP_MINUTES;
        // The clock has already advanced, so the first row comes at minute 15. The test relies on
        // whole-minute steps: with steps of 0.5, both 14.5 and 15.0 would round to 15 and give two
        // rows.
        if (static_cast<int>(std::lround(minute)) % CHECKPOINT_INTERVAL_MINUTES == 0) {
            report.checkpoints.push_back(
                    {round_to_tenths(minute), model.current_watershed_id,
                     std::string(model.current_milestone_definition().id), static_cast<std::int64_t>(std::floor(purse)),
                     round_to_tenths(income_per_minute(model).total), model.inlet_level,
                     model.rod_owned ? model.rod_count : 0, model.net_count(), model.ecology_project_total_level()});
        }
    }

    report.total_minutes = minute;
    report.forest_background_share = forest_income > 0.0 ? forest_background / forest_income : 0.0;
    report.ending_coins = purse;
    return report;
}

// A chapter that was not completed is written with its -1, so its minutes must be read together
// with its complete flag.
nlohmann::json FullProgressionSimulator::Report::to_json() const {
    nlohmann::json goal_list = nlohmann::json::array();
    for (const GoalRecord& goal : milestones) {
        goal_list.push_back(
                {{"watershed", goal.watershed}, {"id", goal.id}, {"minute", goal.minute}, {"duration", goal.duration}});
    }
    nlohmann::json checkpoint_list = nlohmann::json::array();
    for (const Checkpoint& checkpoint : checkpoints) {
        checkpoint_list.push_back({{"minute", checkpoint.minute},
                                   {"watershed", checkpoint.watershed},
                                   {"goal", checkpoint.goal},
                                   {"coins", checkpoint.coins},
                                   {"income_per_minute", checkpoint.income_per_minute},
                                   {"inlet_level", checkpoint.inlet_level},
                                   {"rod_count", checkpoint.rod_count},
                                   {"net_count", checkpoint.net_count},
                                   {"research_level", checkpoint.research_level}});
    }
    return {{"valley_minutes", valley_minutes},
            {"forest_minutes", forest_minutes},
            {"total_minutes", total_minutes},
            {"valley_complete", valley_complete},
            {"forest_complete", forest_complete},
            {"longest_goal_minutes", longest_goal_minutes},
            {"largest_income_jump", largest_income_jump},
            {"forest_background_share", forest_background_share},
            {"milestones", goal_list},
            {"checkpoints", checkpoint_list},
            {"ending_coins", ending_coins}};
}
