/*
 * Runs the three balance simulators and checks their reports, along with the steps they are built
 * from: income estimates, research purchases, boss fights, harvest counting and purse handling.
 * Whole runs are checked for repeatability, order and stopping point, while the step tests set up
 * a RiverGameModel by hand and compare worked numbers. Each run fixture keeps one report that its
 * tests share. In the default mode the forest's basket goal cannot be met, so long runs stall
 * there until their time limit; HarvestTally::Mode::counted lets them get past it.
 */
#include "game/model/balance_simulator_harvest_tally.h"
#include "game/model/balance_simulator_purse_sync.h"
#include "game/model/boss_definition.h"
#include "game/model/campaign_balance_simulator.h"
#include "game/model/early_game_balance_simulator.h"
#include "game/model/full_progression_balance_simulator.h"
#include "game/model/river_game_model.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- Early game ----

class EarlyGameRun : public ::testing::Test {
protected:
    // The function-local static runs the simulation on first use and keeps the report for the rest
    // of the process. Tests can therefore run alone or in any order, and the const reference stops
    // one from changing what another reads.
    static const EarlyGameBalanceSimulator::Report& report() {
        static const EarlyGameBalanceSimulator::Report result = EarlyGameBalanceSimulator{}.run();
        return result;
    }
};

TEST_F(EarlyGameRun, TwoRunsGiveTheSameReport) {
    EXPECT_EQ(EarlyGameBalanceSimulator{}.run().to_json(), report().to_json());
}

TEST_F(EarlyGameRun, OpeningStepsHappenInTheirOrder) {
    const auto& events = report().events;
    // The event times are optional and are dereferenced below, so a step that was not reached has
    // to end the test here.
    ASSERT_TRUE(events.first_catch && events.first_rod && events.first_net && events.inlet_l2 && events.inlet_l3);
    EXPECT_GT(*events.first_catch, 0.0);
    // Neighbouring steps may share a time, so these checks allow equality; the order still has to
    // hold.
    EXPECT_LE(*events.first_catch, *events.first_rod);
    EXPECT_LE(*events.first_rod, *events.first_net);
    EXPECT_LE(*events.first_net, *events.inlet_l2);
    EXPECT_LE(*events.inlet_l2, *events.inlet_l3);
    EXPECT_LE(*events.inlet_l3, EarlyGameBalanceSimulator::MAX_MINUTES);
    EXPECT_EQ(report().inlet_level, 3);
}

TEST_F(EarlyGameRun, CheckpointsFollowThePurchasesMinuteByMinute) {
    const auto& report = EarlyGameRun::report();
    ASSERT_EQ(report.checkpoints.size(), 30u);
    for (std::size_t i = 0; i < report.checkpoints.size(); ++i) {
        const auto& checkpoint = report.checkpoints[i];
        const double minute = checkpoint.minute;
        EXPECT_EQ(checkpoint.minute, static_cast<int>(i) + 1);
        // A purchase made exactly on the minute already counts in that minute's checkpoint, hence
        // >= and not >.
        EXPECT_EQ(checkpoint.rod_owned, minute >= *report.events.first_rod) << "minute " << minute;
        EXPECT_EQ(checkpoint.net_count, minute >= *report.events.first_net ? 1 : 0) << "minute " << minute;
        // The highest level is tested first, because a minute past the level 3 upgrade is also
        // past the level 2 one.
        const int inlet = minute >= *report.events.inlet_l3 ? 3 : minute >= *report.events.inlet_l2 ? 2 : 1;
        EXPECT_EQ(checkpoint.inlet_level, inlet) << "minute " << minute;
    }
    // The last checkpoint has to describe the same state as the final report, with no income or
    // purchase booked between them.
    EXPECT_DOUBLE_EQ(report.checkpoints.back().coins, report.coins);
    EXPECT_DOUBLE_EQ(report.checkpoints.back().income_per_minute, report.income_per_minute);
}

