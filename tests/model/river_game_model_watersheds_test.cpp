/*
 * These tests cover the campaign side of RiverGameModel: unlocking and switching watersheds,
 * scaling by chapter, completion, collection ratings and background income. The fields of the
 * WatershedLocalState base describe the current watershed, while the others rest in
 * watershed_states under their id. Switching stores the former and loads the latter, so a test has
 * to set fields before or after the switch depending on which watershed they belong to. Coins,
 * catches and discoveries are shared by all watersheds and survive a switch.
 */
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// In unlocking order. The chain test relies on each entry being opened by the one before it.
const std::vector<std::string> CHAIN = {"valley_stream", "forest_bend", "snow_source", "stone_gorge", "wetland_reach"};

// An index equal to the count means that every milestone of the current watershed is reached,
// which is one of the two conditions for the next one.
void certify_current(RiverGameModel& model) { model.milestone_index = model.milestone_count(); }

// Marks the first fish of a watershed as discovered and, separately, the first ones as having a
// fish king. Neither count may exceed the number of fish types there, because the index is not
// checked. An entry in the weight map is what counts as a king; the 1.0 is just some weight.
void discover(RiverGameModel& model, std::string_view watershed, std::size_t count, std::size_t kings) {
    auto fish = RiverGameModel::watershed_fish_types_of(watershed);
    for (std::size_t i = 0; i < count; ++i) model.discovered_fish_ids.push_back(fish[i]->id);
    for (std::size_t i = 0; i < kings; ++i) model.fish_king_weights_by_id[fish[i]->id] = 1.0;
}

// The valley record of the worked completion example: 60.7 %.
void build_example_valley(RiverGameModel& model) {
    // The fields are written directly, so no coins are needed and no signals are sent.
    model.inlet_level = 6;
    model.rod_owned = true;
    model.rod_count = 3;
    model.rod_speed_level = 3;
    model.rod_quality_level = 3;
    model.net_positions = {{700, 300}, {720, 320}, {740, 340}};
    model.net_blockages = {0.0, 0.0, 0.0};
    model.net_owned = true;
    model.net_level = 4;
    model.ecology_value = 72.0;
    // The levels add up to 2 + 2 + 1 = 5, which gives the research share of 5 / 9 expected below.
    // The list of projects names the same ids and has to match.
    model.ecology_project_levels = {{"reed_buffer", 2}, {"spawning_bed", 2}, {"small_fish_pass", 1}};
    model.ecology_projects = {"reed_buffer", "spawning_bed", "small_fish_pass"};
    model.milestone_index = 13;
}

} // namespace

// Milestones and boss are both required. Completing the milestones lets the boss appear, but the
// forest stays closed until the boss is beaten.
TEST(WatershedUnlock, ForestNeedsTheWholeChapterAndTheBoss) {
    RiverGameModel model;
    EXPECT_TRUE(model.watershed_is_unlocked("valley_stream"));
    EXPECT_TRUE(RiverGameModel::watershed_is_implemented("forest_bend"));
    EXPECT_FALSE(model.watershed_is_unlocked("forest_bend"));
    EXPECT_FALSE(model.switch_watershed("forest_bend"));
    model.milestone_index = 7;
    EXPECT_FALSE(model.watershed_is_unlocked("forest_bend"));
    certify_current(model);
    EXPECT_TRUE(model.boss_can_spawn());
    EXPECT_FALSE(model.watershed_is_unlocked("forest_bend"));
    // The return value is the reward actually paid. A second defeat returns 0 and leaves the coins
    // at 100, so a repeated call cannot pay twice.
    EXPECT_EQ(model.record_boss_defeated(100), 100);
    EXPECT_EQ(model.coins, 100);
    EXPECT_EQ(model.record_boss_defeated(100), 0);
    EXPECT_EQ(model.coins, 100);
    EXPECT_FALSE(model.boss_can_spawn());
    EXPECT_TRUE(model.watershed_is_unlocked("forest_bend"));
    EXPECT_FALSE(model.watershed_is_unlocked("snow_source"));
}

