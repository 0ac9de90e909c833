/*
 * Advances one model and one purse through fixed steps of a sixtieth of a minute, using an income
 * that is recomputed when a purchase changes the model. Within a step, earnings come first, then
 * the purchases in the order rod, net, inlet, each gated by the one before it. Every purchase
 * records its minute and the new income, and the payback times are worked out from those incomes
 * after the loop. A stage that was not reached stays empty through the payback sums and is left
 * out of the JSON.
 */
#include "game/model/early_game_balance_simulator.h"

#include "game/model/balance_simulator_capture_profile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// A gain this small is no gain; the payback time is then reported as the price over it, large but finite.
constexpr double MIN_INCOME_GAIN = 0.001;

// An id that matches no goal pays 0 without any error, so renaming a goal in the table quietly
// lowers the purse here.
double valley_goal_reward(std::string_view goal_id) {
    for (const MilestoneDefinition& goal : MILESTONE_DEFINITIONS) {
        if (goal.id == goal_id) return static_cast<double>(goal.reward);
    }
    return 0.0;
}

// A price of 100 that lifts the income from 10 to 15 takes 20 minutes. If the income stays level
// or falls, the divisor is 0.001 and the result is 100000.
std::optional<double> payback_minutes(std::int64_t price, const std::optional<double>& income_after,
                                      const std::optional<double>& income_before) {
    if (!income_after || !income_before) return std::nullopt;
    return static_cast<double>(price) / std::max(MIN_INCOME_GAIN, *income_after - *income_before);
}

void put_stage(nlohmann::json& out, const char* key, const std::optional<double>& value) {
    if (value) out[key] = *value;
}

nlohmann::json stages_json(const EarlyGameBalanceSimulator::Stages& stages) {
    // Starting from an empty object makes a run without any stage come out as {} and not as null.
    nlohmann::json out = nlohmann::json::object();
    put_stage(out, "first_catch", stages.first_catch);
    put_stage(out, "first_rod", stages.first_rod);
    put_stage(out, "first_net", stages.first_net);
    put_stage(out, "inlet_l2", stages.inlet_l2);
    put_stage(out, "inlet_l3", stages.inlet_l3);
    return out;
}

} // namespace

// The tools share one flow in the order hand, rod, nets: each takes its catch out of what the
// earlier ones left, so the catches together cannot exceed the flow.
EarlyGameBalanceSimulator::Income EarlyGameBalanceSimulator::income_per_minute(const RiverGameModel& model) {
    using Tool = CaptureProfile::Tool;
    constexpr auto valuation = CaptureProfile::Valuation::base_value;
    const CaptureProfile hand = CaptureProfile::of(model, Tool::hand_net, valuation);

    Income income;
    double rest = model.estimated_fish_per_minute();
    // Once the rod fishes on its own the player taps far less.
    const double attempts = model.rod_owned ? AUTOMATED_MANUAL_ATTEMPTS_PER_MINUTE : ACTIVE_MANUAL_ATTEMPTS_PER_MINUTE;
    // With a flow of 10 and a hand success of 0.5, the hand takes 2 before the rod is owned and
    // 0.75 after it, leaving 9.25 for the rod and nets.
    income.manual_catches = std::min(rest, attempts * hand.success);
    rest -= income.manual_catches;
    income.total = income.manual_catches * hand.value;

    if (model.rod_owned) {
        const CaptureProfile rod = CaptureProfile::of(model, Tool::rod, valuation);
        const double interval = model.rod_interval();
        // The interval is in seconds, so one rod at 12 seconds makes 5 casts a minute. An interval
        // of 0 counts as no casts, which avoids a division by zero.
        const double casts = interval > 0.0 ? model.rod_count * 60.0 / interval : 0.0;
        income.rod_catches = std::min(rest, casts * rod.success);
        rest -= income.rod_catches;
        income.total += income.rod_catches * rod.value;
    }
    if (model.net_count() > 0) {
        const CaptureProfile net = CaptureProfile::of(model, Tool::net, valuation);
        // The share of fish that gets past one net. The nets work one after another on what slips
        // through: at a chance of 0.5 and a success of 0.8 the slip is 0.6, and two nets catch 1 -
        // 0.36 = 0.64 of the rest.
        const double slip = 1.0 - model.net_capture_chance() * net.success;
        income.net_catches = rest * (1.0 - std::pow(slip, model.net_count()));
        income.total += income.net_catches * net.value;
    }
    return income;
}