TEST_F(EarlyGameRun, FishFlowsFollowTheInletTable) {
    // Fish per minute is the batch over the spawn interval of each inlet level.
    const std::array<double, 6> expected = {60.0 / 2.5, 60.0 / 2.1, 60.0 / 1.7, 60.0 / 1.35, 120.0 / 2.1, 180.0 / 2.4};
    // Level 1 gives one fish every 2.5 seconds, so 60 / 2.5 = 24 a minute. Levels 5 and 6 release
    // two and three fish at a time, which gives 120 / 2.1, about 57.1, and 180 / 2.4 = 75.
    const auto& flows = report().fish_flows;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(flows[i], expected[i], 1e-9) << "inlet level " << i + 1;
        if (i > 0) {
            EXPECT_GT(flows[i], flows[i - 1]);
        }
    }
    for (double value : report().weighted_fish_values) EXPECT_GT(value, 0.0);
}

TEST_F(EarlyGameRun, PaybackComparesEachStageWithTheOneBefore) {
    const auto& report = EarlyGameRun::report();
    const auto& stages = report.income_stages;
    ASSERT_TRUE(stages.first_rod && stages.first_net && stages.inlet_l2 && stages.inlet_l3);
    ASSERT_TRUE(report.roi_minutes.first_rod && report.roi_minutes.inlet_l3);
    // Payback is the price divided by the income the purchase adds. The rod's 70 is measured
    // against the starting income, and the inlet's 280 against the stage just before it. If the
    // rod added 35 a minute, it would pay for itself in two minutes.
    EXPECT_NEAR(*report.roi_minutes.first_rod, 70.0 / (*stages.first_rod - report.start_income), 1e-9);
    EXPECT_NEAR(*report.roi_minutes.inlet_l3, 280.0 / (*stages.inlet_l3 - *stages.inlet_l2), 1e-9);
    EXPECT_FALSE(report.roi_minutes.first_catch);
}

TEST(EarlyGameIncome, RodTakesOverFromTheTappingHand) {
    RiverGameModel model;
    const auto by_hand = EarlyGameBalanceSimulator::income_per_minute(model);
    EXPECT_GT(by_hand.manual_catches, 0.0);
    EXPECT_EQ(by_hand.rod_catches, 0.0);
    EXPECT_EQ(by_hand.net_catches, 0.0);

    model.rod_owned = true;
    const auto with_rod = EarlyGameBalanceSimulator::income_per_minute(model);
    // Owning the rod cuts the hand's catches to 1.5 / 4 = 0.375 of what they were, so 10 a minute
    // would become 3.75. They do not drop to zero.
    EXPECT_NEAR(with_rod.manual_catches, by_hand.manual_catches * 1.5 / 4.0, 1e-9);
    EXPECT_GT(with_rod.rod_catches, 0.0);
}

// ---- Full progression ----

class FullProgressionRun : public ::testing::Test {
protected:
    static const FullProgressionSimulator::Report& report() {
        static const FullProgressionSimulator::Report result = FullProgressionSimulator{}.run();
        return result;
    }
};

TEST_F(FullProgressionRun, TwoRunsGiveTheSameReport) {
    EXPECT_EQ(FullProgressionSimulator{}.run().to_json(), report().to_json());
}

TEST_F(FullProgressionRun, ValleyGoalsAreClaimedInChainOrder) {
    const auto& milestones = report().milestones;
    // The list goes on with forest goals after the valley's, so its size is a lower bound and the
    // first MILESTONE_DEFINITIONS.size() entries belong to the valley.
    ASSERT_GE(milestones.size(), MILESTONE_DEFINITIONS.size());
    double previous = 0.0;
    for (std::size_t i = 0; i < MILESTONE_DEFINITIONS.size(); ++i) {
        EXPECT_EQ(milestones[i].watershed, "valley_stream");
        EXPECT_EQ(milestones[i].id, MILESTONE_DEFINITIONS[i].id);
        EXPECT_GE(milestones[i].minute, previous);
        // A goal's duration runs from the previous claim, not from the start. Claims at minutes 2
        // and 5 would give durations of 2 and 3.
        EXPECT_DOUBLE_EQ(milestones[i].duration, milestones[i].minute - previous);
        previous = milestones[i].minute;
    }
}