// A fight can end after the player has moved on. The defeat must then be booked in the stored
// record of the watershed where it took place, not in the current one.
TEST(WatershedUnlock, ABossBeatenAsItsWatershedIsLeftIsBookedThereOnce) {
    RiverGameModel model;
    certify_current(model);
    // Needed to leave the valley before its boss is beaten, which the normal rules refuse.
    model.test_unlock_all_watersheds = true;
    ASSERT_TRUE(model.switch_watershed("forest_bend"));
    ChangeCounter changes(model);
    EXPECT_EQ(model.record_boss_defeated_in("valley_stream", 1200), 1200);
    EXPECT_EQ(model.coins, 1200);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(model.record_boss_defeated_in("valley_stream", 1200), 0) << "paid once";
    // The snow has no stored record to book the defeat in, so nothing is paid.
    EXPECT_EQ(model.record_boss_defeated_in("snow_source", 500), 0) << "never visited";
    EXPECT_EQ(model.coins, 1200);
    EXPECT_TRUE(model.watershed_boss_is_defeated("valley_stream"));
    EXPECT_FALSE(model.boss_defeated) << "the forest's own boss still stands";
    // With the switch off again, the forest can only be open because the valley's milestones and
    // the late defeat count from its stored record.
    model.test_unlock_all_watersheds = false;
    EXPECT_TRUE(model.watershed_is_unlocked("forest_bend"));
    // For the current watershed it is the plain booking.
    EXPECT_EQ(model.record_boss_defeated_in("forest_bend", 300), 300);
    EXPECT_TRUE(model.boss_defeated);
}

// Plays the chain by the regular rules, without the development switch, and checks at each stop
// that nothing further along is open yet.
TEST(WatershedUnlock, WalkingTheChainOpensOneWatershedAtATime) {
    RiverGameModel model;
    for (std::size_t i = 0; i + 1 < CHAIN.size(); ++i) {
        ASSERT_EQ(model.current_watershed_id, CHAIN[i]);
        for (std::size_t later = i + 1; later < CHAIN.size(); ++later) {
            EXPECT_FALSE(model.watershed_is_unlocked(CHAIN[later])) << CHAIN[later] << " before " << CHAIN[i];
        }
        certify_current(model);
        // A reward of 0 still marks the boss as beaten, so the chain advances without coins coming
        // into it.
        model.record_boss_defeated(0);
        EXPECT_TRUE(model.watershed_is_unlocked(CHAIN[i + 1]));
        // On the last pass i is 3, and CHAIN[i + 2] would be index 5 in a list of five.
        if (i + 2 < CHAIN.size()) {
            EXPECT_FALSE(model.watershed_is_unlocked(CHAIN[i + 2]));
        }
        ASSERT_TRUE(model.switch_watershed(CHAIN[i + 1]));
    }
    EXPECT_EQ(model.watershed_journey_status("valley_stream"), "已通关 · 可继续完善");
    EXPECT_EQ(model.watershed_journey_status("wetland_reach"), "经营中");
}

// The switch lifts the unlocking conditions, but an unknown id stays locked. Switching to the
// watershed the model is already in is refused as well.
TEST(WatershedUnlock, DevelopmentSwitchOpensOnlyRealWatersheds) {
    RiverGameModel model;
    model.test_unlock_all_watersheds = true;
    for (const std::string& id : CHAIN) EXPECT_TRUE(model.watershed_is_unlocked(id)) << id;
    EXPECT_FALSE(model.watershed_is_unlocked("nowhere"));
    EXPECT_FALSE(model.switch_watershed("nowhere"));
    EXPECT_FALSE(model.switch_watershed("valley_stream"));
    EXPECT_EQ(model.watershed_journey_status("nowhere"), "未解锁");
}

