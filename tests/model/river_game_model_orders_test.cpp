/*
 * Checks the endless chain of fishing orders. One index counts the orders of a watershed: its
 * remainder by 5 picks the order and its quotient by 5 is the pass, which raises target and
 * reward. Catches add to the progress when their source or rarity suits the order, the progress
 * stops at the target, and only a claim pays and moves on to the next index.
 */
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FishingOrders, ANewModelStartsWithTheFirstSupplyOrder) {
    const RiverGameModel model;
    EXPECT_EQ(model.current_fishing_order().name, "河鲜供应");
    EXPECT_EQ(model.current_fishing_order().kind, "total");
    EXPECT_EQ(model.fishing_order_target(), 25);
    EXPECT_EQ(model.fishing_order_reward(), 120);
    EXPECT_EQ(model.fishing_order_progress_text(), "0/25");
    EXPECT_EQ(model.fishing_order_requirement_text(), "捕获任意鱼");
    EXPECT_FALSE(model.fishing_order_is_complete());
}

// Index 13 shows the split: 13 % 5 = 3 picks the rare order, and 13 / 5 = 2 makes it the third
// pass.
TEST(FishingOrders, TheChainRepeatsItsFiveOrders) {
    struct Case {
        int index;
        std::string_view kind;
        std::string_view name;
        std::string_view requirement;
    };
    const Case cases[] = {
            {0, "total", "河鲜供应", "捕获任意鱼"},          {1, "hand_net", "鲜鱼急单", "用手抄网捕获"},
            {2, "automation", "设备联运", "用自动设备捕获"}, {3, "rare", "金鳞收购", "捕获金鳞鱼"},
            {4, "total", "大宗河鲜", "捕获任意鱼"},          {5, "total", "河鲜供应", "捕获任意鱼"},
            {9, "total", "大宗河鲜", "捕获任意鱼"},          {13, "rare", "金鳞收购", "捕获金鳞鱼"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        RiverGameModel model;
        model.fishing_order_index = c.index;
        EXPECT_EQ(model.current_fishing_order().kind, c.kind);
        EXPECT_EQ(model.current_fishing_order().name, c.name);
        EXPECT_EQ(model.fishing_order_requirement_text(), c.requirement);
        EXPECT_EQ(model.fishing_order_cycle(), c.index / 5);
    }
}

TEST(FishingOrders, CompleteOrderWaitsForItsClaimThenTheNextBegins) {
    RiverGameModel model;
    // One catch more than the 25 needed. The extra one is neither counted nor saved up for the
    // next order.
    for (int i = 0; i < 26; ++i) model.record_catch(2, false);
    EXPECT_EQ(model.fishing_order_progress, 25);
    EXPECT_TRUE(model.fishing_order_is_complete());
    EXPECT_EQ(model.fishing_order_progress_text(), "25/25");

    // Taken after the catches, which pay coins of their own, so the difference is the order's
    // reward alone.
    const std::int64_t coins = model.coins;
    ChangeCounter changes(model);
    EXPECT_EQ(model.claim_fishing_order(), 120);
    EXPECT_EQ(model.coins, coins + 120);
    EXPECT_EQ(model.fishing_order_index, 1);
    EXPECT_EQ(model.fishing_order_progress, 0);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(model.current_fishing_order().name, "鲜鱼急单");
    EXPECT_EQ(model.fishing_order_requirement_text(), "用手抄网捕获");

    // The new order stands at 0, so a second claim is refused without a payment or a change
    // report.
    EXPECT_EQ(model.claim_fishing_order(), 0);
    EXPECT_EQ(model.coins, coins + 120);
    EXPECT_EQ(changes.count, 1);
}

// The total order takes catches from any source, and the rare order looks at rarity alone. The
// automation order takes net, rod and ice but not the hand net, even for a rare fish.
TEST(FishingOrders, EachKindCountsOnlyItsOwnCatches) {
    struct Case {
        int index;
        const char* source;
        bool rare;
        std::int64_t progress;
    };
    const Case cases[] = {
            {0, "hand_net", false, 1}, {0, "ice", false, 1}, {1, "net", false, 0}, {1, "hand_net", false, 1},
            {2, "net", false, 1},      {2, "rod", false, 1}, {2, "ice", false, 1}, {2, "hand_net", true, 0},
            {3, "hand_net", false, 0}, {3, "rod", true, 1},  {3, "ice", true, 1},  {4, "rod", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.source);
        RiverGameModel model;
        model.fishing_order_index = c.index;
        // Called directly, so the matching of source and kind is tested without the equipment or
        // the payment of a real catch.
        model._advance_fishing_order(c.source, c.rare);
        EXPECT_EQ(model.fishing_order_progress, c.progress);
    }
}

// The same matching through the public catch records. Under the automation order four catches give
// a progress of 3, because the hand-net catch does not count.
TEST(FishingOrders, CatchRecordsFeedTheOrderBySource) {
    RiverGameModel model;
    model.fishing_order_index = 2;
    model.net_positions.push_back({700, 300});
    model.net_owned = true;
    model.rod_owned = true;
    model.record_catch(5, false);
    model.record_net_catch(5, false);
    model.record_rod_catch(5, false);
    model.record_ice_catch(5, false);
    EXPECT_EQ(model.fishing_order_progress, 3);
    EXPECT_EQ(model.fishing_order_requirement_text(), "用自动设备捕获");
    model.fishing_order_index = 3;
    EXPECT_EQ(model.fishing_order_requirement_text(), "捕获金鳞鱼");
}

TEST(FishingOrders, PassesGrowTargetsAndRewardsRoundingHalvesUp) {
    struct Case {
        int index;
        std::int64_t target;
        std::int64_t reward;
    };
    const Case cases[] = {
            {0, 25, 120},
            {1, 12, 150},
            {2, 45, 240},
            {3, 3, 300},
            {4, 100, 450},
            {5, 34, 150},
            {6, 16, 188},
            {7, 61, 300},
            {8, 4, 375},
            {9, 135, 563},
            {10, 43, 180},
            {11, 20, 225},
            {12, 77, 360},
            {13, 5, 450},
            {14, 170, 675},
            // 25 × 3.1 = 77.5 exactly; a double product lands a hair below and would give 77.
            {30, 78, 300},
            {32, 140, 600},
            {34, 310, 1125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        RiverGameModel model;
        model.fishing_order_index = c.index;
        EXPECT_EQ(model.fishing_order_target(), c.target);
        EXPECT_EQ(model.fishing_order_reward(), c.reward);
    }
}

TEST(FishingOrders, RewardFollowsTheWatershedAndEachKeepsItsOwnChain) {
    RiverGameModel model;
    model.current_watershed_id = "forest_bend";
    EXPECT_EQ(model.fishing_order_reward(), 360);
    model.current_watershed_id = "wetland_reach";
    model.fishing_order_index = 9;
    // The watershed's factor is applied before rounding: 450 × 1.25 × 16 = 9000 exactly. Rounding
    // 562.5 to 563 first would give 9008.
    EXPECT_EQ(model.fishing_order_reward(), 9000);

    RiverGameModel campaign;
    campaign.fishing_order_index = 3;
    campaign.fishing_order_progress = 2;
    // Finishing the valley's chain and beating its boss lets the real switch succeed, which is
    // what stores and restores the orders.
    campaign.milestone_index = RiverGameModel::watershed_milestone_count("valley_stream");
    campaign.boss_defeated = true;
    ASSERT_TRUE(campaign.switch_watershed("forest_bend"));
    EXPECT_EQ(campaign.fishing_order_index, 0);
    EXPECT_EQ(campaign.current_fishing_order().name, "河鲜供应");
    // Going back must restore both the index and the partial progress, not start the valley's
    // chain again.
    ASSERT_TRUE(campaign.switch_watershed("valley_stream"));
    EXPECT_EQ(campaign.fishing_order_index, 3);
    EXPECT_EQ(campaign.fishing_order_progress, 2);
}

} // namespace