TEST_F(FullProgressionRun, ValleyBossFallsAtTheLastClaimWithoutFightTime) {
    const auto& report = FullProgressionRun::report();
    ASSERT_TRUE(report.valley_complete);
    const auto& last_valley_goal = report.milestones[MILESTONE_DEFINITIONS.size() - 1];
    EXPECT_DOUBLE_EQ(report.valley_minutes, last_valley_goal.minute);
    const auto& first_forest_goal = report.milestones[MILESTONE_DEFINITIONS.size()];
    EXPECT_EQ(first_forest_goal.watershed, "forest_bend");
    // The first forest goal is timed from the end of the valley, so its duration leaves out the
    // valley's minutes.
    EXPECT_DOUBLE_EQ(first_forest_goal.duration, first_forest_goal.minute - report.valley_minutes);
}

TEST_F(FullProgressionRun, BasketHarvestGoalHoldsTheForestOpenUntilTheTimeLimit) {
    // No step of the run empties a basket, so the forest's harvest goal never moves.
    const auto& report = FullProgressionRun::report();
    EXPECT_FALSE(report.forest_complete);
    // -1 marks a chapter that was not finished, which keeps it distinct from a real time of zero.
    EXPECT_EQ(report.forest_minutes, -1.0);
    EXPECT_EQ(report.total_minutes, FullProgressionSimulator::MAX_TOTAL_MINUTES);
    ASSERT_EQ(report.checkpoints.size(), 20u);
    EXPECT_EQ(report.checkpoints.back().goal, "forest_automation_three");
    EXPECT_EQ(report.checkpoints.back().watershed, "forest_bend");
    for (std::size_t i = 0; i < report.checkpoints.size(); ++i) {
        // Checkpoints are 15 minutes apart and the first comes at minute 15, so the twentieth
        // falls at minute 300.
        EXPECT_DOUBLE_EQ(report.checkpoints[i].minute, 15.0 * static_cast<double>(i + 1));
    }
    // income_jump does not go below 1, so the largest jump of a run cannot either.
    EXPECT_GE(report.largest_income_jump, 1.0);
    EXPECT_GT(report.forest_background_share, 0.0);
    EXPECT_LT(report.forest_background_share, 1.0);
}