// Leaves the valley, changes the forest and returns. Both records must keep exactly what was
// theirs.
TEST(WatershedSwitch, NewWatershedStartsFreshAndTheOldOneComesBackExactly) {
    RiverGameModel model;
    model.coins = 5000;
    // The catch is recorded under its display name and later read back under the id "carp".
    model.record_catch(10, false, "鲤鱼", 2.0);
    model.inlet_level = 4;
    model.rod_owned = true;
    model.rod_count = 2;
    ASSERT_TRUE(model.purchase_net_at({650, 250}));
    model.ecology_value = 64.0;
    model.ecology_project_levels = {{"spawning_bed", 2}};
    model.ecology_projects = {"spawning_bed"};
    // Initialising the base type from the model copies just the per-watershed part, which is what
    // has to come back.
    const WatershedLocalState valley = model;
    const std::int64_t coins = model.coins;

    model.test_unlock_all_watersheds = true;
    ChangeCounter changes(model);
    ASSERT_TRUE(model.switch_watershed("forest_bend"));
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(model.coins, coins);
    EXPECT_EQ(model.fish_catch_count("carp"), 1);
    EXPECT_TRUE(model.is_fish_discovered("carp"));
    // A first visit starts from default values: the valley's nets, rod and projects do not come
    // along, while the coins and the carp do.
    EXPECT_EQ(static_cast<const WatershedLocalState&>(model), WatershedLocalState{});
    EXPECT_EQ(model.watershed_states.at("valley_stream"), valley);

    // A mark on the forest, to show that leaving it stores its current values too.
    model.inlet_level = 2;
    ASSERT_TRUE(model.switch_watershed("valley_stream"));
    EXPECT_EQ(static_cast<const WatershedLocalState&>(model), valley);
    EXPECT_EQ(model.watershed_states.at("forest_bend").inlet_level, 2);
    EXPECT_EQ(changes.count, 2);
}

// A stored record may hold values that play could not produce. They are corrected on entry, so
// code working on the current watershed can rely on the ranges.
TEST(WatershedSwitch, StoredStateIsClampedWhenRestored) {
    RiverGameModel model;
    model.test_unlock_all_watersheds = true;
    WatershedLocalState damaged;
    damaged.inlet_level = 9;
    damaged.hand_net_level = 0;
    damaged.net_positions = {{1, 1}, {2, 2}};
    // Three blockages for two nets: 140 is lowered to 100, -3 is raised to 0 and the surplus 50 is
    // dropped.
    damaged.net_blockages = {140.0, -3.0, 50.0};
    // One ice hole without a stock entry. The stock list must be filled to the same length, giving
    // a single 0.
    damaged.ice_hole_positions = {{3, 3}};
    damaged.ecology_value = 130.0;
    damaged.watershed_caught = -5;
    // An unknown event becomes "none", and its remaining time has to go with it, or a countdown
    // would run for no event.
    damaged.current_event = "volcano";
    damaged.event_remaining = 12.0;
    damaged.milestone_index = 40;
    model.watershed_states["snow_source"] = damaged;
    ASSERT_TRUE(model.switch_watershed("snow_source"));
    EXPECT_EQ(model.inlet_level, 6);
    EXPECT_EQ(model.hand_net_level, 1);
    // The record never sets this flag. It is worked out from the two net positions.
    EXPECT_TRUE(model.net_owned);
    EXPECT_EQ(model.net_blockages, (std::vector<double>{100.0, 0.0}));
    EXPECT_EQ(model.ice_hole_stocks, (std::vector<int>{0}));
    EXPECT_DOUBLE_EQ(model.ecology_value, 100.0);
    EXPECT_EQ(model.watershed_caught, 0);
    EXPECT_EQ(model.current_event, "none");
    EXPECT_DOUBLE_EQ(model.event_remaining, 0.0);
    EXPECT_EQ(model.milestone_index, RiverGameModel::watershed_milestone_count("snow_source"));
}