EarlyGameBalanceSimulator::Report EarlyGameBalanceSimulator::run() const {
    Report report;
    for (int level = 1; level <= SURVEYED_INLET_LEVELS; ++level) {
        // A fresh model per level keeps the inlet level the sole difference between the surveyed
        // entries; level 1 lands at index 0.
        RiverGameModel survey;
        survey.inlet_level = level;
        const auto index = static_cast<std::size_t>(level - 1);
        report.weighted_fish_values[index] =
                CaptureProfile::of(survey, CaptureProfile::Tool::rod, CaptureProfile::Valuation::base_value).value;
        report.fish_flows[index] = survey.estimated_fish_per_minute();
    }

    RiverGameModel model;
    double purse = 0.0;
    double caught = 0.0;
    Income income = income_per_minute(model);
    report.start_income = income.total;
    // Rounds to whole steps: a limit of 2.5 minutes gives 150 steps and two checkpoints.
    const int step_count = std::min(STEP_COUNT, static_cast<int>(std::llround(span_.minutes() * STEPS_PER_MINUTE)));
    report.checkpoints.reserve(static_cast<std::size_t>(step_count / STEPS_PER_MINUTE));

    for (int step = 1; step <= step_count; ++step) {
        const double minute = step * STEP_MINUTES;
        // Earnings use the income from before this step's purchases, so a purchase starts to pay
        // in the next step.
        purse += income.total * STEP_MINUTES;
        caught += income.manual_catches * STEP_MINUTES;

        // The purse is the simulator's own and purchases are written straight into the model, so the model's
        // prices are read but its purchase operations (and their milestone side effects) never run.
        if (!report.events.first_catch && caught >= 1.0) {
            report.events.first_catch = minute;
            purse += valley_goal_reward("first_catch");
        }
        // Nothing is bought before the first catch. If the hand catches nothing, the run ends with
        // every stage empty.
        if (report.events.first_catch && !model.rod_owned && purse >= static_cast<double>(RiverGameModel::ROD_COST)) {
            purse -= static_cast<double>(RiverGameModel::ROD_COST);
            model.rod_owned = true;
            report.events.first_rod = minute;
            purse += valley_goal_reward("buy_rod");
            // Owning the rod also cuts the hand attempts, so the gain recorded for this stage is
            // the rod's income less what the hand no longer catches.
            income = income_per_minute(model);
            report.income_stages.first_rod = income.total;
        }
        if (model.rod_owned && model.net_count() == 0 && purse >= static_cast<double>(model.net_purchase_cost())) {
            purse -= static_cast<double>(model.net_purchase_cost());
            model.net_owned = true;
            // Position and blockage are added as a pair, one entry per net, before the income is
            // worked out again.
            model.net_positions.push_back({});
            model.net_blockages.push_back(0.0);
            report.events.first_net = minute;
            purse += valley_goal_reward("place_net");
            income = income_per_minute(model);
            report.income_stages.first_net = income.total;
        }
        // At most one level is bought per step, however full the purse, so levels 2 and 3 get
        // different minutes.
        if (model.net_count() > 0 && model.inlet_level < 3 &&
            purse >= static_cast<double>(model.inlet_upgrade_cost())) {
            purse -= static_cast<double>(model.inlet_upgrade_cost());
            ++model.inlet_level;
            income = income_per_minute(model);
            if (model.inlet_level == 2) {
                report.events.inlet_l2 = minute;
                report.income_stages.inlet_l2 = income.total;
            } else {
                report.events.inlet_l3 = minute;
                report.income_stages.inlet_l3 = income.total;
                purse += valley_goal_reward("inlet_three");
            }
        }
        // Taken after the purchases, so the coins are what is left over. A final part of a minute
        // gets no checkpoint; its result shows in the closing totals.
        if (step % STEPS_PER_MINUTE == 0) {
            report.checkpoints.push_back({step / STEPS_PER_MINUTE, purse, model.inlet_level, model.rod_owned,
                                          model.net_count(), income.total});
        }
    }

    report.coins = purse;
    report.inlet_level = model.inlet_level;
    report.income_per_minute = income.total;
    const Stages& stages = report.income_stages;
    // Each purchase is measured against the stage just before it, which works because the gates in
    // the loop fix the order of buying.
    report.roi_minutes.first_rod = payback_minutes(RiverGameModel::ROD_COST, stages.first_rod, report.start_income);
    report.roi_minutes.first_net = payback_minutes(RiverGameModel::NET_COST, stages.first_net, stages.first_rod);
    report.roi_minutes.inlet_l2 =
            payback_minutes(RiverGameModel::INLET_UPGRADE_COSTS[0], stages.inlet_l2, stages.first_net);
    report.roi_minutes.inlet_l3 =
            payback_minutes(RiverGameModel::INLET_UPGRADE_COSTS[1], stages.inlet_l3, stages.inlet_l2);
    return report;
}

nlohmann::json EarlyGameBalanceSimulator::Report::to_json() const {
    nlohmann::json checkpoint_list = nlohmann::json::array();
    for (const Checkpoint& checkpoint : checkpoints) {
        checkpoint_list.push_back({{"minute", checkpoint.minute},
                                   {"coins", checkpoint.coins},
                                   {"inlet_level", checkpoint.inlet_level},
                                   {"rod_owned", checkpoint.rod_owned},
                                   {"net_count", checkpoint.net_count},
                                   {"income_per_minute", checkpoint.income_per_minute}});
    }
    nlohmann::json stage_incomes = stages_json(income_stages);
    // The starting income has no field among the stages, so it is added to their object here.
    stage_incomes["start"] = start_income;
    return {{"events", stages_json(events)},
            {"checkpoints", checkpoint_list},
            {"coins", coins},
            {"inlet_level", inlet_level},
            {"income_per_minute", income_per_minute},
            {"weighted_fish_values", weighted_fish_values},
            {"fish_flows", fish_flows},
            {"income_stages", stage_incomes},
            {"roi_minutes", stages_json(roi_minutes)}};
}