// The jump is the new income over the old, raised to 1 when income fell: 10 to 30 gives 3, while
// 10 to 5 would be 0.5 and gives 1. An old income of zero or less also gives 1, since dividing by
// it would yield infinity, NaN or a meaningless negative ratio.
TEST(FullProgressionIncomeJump, RatioIsOneWhenThereWasNothingToGrowFrom) {
    struct Case {
        double before;
        double after;
        double jump;
    };
    const Case cases[] = {
            {10.0, 30.0, 3.0}, {10.0, 5.0, 1.0}, {0.0, 50.0, 1.0}, {-4.0, 50.0, 1.0}, {0.0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        const double jump = FullProgressionSimulator::income_jump(c.before, c.after);
        EXPECT_TRUE(std::isfinite(jump));
        EXPECT_DOUBLE_EQ(jump, c.jump) << c.before << " -> " << c.after;
    }
}

TEST(FullProgressionResearch, CheapestOpenProjectIsBuiltFirst) {
    RiverGameModel model;
    model.coins = 100000;
    model.ecology_value = 60.0;
    // Reed buffer costs 600, then 792, then 1045; the spawning bed's 900 wins the third round.
    const std::vector<std::string_view> expected = {"reed_buffer", "reed_buffer", "spawning_bed"};
    // Each call builds one level of one project, so the loop's order is the order of purchase.
    // With 100000 coins and an ecology value of 60 neither money nor thresholds block the listed
    // projects, which leaves price to decide: 600 and 792 are below 900, but 1045 is not.
    for (std::string_view project : expected) {
        const int level_before = model.ecology_project_level(project);
        ASSERT_TRUE(
                FullProgressionSimulator::build_cheapest_research(model, FullProgressionSimulator::COMMON_RESEARCH));
        EXPECT_EQ(model.ecology_project_level(project), level_before + 1) << project;
    }
}

TEST(FullProgressionResearch, NothingIsBuiltBelowEveryThreshold) {
    RiverGameModel model;
    model.coins = 100000;
    // Coins are plentiful here, so the refusal comes from the ecology thresholds. A refused call
    // must leave both the coins and the project levels as they were.
    model.ecology_value = 20.0;
    EXPECT_FALSE(FullProgressionSimulator::build_cheapest_research(model, FullProgressionSimulator::COMMON_RESEARCH));
    EXPECT_EQ(model.coins, 100000);
    EXPECT_EQ(model.ecology_project_total_level(), 0);
}

// ---- Campaign ----

class CampaignRun : public ::testing::Test {
protected:
    static const CampaignBalanceSimulator::Report& report() {
        static const CampaignBalanceSimulator::Report result = CampaignBalanceSimulator{}.run(42, 1.0);
        return result;
    }
};

TEST_F(CampaignRun, SameSeedAndActivityGiveTheSameReport) {
    EXPECT_EQ(CampaignBalanceSimulator{}.run(42, 1.0).to_json(), report().to_json());
    const CampaignBalanceSimulator simulator;
    // The same simulator object runs twice, so this also shows that one run leaves nothing behind
    // that changes the next.
    EXPECT_EQ(simulator.run(7, 0.6).to_json(), simulator.run(7, 0.6).to_json());
}

TEST_F(CampaignRun, ForestHarvestGoalIsWhereTheCampaignStops) {
    const auto& report = CampaignRun::report();
    EXPECT_FALSE(report.complete);
    EXPECT_DOUBLE_EQ(report.minutes, CampaignBalanceSimulator::MAX_MINUTES);
    EXPECT_EQ(report.stuck.id, "forest_automation_three");
    // A chapter is listed once its boss is beaten, so the unfinished forest is missing here
    // although its goals already appear in the goals list.
    ASSERT_EQ(report.chapters.size(), 1u);
    EXPECT_EQ(report.chapters[0].basin, "valley_stream");
    EXPECT_GT(report.purchase_gap, 0.0);
    EXPECT_LE(report.purchase_gap, report.minutes);
}

TEST_F(CampaignRun, ChapterTimeIsItsGoalsPlusTheBossFight) {
    const auto& report = CampaignRun::report();
    ASSERT_GE(report.goals.size(), MILESTONE_DEFINITIONS.size());
    double goal_minutes = 0.0;
    for (std::size_t i = 0; i < MILESTONE_DEFINITIONS.size(); ++i) {
        EXPECT_EQ(report.goals[i].basin, "valley_stream");
        EXPECT_EQ(report.goals[i].id, MILESTONE_DEFINITIONS[i].id);
        goal_minutes += report.goals[i].minutes;
    }
    const auto& valley = report.chapters[0];
    // boss_minutes covers the wait for the boss as well as the fight, so it has to exceed the
    // arrival time alone.
    EXPECT_GT(valley.boss_minutes, CampaignBalanceSimulator::BOSS_ARRIVAL_MINUTES);
    // The report rounds its minutes to hundredths, so each term can be off by up to 0.005. The
    // wider tolerance absorbs the sum of those errors.
    EXPECT_NEAR(valley.minutes, goal_minutes + valley.boss_minutes, 0.05);
    EXPECT_EQ(report.goals[MILESTONE_DEFINITIONS.size()].basin, "forest_bend");
}

TEST(CampaignBossFight, LengthFollowsHealthDamageAndActivity) {
    // A fresh hand net deals 18 per hit in the first chapter; 20 casts a minute land 65 % of the time.
    const RiverGameModel model;
    const BossDefinition valley = boss_definition_for("valley_stream");
    struct Case {
        double activity;
        double minutes;
    };
    // At activity 1 the net deals 18 * 20 * 0.65 = 234 damage a minute, so 2200 health lasts about
    // 9.40 minutes, or 9.70 with the fixed 0.3. Activity 2 doubles the casts and halves the fight
    // to about 4.70, but the 0.3 stays, which makes about 5.00.
    const Case cases[] = {{1.0, 2200.0 / (18.0 * 20.0 * 0.65) + 0.3}, {2.0, 2200.0 / (18.0 * 40.0 * 0.65) + 0.3}};
    for (const Case& c : cases) {
        const std::optional<double> minutes = CampaignBalanceSimulator::boss_fight_minutes(model, valley, c.activity);
        ASSERT_TRUE(minutes) << c.activity;
        EXPECT_NEAR(*minutes, c.minutes, 1e-9) << c.activity;
    }
}

TEST(CampaignBossFight, NoHandWorkMeansTheFightNeverEnds) {
    const RiverGameModel model;
    const BossDefinition valley = boss_definition_for("valley_stream");
    // NaN makes every ordered comparison false, so a check such as activity <= 0 would let it
    // through. The result for such a fight is an empty optional, not an infinite or negative time.
    for (double activity : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(CampaignBalanceSimulator::boss_fight_minutes(model, valley, activity)) << activity;
    }
}

TEST(CampaignBossFight, RewardStaysInThePurseThroughTheNextPurchaseStep) {
    RiverGameModel model;
    // Puts the model past its last goal, the point in a run where the boss fight follows.
    model.milestone_index = model.milestone_count();
    const BossDefinition valley = boss_definition_for("valley_stream");

    // The fight earns 50 a minute for 2 minutes at a 0.6 share, which is 60. With the 100 already
    // in the purse and the 1200 reward that makes 1360.
    double purse = CampaignBalanceSimulator::settle_boss_fight(model, 100.0, 50.0, 2.0, valley);
    EXPECT_DOUBLE_EQ(purse, 100.0 + 50.0 * 2.0 * 0.6 + 1200.0);
    EXPECT_TRUE(model.boss_defeated);
    {
        // Building the sync loads the purse into the model's coins, so a reward held by the model
        // alone would be overwritten at this point. The inner scope ends the sync's lifetime
        // before the purse is checked again.
        PurseSync sync(model, purse);
        EXPECT_EQ(model.coins, 1360);
    }
    EXPECT_DOUBLE_EQ(purse, 1360.0);

    // The model pays a boss once; a second settlement adds only the fight's income.
    EXPECT_DOUBLE_EQ(CampaignBalanceSimulator::settle_boss_fight(model, 100.0, 50.0, 2.0, valley), 160.0);
}

TEST(CampaignIdlePlayer, RunEndsAtTheTimeLimitWithNothingEarned) {
    // Zero, negative and NaN activity all have to behave as no player at all. If one leaked into
    // the income sums, the coins could turn negative or NaN, or the run could get past its first
    // goal.
    for (double activity : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        const auto report = CampaignBalanceSimulator{}.run(42, activity);
        EXPECT_FALSE(report.complete) << activity;
        EXPECT_DOUBLE_EQ(report.minutes, CampaignBalanceSimulator::MAX_MINUTES) << activity;
        EXPECT_EQ(report.stuck.id, "first_catch") << activity;
        EXPECT_EQ(report.coins, 0) << activity;
        EXPECT_TRUE(report.chapters.empty()) << activity;
    }
}

TEST(CampaignIncome, NegativeActivityCountsAsNone) {
    RiverGameModel model;
    // The rod and the net earn without the player, so the comparison below is between real incomes
    // and not between two zeros.
    model.rod_owned = true;
    model.net_positions.push_back({});
    const auto idle = CampaignBalanceSimulator::income_per_minute(model, 0.0);
    const auto negative = CampaignBalanceSimulator::income_per_minute(model, -3.0);
    EXPECT_EQ(negative.manual, 0.0);
    EXPECT_DOUBLE_EQ(negative.total, idle.total);
    EXPECT_DOUBLE_EQ(negative.catches, idle.catches);
    EXPECT_GT(idle.total, 0.0);
}

TEST(CampaignSpan, ReportedMinutesNeverPassTheSpan) {
    // The plain rules stop every player at the forest's basket goal; the last step ends at the span.
    for (double activity : {1.0, 1.5, 2.0, 3.0}) {
        EXPECT_DOUBLE_EQ(CampaignBalanceSimulator{}.run(42, activity).minutes, CampaignBalanceSimulator::MAX_MINUTES)
                << activity;
    }
    CampaignBalanceSimulator short_run;
    // The limit has a fraction, so a run that finished its last step in full could overshoot it;
    // the reported minutes must equal the limit itself.
    short_run.limit_minutes(100.1);
    EXPECT_DOUBLE_EQ(short_run.run(42, 1.0).minutes, 100.1);

    // A span that ends during a boss fight ends the run there, with the chapter not done.
    const auto whole = CampaignBalanceSimulator{}.run(42, 1.0);
    ASSERT_FALSE(whole.chapters.empty());
    // Whole hundredths, as the report rounds its minutes.
    const double mid_fight =
            std::round((whole.chapters[0].minutes - whole.chapters[0].boss_minutes / 2.0) * 100.0) / 100.0;
    CampaignBalanceSimulator cut;
    // The valley starts at minute zero, so its length is also the minute its fight ends, and
    // taking off half the fight lands inside it. A 40-minute chapter with a 10-minute fight would
    // be cut at 35.
    cut.limit_minutes(mid_fight);
    const auto report = cut.run(42, 1.0);
    EXPECT_DOUBLE_EQ(report.minutes, mid_fight);
    EXPECT_TRUE(report.chapters.empty());
    EXPECT_FALSE(report.complete);
}

TEST(CampaignIncome, MachinesFirstLeaveTheHandNetOnlyWhatTheyMiss) {
    RiverGameModel model;
    model.current_watershed_id = "forest_bend";
    model.rod_owned = true;
    model.net_positions = {{300.0, 300.0}, {500.0, 300.0}};
    // The lists run in parallel, with one blockage value for each net position.
    model.net_blockages = {0.0, 0.0};
    // This is the number of fish on offer per minute after downtime. It is the ceiling that hand,
    // rod and nets share, whichever of them works first.
    const double flow = model.estimated_fish_per_minute() * CampaignBalanceSimulator::OPERATING_UPTIME;
    using Order = CampaignBalanceSimulator::FlowOrder;
    // A busy hand net that works first takes the whole flow, and the baskets never fill.
    const auto hand_first = CampaignBalanceSimulator::income_per_minute(model, 10.0, Order::hand_net_first);
    EXPECT_NEAR(hand_first.manual, flow, 1e-9);
    EXPECT_EQ(hand_first.rod, 0.0);
    EXPECT_EQ(hand_first.net, 0.0);
    const auto machines_first = CampaignBalanceSimulator::income_per_minute(model, 10.0, Order::machines_first);
    EXPECT_GT(machines_first.rod, 0.0);
    EXPECT_GT(machines_first.net, 0.0);
    EXPECT_GT(machines_first.manual, 0.0);
    // The hand net gets what the machines leave, so the three together cannot catch more than the
    // flow. The 1e-9 allows for floating-point rounding.
    EXPECT_LE(machines_first.manual + machines_first.rod + machines_first.net, flow + 1e-9);
    EXPECT_DOUBLE_EQ(machines_first.catches, machines_first.manual + machines_first.rod + machines_first.net);
    // The order is the plain estimate's unless asked.
    EXPECT_DOUBLE_EQ(CampaignBalanceSimulator::income_per_minute(model, 10.0).total, hand_first.total);
}

// ---- Counted harvests ----

TEST(CountedHarvests, AMoreActivePlayerIsNeverSlower) {
    const CampaignBalanceSimulator simulator(HarvestTally::Mode::counted);
    for (int seed : {42, 7, 1}) {
        // Holds the time of the next less active player and starts again for each seed. Times may
        // be equal from one activity to the next but must not rise, and the first player has to
        // fit within the span.
        double previous = CampaignBalanceSimulator::MAX_MINUTES;
        for (double activity : {0.5, 1.0, 1.5, 2.0, 3.0, 4.0}) {
            const auto report = simulator.run(seed, activity);
            EXPECT_TRUE(report.complete) << seed << " " << activity << " " << report.stuck.id;
            EXPECT_LE(report.minutes, previous) << seed << " " << activity;
            previous = report.minutes;
        }
    }
}

// Where a catch is booked depends on the current watershed. In the forest netted fish count as
// basket harvest; in the gorge lifted fish go to the wheel and netted ones to the gorge net. The
// valley books neither, and ignored mode books nothing anywhere.
TEST(HarvestTally, BooksWholeCatchesWhereTheModelWouldCountThem) {
    struct Case {
        std::string_view watershed;
        HarvestTally::Mode mode;
        std::int64_t basket;
        std::int64_t wheel;
        std::int64_t gorge_net;
    };
    const Case cases[] = {
            {"forest_bend", HarvestTally::Mode::counted, 3, 0, 0},
            {"stone_gorge", HarvestTally::Mode::counted, 0, 4, 3},
            {"valley_stream", HarvestTally::Mode::counted, 0, 0, 0},
            {"forest_bend", HarvestTally::Mode::ignored, 0, 0, 0},
            {"stone_gorge", HarvestTally::Mode::ignored, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RiverGameModel model;
        model.current_watershed_id = std::string(c.watershed);
        // The tally carries the fractions between calls, so each case needs its own or leftovers
        // would spill into the next.
        HarvestTally tally(c.mode);
        // 4.2 lifted and 3.3 netted in two calls: the fractions wait and only whole fish are booked.
        tally.book(model, 2.6, 1.7);
        // The lifted fish book 2 from 2.6, then 0.6 + 1.6 = 2.2 books 2 more, making 4. The netted
        // fish book 1 from 1.7, then 0.7 + 1.6 = 2.3 books 2, making 3. Cutting off each call's
        // fraction would give 3 and 2 instead.
        tally.book(model, 1.6, 1.6);
        EXPECT_EQ(model.basket_harvested, c.basket) << c.watershed;
        EXPECT_EQ(model.gorge_wheel_harvested, c.wheel) << c.watershed;
        EXPECT_EQ(model.gorge_net_harvested, c.gorge_net) << c.watershed;
    }
}

TEST(CountedHarvests, FullProgressionFinishesTheForest) {
    const auto report = FullProgressionSimulator{HarvestTally::Mode::counted}.run();
    ASSERT_TRUE(report.valley_complete);
    ASSERT_TRUE(report.forest_complete);
    EXPECT_GT(report.forest_minutes, 0.0);
    // The extra minute belongs to the run's total but to neither chapter's own time.
    EXPECT_DOUBLE_EQ(report.total_minutes, report.valley_minutes + report.forest_minutes + 1.0);
    EXPECT_EQ(report.milestones.size(), MILESTONE_DEFINITIONS.size() + FOREST_MILESTONE_DEFINITIONS.size());
    EXPECT_EQ(report.milestones.back().id, "forest_inlet_six");
}

TEST(CountedHarvests, CampaignBeatsAllFiveBossesInChapterOrder) {
    const CampaignBalanceSimulator simulator(HarvestTally::Mode::counted);
    const auto report = simulator.run(42, 1.0);
    EXPECT_TRUE(report.complete);
    EXPECT_TRUE(report.stuck.empty());
    EXPECT_LT(report.minutes, CampaignBalanceSimulator::MAX_MINUTES);
    ASSERT_EQ(report.chapters.size(), RiverGameModel::WATERSHED_CATALOG.size());
    double chapter_sum = 0.0;
    for (std::size_t i = 0; i < report.chapters.size(); ++i) {
        EXPECT_EQ(report.chapters[i].basin, RiverGameModel::WATERSHED_CATALOG[i].id);
        chapter_sum += report.chapters[i].minutes;
    }
    EXPECT_NEAR(chapter_sum, report.minutes, 0.05);
    // With no goal left open, stuck is written as an empty object and not as null, so readers of
    // the JSON can treat it the same way in both cases.
    EXPECT_EQ(report.to_json()["stuck"], nlohmann::json::object());
    EXPECT_EQ(simulator.run(42, 1.0).to_json(), report.to_json());
}

// ---- Boss table and reports ----

// ---- Shorter runs ----

TEST(SimulatedSpanLimit, RunsStopAtTheAskedMinuteAndNeverPassTheirOwnSpan) {
    EarlyGameBalanceSimulator early;
    early.limit_minutes(10.0);
    const auto early_report = early.run();
    ASSERT_EQ(early_report.checkpoints.size(), 10u);
    EXPECT_EQ(early_report.checkpoints.back().minute, 10);
    // The first ten minutes match the whole run's.
    const auto whole = EarlyGameBalanceSimulator{}.run();
    // A limit cuts the run short without changing what happens before it, so minute 10, at index
    // 9, has to match the full run.
    EXPECT_DOUBLE_EQ(early_report.checkpoints.back().coins, whole.checkpoints[9].coins);

    FullProgressionSimulator full;
    full.limit_minutes(45.0);
    EXPECT_EQ(full.run().total_minutes, 45.0);

    CampaignBalanceSimulator idle;
    // A player with no activity cannot finish the campaign early, so the reported minutes show the
    // limit itself.
    idle.limit_minutes(12.5);
    EXPECT_DOUBLE_EQ(idle.run(42, 0.0).minutes, 12.5);

    // Asking for more than the span, or for nothing sensible, keeps the simulator's own span.
    for (double asked :
         {5000.0, 0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        CampaignBalanceSimulator campaign;
        campaign.limit_minutes(asked);
        EXPECT_DOUBLE_EQ(campaign.run(42, 0.0).minutes, CampaignBalanceSimulator::MAX_MINUTES) << asked;
    }
}

TEST(BossDefinitions, EveryWatershedHasItsBossInChapterOrder) {
    ASSERT_EQ(BOSS_DEFINITIONS.size(), RiverGameModel::WATERSHED_CATALOG.size());
    double previous_health = 0.0;
    for (std::size_t i = 0; i < BOSS_DEFINITIONS.size(); ++i) {
        const BossDefinition& boss = BOSS_DEFINITIONS[i];
        EXPECT_EQ(boss.watershed_id, RiverGameModel::WATERSHED_CATALOG[i].id);
        // Looking up a boss by its watershed must lead back to the same table entry, which would
        // fail if two entries shared a watershed.
        EXPECT_EQ(boss_definition_for(boss.watershed_id).id, boss.id);
        EXPECT_GT(boss.health, previous_health);
        EXPECT_GT(boss.reward, 0);
        // The art folders are numbered from 2, so the first boss, at index 0, uses
        // art/BOSS/2/Idle.png. Reordering the table would break this match as well as the rising
        // health.
        EXPECT_EQ(boss.textures.idle, "art/BOSS/" + std::to_string(i + 2) + "/Idle.png");
        previous_health = boss.health;
    }
    // An unknown watershed gives an empty definition and not some default boss, so callers can
    // test for it with empty().
    EXPECT_TRUE(boss_definition_for("").empty());
    EXPECT_TRUE(boss_definition_for("ocean").empty());
}

TEST(BalanceReports, JsonCarriesEveryReportKey) {
    struct Case {
        const char* name;
        nlohmann::json json;
        std::vector<const char*> keys;
    };
    const Case cases[] = {
            {"early",
             EarlyGameBalanceSimulator{}.run().to_json(),
             {"events", "checkpoints", "coins", "inlet_level", "income_per_minute", "weighted_fish_values",
              "fish_flows", "income_stages", "roi_minutes"}},
            {"full",
             FullProgressionSimulator{}.run().to_json(),
             {"valley_minutes", "forest_minutes", "total_minutes", "valley_complete", "forest_complete",
              "longest_goal_minutes", "largest_income_jump", "forest_background_share", "milestones", "checkpoints",
              "ending_coins"}},
            {"campaign",
             CampaignBalanceSimulator{}.run().to_json(),
             {"minutes", "complete", "chapters", "goals", "stuck", "coins", "purchase_gap"}},
    };
    for (const Case& c : cases) {
        for (const char* key : c.keys) EXPECT_TRUE(c.json.contains(key)) << c.name << ": " << key;
        // Every listed key is present, so equal sizes mean that the report has no further ones. A
        // key added to to_json has to be added to this table too.
        EXPECT_EQ(c.json.size(), c.keys.size()) << c.name;
    }
    const nlohmann::json early = cases[0].json;
    EXPECT_TRUE(early["income_stages"].contains("start"));
    // A stage without a payback time is left out of the object and not written as null.
    EXPECT_FALSE(early["roi_minutes"].contains("first_catch"));
    EXPECT_EQ(early["events"].size(), 5u);
    EXPECT_EQ(cases[2].json["stuck"]["id"], "forest_automation_three");
}

} // namespace