// The forest multiplies costs by 4 and fish values by 3, so 160 becomes 640 and a fish worth 4
// becomes 12. Zero stays zero and a negative cost becomes 0.
TEST(WatershedScaling, PricesValuesAndRewardsFollowTheChapter) {
    RiverGameModel model;
    model.current_watershed_id = "forest_bend";
    EXPECT_EQ(model.scaled_watershed_cost(160), 640);
    EXPECT_EQ(model.rod_purchase_cost(), 280);
    EXPECT_EQ(model.scaled_fish_value(4), 12);
    EXPECT_EQ(model.scaled_fish_value(0), 0);
    EXPECT_EQ(model.scaled_watershed_cost(-5), 0);
    EXPECT_EQ(model.scaled_watershed_cost(1), 4);
    // An id that is not known falls back to neutral factors, so prices stay as they are instead of
    // becoming zero.
    model.current_watershed_id = "nowhere";
    EXPECT_DOUBLE_EQ(model.watershed_cost_multiplier(), 1.0);
    EXPECT_EQ(model.scaled_watershed_cost(1), 1);
    EXPECT_EQ(model.watershed_water_tint(), "#ffffff");
    EXPECT_DOUBLE_EQ(model.watershed_width_multiplier(), 1.0);
    // Naming a watershed asks for that one, whatever the current one is.
    EXPECT_DOUBLE_EQ(model.watershed_reward_multiplier("stone_gorge"), 8.0);
}

// The forest rewards are three times the valley's: 70 becomes 210 and 900 becomes 2700. Tiers
// outside 1 to 4 are moved to the nearest valid tier, so 0 pays like 1 and 9 like 4.
TEST(WatershedScaling, DriftTreasuresByTier) {
    struct Row {
        const char* watershed;
        std::array<std::int64_t, 4> rewards;
    };
    const Row rows[] = {{"valley_stream", {70, 160, 380, 900}}, {"forest_bend", {210, 480, 1140, 2700}}};
    for (const Row& row : rows) {
        RiverGameModel model;
        model.current_watershed_id = row.watershed;
        for (int tier = 1; tier <= 4; ++tier) EXPECT_EQ(model.drift_treasure_reward(tier), row.rewards[tier - 1]);
        EXPECT_EQ(model.drift_treasure_reward(0), row.rewards[0]);
        EXPECT_EQ(model.drift_treasure_reward(9), row.rewards[3]);
        ChangeCounter changes(model);
        // Claiming pays the quoted reward, returns it and signals once; asking for the reward
        // changes nothing.
        EXPECT_EQ(model.claim_drift_treasure(2), row.rewards[1]);
        EXPECT_EQ(model.coins, row.rewards[1]);
        EXPECT_EQ(changes.count, 1);
    }
}

// The factors belong to the current watershed and are read with no projects built. The last row is
// neutral in everything but its tint.
TEST(WatershedScaling, RiverShapeOfEachChapter) {
    struct Row {
        const char* watershed;
        double width, fish_speed, debris_speed, debris_interval, blockage;
        const char* tint;
    };
    const Row rows[] = {
            {"valley_stream", 1.0, 1.0, 1.0, 1.0, 1.0, "#ffffff"},
            {"forest_bend", 1.18, 0.78, 0.84, 0.68, 1.25, "#a8cfbd"},
            {"snow_source", 0.96, 0.9, 0.78, 1.18, 0.92, "#b8dce8"},
            {"stone_gorge", 0.84, 1.34, 1.22, 0.88, 1.42, "#a9c3c8"},
            {"wetland_reach", 1.0, 1.0, 1.0, 1.0, 1.0, "#ff895b"},
    };
    for (const Row& row : rows) {
        RiverGameModel model;
        model.current_watershed_id = row.watershed;
        EXPECT_DOUBLE_EQ(model.watershed_width_multiplier(), row.width) << row.watershed;
        EXPECT_DOUBLE_EQ(model.watershed_fish_speed_multiplier(), row.fish_speed) << row.watershed;
        EXPECT_DOUBLE_EQ(model.watershed_debris_speed_multiplier(), row.debris_speed) << row.watershed;
        EXPECT_DOUBLE_EQ(model.watershed_debris_interval_multiplier(), row.debris_interval) << row.watershed;
        EXPECT_DOUBLE_EQ(model.watershed_blockage_multiplier(), row.blockage) << row.watershed;
        EXPECT_EQ(model.watershed_water_tint(), row.tint) << row.watershed;
    }
}

// Each anchor level takes 4 % off the fish speed: three levels give 1 - 0.12 = 0.88. At 20 levels
// the factor would be 0.2, but it stops at 0.76, so the current never becomes slack.
TEST(WatershedScaling, StoneAnchorsCalmTheGorgeDownToAFloor) {
    RiverGameModel model;
    model.current_watershed_id = "stone_gorge";
    model.ecology_project_levels = {{"stone_anchor", 3}};
    EXPECT_NEAR(model.watershed_fish_speed_multiplier(), 1.34 * 0.88, 1e-12);
    model.ecology_project_levels = {{"stone_anchor", 20}};
    EXPECT_NEAR(model.watershed_fish_speed_multiplier(), 1.34 * 0.76, 1e-12);
}

// A new valley has inlet level 1 of 6 and ecology 30 of 100. That scores 0.25 / 6 + 0.08 * 0.3,
// about 0.066. A watershed without a record scores 0 and is told to start one.
TEST(WatershedCompletion, FreshValleyScoresInletAndEcologyOnly) {
    RiverGameModel model;
    const WatershedCompletionBreakdown breakdown = model.watershed_completion_breakdown("valley_stream");
    EXPECT_NEAR(breakdown.completion, 0.25 / 6.0 + 0.08 * 0.3, 1e-12);
    EXPECT_EQ(breakdown.next_focus, "完成当前发展目标");
    const WatershedCompletionBreakdown unknown = model.watershed_completion_breakdown("forest_bend");
    EXPECT_DOUBLE_EQ(unknown.completion, 0.0);
    EXPECT_EQ(unknown.next_focus, "建立流域档案");
}

// The automation share is 0.3 * 0.4 + 0.35 * 0.45 = 0.2775. The 0.4 equals 3 of 6 nets times level
// 4 of 5, and the 0.45 equals 3 of 4 rods times level 3 of 5.
TEST(WatershedCompletion, WorkedValleyRecordAndItsBackgroundIncome) {
    RiverGameModel model;
    build_example_valley(model);
    const WatershedCompletionBreakdown breakdown = model.watershed_completion_breakdown("valley_stream");
    EXPECT_NEAR(breakdown.automation, 0.3 * 0.4 + 0.35 * 0.45, 1e-12);
    EXPECT_NEAR(breakdown.research, 5.0 / 9.0, 1e-12);
    EXPECT_NEAR(breakdown.completion, 0.6075, 5e-4);
    EXPECT_EQ(breakdown.next_focus, "增加自动捕鱼设备");

    model.record_boss_defeated(0);
    model.test_unlock_all_watersheds = true;
    // The valley has to be left first, because the total leaves out the watershed being played.
    ASSERT_TRUE(model.switch_watershed("forest_bend"));
    const double rate = model.watershed_background_income_rate("valley_stream");
    EXPECT_NEAR(rate, 4.0 * 3.5 * breakdown.completion, 1e-9);
    // The rate is per second: 4 * 3.5 * 0.6075 is about 8.5 coins, or about 510 per minute.
    EXPECT_NEAR(rate * 60.0, 510.3, 0.5);
    EXPECT_NEAR(model.total_background_income_rate(), rate, 1e-12);
}

TEST(WatershedCompletion, BlockedNetsLowerTheNetScore) {
    RiverGameModel model;
    model.net_positions = {{1, 1}, {2, 2}};
    model.net_blockages = {100.0, 100.0};
    // The best net level keeps that part of the score at its full value, so the blockage alone
    // lowers it. The result is 0.3 * (2 / 6) * 0.25 = 0.025.
    model.net_level = 5;
    // 200 points over 2 nets / 125 leaves 0.2, held at the 0.25 floor.
    EXPECT_NEAR(model.watershed_completion_breakdown("valley_stream").automation, 0.3 * (2.0 / 6.0) * 0.25, 1e-12);
}

// Ranks depend on discoveries first and kings second. With 8 of 9 fish, three kings do not help
// and the rank stays at the first step; with all nine, three kings lift the factor from 1.12 to
// 1.2 and nine kings to 1.35.
TEST(WatershedCollection, RatingsAndTheirIncomeFactors) {
    struct Row {
        std::size_t discovered;
        std::size_t kings;
        const char* rank;
        double multiplier;
        int percent;
    };
    const Row rows[] = {{0, 0, "未评级", 1.0, 0}, {3, 0, "初识", 1.05, 5}, {8, 3, "初识", 1.05, 5},
                        {9, 0, "熟悉", 1.12, 12}, {9, 3, "珍藏", 1.2, 20}, {9, 9, "完美", 1.35, 35}};
    for (const Row& row : rows) {
        RiverGameModel model;
        build_example_valley(model);
        discover(model, "valley_stream", row.discovered, row.kings);
        const WatershedCollectionProgress progress = model.watershed_collection_progress("valley_stream");
        EXPECT_EQ(progress.rank, row.rank) << row.discovered << "/" << row.kings;
        EXPECT_EQ(progress.discovered, static_cast<int>(row.discovered));
        EXPECT_EQ(progress.fish_kings, static_cast<int>(row.kings));
        EXPECT_EQ(progress.total, 9);
        EXPECT_DOUBLE_EQ(progress.income_multiplier, row.multiplier);
        EXPECT_EQ(progress.income_bonus_percent, row.percent);
        // The income without the collection bonus, taken from the same model so that the rating is
        // the only difference.
        const double plain = 4.0 * 3.5 * model.watershed_completion("valley_stream");
        EXPECT_NEAR(model.watershed_background_income_rate("valley_stream"), plain * row.multiplier, 1e-9);
    }
    RiverGameModel model;
    EXPECT_EQ(model.watershed_collection_progress("nowhere").rank, "未开放");
    EXPECT_EQ(model.watershed_collection_progress("wetland_reach").total, 6);
}

// The well-equipped valley is the current watershed here, and the total counts only the others.
// Even 600 seconds bring no coins and no signal.
TEST(BackgroundIncome, NothingWithoutAnotherVisitedWatershed) {
    RiverGameModel model;
    build_example_valley(model);
    EXPECT_DOUBLE_EQ(model.total_background_income_rate(), 0.0);
    ChangeCounter changes(model);
    EXPECT_EQ(model.advance_background_income(600.0), 0);
    EXPECT_EQ(model.coins, 0);
    EXPECT_EQ(changes.count, 0);
}

// Coins are whole numbers, so the unpaid fraction is kept in background_income_remainder. Dropping
// it would lose all income whenever a tick is worth less than one coin.
TEST(BackgroundIncome, FractionsCarryOverBetweenTicks) {
    RiverGameModel model;
    model.test_unlock_all_watersheds = true;
    // Gives the valley some equipment before it is left; a watershed without any earns nothing.
    model.auto_hand_net_level = 1;
    ASSERT_TRUE(model.switch_watershed("forest_bend"));
    const double rate = model.total_background_income_rate();
    // Must stop the test on failure, because the next step divides by the rate.
    ASSERT_GT(rate, 0.0);
    // A tick of this length accrues 0.3 coins.
    const double tick = 0.3 / rate;
    ChangeCounter changes(model);
    EXPECT_EQ(model.advance_background_income(tick), 0);
    EXPECT_EQ(model.advance_background_income(tick), 0);
    EXPECT_EQ(model.advance_background_income(tick), 0);
    EXPECT_NEAR(model.background_income_remainder, 0.9, 1e-9);
    EXPECT_EQ(changes.count, 0);
    // The fourth tick brings the sum to 1.2: one coin is paid, 0.2 is kept, and only now is a
    // signal sent.
    EXPECT_EQ(model.advance_background_income(tick), 1);
    EXPECT_NEAR(model.background_income_remainder, 0.2, 1e-9);
    EXPECT_EQ(model.coins, 1);
    EXPECT_EQ(model.total_background_income, 1);
    EXPECT_EQ(changes.count, 1);
    // No time, or negative time, must neither pay nor take back coins.
    EXPECT_EQ(model.advance_background_income(0.0), 0);
    EXPECT_EQ(model.advance_background_income(-4.0), 0);
}

// Income needs an unlocked watershed and some equipment there. The same stored rod earns nothing
// while the gorge is locked and something once it is open.
TEST(BackgroundIncome, LockedOrIdleWatershedsEarnNothing) {
    RiverGameModel model;
    WatershedLocalState stored;
    stored.rod_owned = true;
    model.watershed_states["stone_gorge"] = stored;
    EXPECT_DOUBLE_EQ(model.watershed_background_income_rate("stone_gorge"), 0.0);
    model.test_unlock_all_watersheds = true;
    EXPECT_GT(model.watershed_background_income_rate("stone_gorge"), 0.0);
    // A default record still scores for inlet and ecology, so this checks that completion alone
    // does not earn.
    model.watershed_states["stone_gorge"] = WatershedLocalState{};
    EXPECT_DOUBLE_EQ(model.watershed_background_income_rate("stone_gorge"), 0.0);
    EXPECT_DOUBLE_EQ(model.watershed_background_income_rate("nowhere"), 0.0);
}

// An empty id is the current watershed in every campaign query; in the snow the id itself picks the ice
// score and the ice facility factor, so answering for "no watershed" there would be visibly wrong.
TEST(WatershedQueries, EmptyIdAnswersForTheCurrentWatershed) {
    RiverGameModel model;
    model.test_unlock_all_watersheds = true;
    model.auto_hand_net_level = 1;
    ASSERT_TRUE(model.switch_watershed("snow_source"));
    // Set after the switch, so these values belong to the snow and not to the valley.
    model.inlet_level = 4;
    model.ice_hole_positions = {{500, 300}, {650, 320}};
    // One stock per hole, in the same order as the positions.
    model.ice_hole_stocks = {0, 0};
    model.milestone_index = 2;
    discover(model, "snow_source", 3, 0);

    const WatershedCompletionBreakdown named = model.watershed_completion_breakdown("snow_source");
    const WatershedCompletionBreakdown empty = model.watershed_completion_breakdown("");
    // Makes sure the score is not zero; otherwise two wrong answers of 0 would match.
    EXPECT_GT(named.automation, 0.0);
    EXPECT_DOUBLE_EQ(empty.automation, named.automation);
    EXPECT_DOUBLE_EQ(empty.completion, named.completion);
    EXPECT_EQ(empty.next_focus, named.next_focus);
    EXPECT_DOUBLE_EQ(model.watershed_completion(""), model.watershed_completion("snow_source"));

    // Three of the seven snow fish are discovered, which is enough for the first rank and its
    // factor of 1.05.
    EXPECT_EQ(model.watershed_collection_progress("").rank, "初识");
    EXPECT_EQ(model.watershed_collection_progress("").total, 7);
    EXPECT_DOUBLE_EQ(model.watershed_collection_income_multiplier(""), 1.05);
    EXPECT_GT(model.watershed_background_income_rate(""), 0.0);
    EXPECT_DOUBLE_EQ(model.watershed_background_income_rate(""), model.watershed_background_income_rate("snow_source"));

    EXPECT_TRUE(model.watershed_is_unlocked(""));
    EXPECT_EQ(model.watershed_milestone_index(""), 2);
    EXPECT_EQ(model.watershed_journey_status(""), "经营中");
    // Set on the current record alone, so the answers for the empty id must read the live fields
    // and not a stored copy.
    model.boss_defeated = true;
    EXPECT_TRUE(model.watershed_boss_is_defeated(""));
    EXPECT_EQ(model.watershed_journey_status(""), "已通关 · 可继续完善");
}
