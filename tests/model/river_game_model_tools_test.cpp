/*
 * These tests pin the prices, caps, refusals, catch odds and blockage rules of the tools in
 * RiverGameModel. Most of them write the public fields directly to reach a state, call one model
 * method and compare the result with a table of expected values. Where signalling matters, a
 * ChangeCounter attached to the model counts change signals, so it has to be created after the
 * setup steps that signal themselves. Successful actions are expected to signal once, while
 * refused ones must leave coins, local state and the counter alone.
 */
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using PriceFn = std::function<std::int64_t(const RiverGameModel&)>;
using ActionFn = std::function<bool(RiverGameModel&)>;

// One tool's full price ladder: how to ask for the price, how to buy, and what each successive
// purchase costs in the valley. The getter and the action are stored as callables so that a single
// loop can drive every tool.
struct PriceSequence {
    const char* label;
    PriceFn price;
    ActionFn buy;
    // In buying order, one entry per purchase until the cap. The length therefore also states how
    // many purchases must succeed.
    std::vector<std::int64_t> prices;
    // Brings a new model to the point where the tool is on sale. The default does nothing, for
    // tools that need no earlier purchase.
    std::function<void(RiverGameModel&)> prepare = [](RiverGameModel&) {};
};

// The number of prices follows from the start level and the cap. The hand net goes from level 1 to
// 5 and has four prices, the automatic hand net goes from 0 to 5 and has five, and the rod count
// goes from 1 to 4 and has three. A changed cap needs a changed list here.
std::vector<PriceSequence> sequences() {
    return {
            {"hand net", &RiverGameModel::hand_net_upgrade_cost, &RiverGameModel::upgrade_hand_net, {55, 91, 150, 247}},
            {"hand net size",
             &RiverGameModel::hand_net_size_upgrade_cost,
             &RiverGameModel::upgrade_hand_net_size,
             {45, 74, 123, 202}},
            {"auto hand net",
             &RiverGameModel::auto_hand_net_upgrade_cost,
             &RiverGameModel::upgrade_auto_hand_net,
             {220, 348, 549, 868, 1371}},
            {"fish-king lure",
             &RiverGameModel::fish_king_lure_upgrade_cost,
             &RiverGameModel::upgrade_fish_king_lure,
             {900, 1800, 3600, 7200, 14400}},
            {"net",
             &RiverGameModel::net_purchase_cost,
             [](RiverGameModel& m) { return m.purchase_net(); },
             {130, 221, 376, 639, 1086, 1846}},
            {"net level",
             &RiverGameModel::net_upgrade_cost,
             &RiverGameModel::upgrade_net,
             {120, 198, 327, 539},
             [](RiverGameModel& m) {
                 // Upgrading is refused without a net. Pushing a position supplies one without
                 // spending coins or going through the purchase.
                 m.net_positions.push_back({700, 300});
             }},
            {"maintenance",
             &RiverGameModel::net_maintenance_purchase_cost,
             &RiverGameModel::purchase_net_maintenance,
             {400},
             [](RiverGameModel& m) {
                 // Hiring maintenance also needs a net to look after, so one is placed directly.
                 m.net_positions.push_back({700, 300});
             }},
            {"maintenance level",
             &RiverGameModel::net_maintenance_upgrade_cost,
             &RiverGameModel::upgrade_net_maintenance,
             {240, 408, 694, 1179},
             [](RiverGameModel& m) { m.manager_hired = true; }},
            {"rod", &RiverGameModel::rod_purchase_cost, &RiverGameModel::purchase_rod, {70}},
            {"rod count",
             &RiverGameModel::rod_count_upgrade_cost,
             &RiverGameModel::upgrade_rod_count,
             {70, 116, 191},
             [](RiverGameModel& m) { m.rod_owned = true; }},
            {"rod speed",
             &RiverGameModel::rod_speed_upgrade_cost,
             &RiverGameModel::upgrade_rod_speed,
             {75, 124, 204, 337},
             [](RiverGameModel& m) { m.rod_owned = true; }},
            {"rod quality",
             &RiverGameModel::rod_quality_upgrade_cost,
             &RiverGameModel::upgrade_rod_quality,
             {85, 140, 231, 382},
             [](RiverGameModel& m) { m.rod_owned = true; }},
    };
}

// A watershed id with the factor by which it multiplies the valley prices.
struct Multiplied {
    const char* watershed;
    std::int64_t multiplier;
};

} // namespace

// Walks each ladder in three watersheds and checks quote, payment and signal together at each
// step. The quote is read before buying, because a purchase moves the price on to the next entry.
TEST(ToolPrices, EachStepCostsItsTabledPriceUntilTheCap) {
    // The tables are the valley's prices; every other chapter multiplies them exactly (whole multipliers).
    const Multiplied watersheds[] = {{"valley_stream", 1}, {"forest_bend", 4}, {"stone_gorge", 45}};
    for (const Multiplied& where : watersheds) {
        for (const PriceSequence& seq : sequences()) {
            RiverGameModel model;
            model.current_watershed_id = where.watershed;
            seq.prepare(model);
            // Attached after prepare, so the count covers purchases alone and can be compared with
            // step + 1.
            ChangeCounter changes(model);
            for (std::size_t step = 0; step < seq.prices.size(); ++step) {
                const std::int64_t expected = seq.prices[step] * where.multiplier;
                ASSERT_EQ(seq.price(model), expected) << seq.label << " step " << step << " in " << where.watershed;
                // The 3 spare coins show that exactly the quoted price is taken. For the first
                // hand net step in the forest the quote is 55 * 4 = 220, the purse is 223, and 3
                // must be left.
                model.coins = expected + 3;
                ASSERT_TRUE(seq.buy(model)) << seq.label << " step " << step;
                EXPECT_EQ(model.coins, 3) << seq.label << " step " << step;
                EXPECT_EQ(changes.count, static_cast<int>(step) + 1) << seq.label;
            }
            // With this much money a refusal can only come from the cap. A price of 0 means there
            // is nothing more to buy, not that the next step is free.
            model.coins = 1'000'000'000;
            EXPECT_EQ(seq.price(model), 0) << seq.label << " at its cap";
            EXPECT_FALSE(seq.buy(model)) << seq.label << " at its cap";
            EXPECT_EQ(changes.count, static_cast<int>(seq.prices.size())) << seq.label;
        }
    }
}

// Buys until the model refuses, so the loops end at the caps. The whole run costs 543 + 4298 + 447
// = 5288 coins, far below the million provided, so money never stops a loop early.
TEST(ToolPrices, SteppedLevelsLandOnTheirCaps) {
    RiverGameModel model;
    model.coins = 1'000'000;
    while (model.upgrade_hand_net()) {}
    while (model.purchase_net()) {}
    // The rod must be bought before its count can grow. The first pass succeeds on purchase_rod;
    // later passes are refused there and fall through to upgrade_rod_count, which takes the count
    // from 1 to 4.
    while (model.purchase_rod() || model.upgrade_rod_count()) {}
    EXPECT_EQ(model.hand_net_level, 5);
    EXPECT_EQ(model.net_count(), 6);
    // The blockage list must stay parallel to the nets, with one entry per net.
    EXPECT_EQ(model.net_blockages.size(), 6u);
    EXPECT_TRUE(model.net_owned);
    EXPECT_EQ(model.rod_count, 4);
}

// A state in which an action must be refused. Each case should break a single precondition,
// otherwise the test can't tell which rule refused.
struct Refusal {
    const char* label;
    std::function<void(RiverGameModel&)> prepare;
    ActionFn action;
};

// Covers the refusal reasons: too few coins, a level at its cap, a missing prerequisite, a second
// purchase, and a tool the watershed does not offer.
TEST(ToolPurchases, RefusalsChangeNothingAndStaySilent) {
    const Refusal cases[] = {
            {"hand net short of coins", [](RiverGameModel& m) { m.coins = 54; }, &RiverGameModel::upgrade_hand_net},
            {"hand net at cap", [](RiverGameModel& m) { m.hand_net_level = 5; }, &RiverGameModel::upgrade_hand_net},
            {"size at cap", [](RiverGameModel& m) { m.hand_net_size_level = 5; },
             &RiverGameModel::upgrade_hand_net_size},
            {"auto caster at cap", [](RiverGameModel& m) { m.auto_hand_net_level = 5; },
             &RiverGameModel::upgrade_auto_hand_net},
            {"lure at cap", [](RiverGameModel& m) { m.fish_king_lure_level = 5; },
             &RiverGameModel::upgrade_fish_king_lure},
            {"net short of coins", [](RiverGameModel& m) { m.coins = 129; },
             [](RiverGameModel& m) {
                 return m.purchase_net_at({10, 10});
             }},
            {"net upgrade without net", [](RiverGameModel&) {}, &RiverGameModel::upgrade_net},
            {"maintenance without net", [](RiverGameModel&) {}, &RiverGameModel::purchase_net_maintenance},
            {"maintenance twice",
             [](RiverGameModel& m) {
                 // A net is placed as well, so the refusal comes from the crew being hired already
                 // and not from the lack of a net.
                 m.manager_hired = true;
                 m.net_positions.push_back({1, 1});
             },
             &RiverGameModel::purchase_net_maintenance},
            {"maintenance upgrade unhired", [](RiverGameModel&) {}, &RiverGameModel::upgrade_net_maintenance},
            {"rod in the snow", [](RiverGameModel& m) { m.current_watershed_id = "snow_source"; },
             &RiverGameModel::purchase_rod},
            {"rod twice", [](RiverGameModel& m) { m.rod_owned = true; }, &RiverGameModel::purchase_rod},
            {"rod count without rod", [](RiverGameModel&) {}, &RiverGameModel::upgrade_rod_count},
            {"rod speed without rod", [](RiverGameModel&) {}, &RiverGameModel::upgrade_rod_speed},
            {"rod quality at cap",
             [](RiverGameModel& m) {
                 m.rod_owned = true;
                 m.rod_quality_level = 5;
             },
             &RiverGameModel::upgrade_rod_quality},
    };
    for (const Refusal& c : cases) {
        RiverGameModel model;
        // Plenty of coins by default, so that only the cases which lower them, such as 54 against
        // a price of 55, are refused for money.
        model.coins = 1'000'000;
        c.prepare(model);
        // Taken after prepare, since the comparison is about what the action does and not about
        // the setup.
        const RiverGameModel before = model;
        ChangeCounter changes(model);
        EXPECT_FALSE(c.action(model)) << c.label;
        EXPECT_EQ(model.coins, before.coins) << c.label;
        // The cast to the base compares the whole per-watershed state at once. Coins are not part
        // of that state, which is why they have their own check.
        EXPECT_EQ(static_cast<const WatershedLocalState&>(model), static_cast<const WatershedLocalState&>(before))
                << c.label;
        EXPECT_EQ(changes.count, 0) << c.label;
    }
}

// A rod price of 0 here means the rod is not sold in this watershed. The other prices still scale:
// the first hand net step costs 55 * 14 = 770.
TEST(ToolPurchases, SnowSourcePricesNoRodAtAll) {
    RiverGameModel model;
    model.current_watershed_id = "snow_source";
    EXPECT_EQ(model.rod_purchase_cost(), 0);
    EXPECT_EQ(model.hand_net_upgrade_cost(), 55 * 14);
}

// The base chance is 0.55 at level 1 and grows by 0.1 per level, and a higher fish tier lowers it.
// Level 1 against tier 5 gives 0.55 * 0.1 = 0.055, while level 5 keeps its full 0.95 there. Tier 9
// gives the same answer as tier 5, and a matching event can raise the result.
TEST(HandNet, CaptureChanceByLevelTierAndEvent) {
    struct Row {
        int level;
        int tier;
        const char* event;
        double chance;
    };
    const Row rows[] = {
            {1, 1, "none", 0.55},
            {1, 5, "none", 0.055},
            {1, 2, "none", 0.55 * 0.72},
            {3, 1, "none", 0.75},
            {5, 5, "none", 0.95},
            {5, 5, "valley_shallow_school", 0.98},
            {2, 2, "gorge_eddy", 0.65 * 1.15},
            {1, 9, "none", 0.055},
    };
    for (const Row& row : rows) {
        RiverGameModel model;
        model.hand_net_level = row.level;
        model.current_event = row.event;
        EXPECT_NEAR(model.hand_net_capture_chance(row.tier), row.chance, 1e-12)
                << row.level << "/" << row.tier << " " << row.event;
        // The size level widens the net and must not leak into the chance, so the same value is
        // expected again at the largest size.
        model.hand_net_size_level = 5;
        EXPECT_NEAR(model.hand_net_capture_chance(row.tier), row.chance, 1e-12) << "size leaves chance";
    }
}

// The radius starts at 30 and grows by 8 per size level, so level 4 gives 30 + 3 * 8 = 54.
TEST(HandNet, RadiusAndAutomaticIntervals) {
    RiverGameModel model;
    const double radii[] = {30, 38, 46, 54, 62};
    for (int level = 1; level <= 5; ++level) {
        model.hand_net_size_level = level;
        EXPECT_DOUBLE_EQ(model.hand_net_radius(), radii[level - 1]);
    }
    // A new model has automatic level 0, meaning no automatic caster. Its interval of 0 says
    // "none", not "cast without pause", so code that uses the interval has to tell the two apart.
    EXPECT_DOUBLE_EQ(model.auto_hand_net_interval(), 0.0);
    const double intervals[] = {7.0, 5.2, 4.0, 3.0, 2.0};
    for (int level = 1; level <= 5; ++level) {
        model.auto_hand_net_level = level;
        EXPECT_DOUBLE_EQ(model.auto_hand_net_interval(), intervals[level - 1]);
    }
}

// Training adds to a base of 18 and the chapter multiplies the sum. One hand level adds 5, giving
// 23; one size level and one automatic level together add 10, giving 28. An unknown watershed id
// counts with factor 1.
TEST(HandNet, BossDamageGrowsWithTrainingAndChapter) {
    struct Row {
        const char* watershed;
        int hand, size, automatic;
        double damage;
    };
    const Row rows[] = {
            {"valley_stream", 1, 1, 0, 18.0},      {"valley_stream", 2, 1, 0, 23.0},  {"valley_stream", 1, 2, 1, 28.0},
            {"forest_bend", 1, 1, 0, 18.0 * 1.65}, {"wetland_reach", 5, 5, 5, 298.8}, {"nowhere", 1, 1, 0, 18.0},
    };
    for (const Row& row : rows) {
        RiverGameModel model;
        model.current_watershed_id = row.watershed;
        model.hand_net_level = row.hand;
        model.hand_net_size_level = row.size;
        model.auto_hand_net_level = row.automatic;
        EXPECT_NEAR(model.hand_net_boss_damage(), row.damage, 1e-9) << row.watershed;
    }
}

// The chance is 0.42 at level 1 plus 0.08 per further level. A roll equal to the chance fails, so
// at level 1 a roll of 0.42 is a miss, and a roll below zero counts as a hit.
TEST(HandNet, DebrisRollsAreStrictlyBelowTheirChance) {
    RiverGameModel model;
    const double chances[] = {0.42, 0.50, 0.58, 0.66, 0.74};
    for (int level = 1; level <= 5; ++level) {
        model.hand_net_level = level;
        EXPECT_NEAR(model.hand_net_debris_capture_chance(), chances[level - 1], 1e-12);
    }
    model.hand_net_level = 1;
    EXPECT_TRUE(model.hand_net_debris_capture_succeeds(0.0));
    EXPECT_TRUE(model.hand_net_debris_capture_succeeds(-2.0));
    EXPECT_FALSE(model.hand_net_debris_capture_succeeds(0.42));
    EXPECT_FALSE(model.hand_net_debris_capture_succeeds(1.0));
    EXPECT_TRUE(model.hand_net_debris_ecology_succeeds(0.0));
    // The ecology roll has its own limit, which does not come from the hand net level: 0.35
    // already fails without an event. During the branch drift the limit is higher, above 0.6 but
    // not above 0.65.
    EXPECT_FALSE(model.hand_net_debris_ecology_succeeds(0.35));
    EXPECT_FALSE(model.hand_net_debris_ecology_succeeds(1.0));
    model.current_event = "forest_branch_drift";
    EXPECT_TRUE(model.hand_net_debris_ecology_succeeds(0.6));
    EXPECT_FALSE(model.hand_net_debris_ecology_succeeds(0.65));
}

// The argument says whether the catch helps the ecology, and the return value is the number of
// whole points gained. Trash is counted and a signal sent even when the ecology stays as it was.
TEST(HandNet, DebrisCatchCountsTrashAndMayRaiseEcology) {
    RiverGameModel model;
    ChangeCounter changes(model);
    EXPECT_EQ(model.record_hand_net_debris_catch(false), 0);
    EXPECT_EQ(model.trash_cleared, 1);
    EXPECT_DOUBLE_EQ(model.ecology_value, 30.0);
    EXPECT_EQ(model.record_hand_net_debris_catch(true), 1);
    EXPECT_DOUBLE_EQ(model.ecology_value, 31.0);
    // Only half a point fits below the limit of 100. The value is filled up to 100, but the gain
    // is reported as 0 because no whole point was added.
    model.ecology_value = 99.5;
    EXPECT_EQ(model.record_hand_net_debris_catch(true), 0);
    EXPECT_DOUBLE_EQ(model.ecology_value, 100.0);
    EXPECT_EQ(changes.count, 3);
}

// A fractional ecology (a loaded save) must still report a full point: 30.4 + 1 - 30.4 is below 1 in doubles.
TEST(HandNet, EcologyGainIsCountedInWholePointsFromAnyStartingValue) {
    // At 99.0 a full point still fits and 1 is reported; at 99.3 only 0.7 fits and the answer is
    // 0. The hand net and the cleared net must agree on every row.
    const std::pair<double, int> rows[] = {{0.4, 1}, {7.7, 1}, {30.4, 1}, {98.7, 1}, {99.0, 1}, {99.3, 0}, {100.0, 0}};
    for (auto [ecology, gained] : rows) {
        RiverGameModel by_hand;
        by_hand.ecology_value = ecology;
        EXPECT_EQ(by_hand.record_hand_net_debris_catch(true), gained) << ecology;

        RiverGameModel by_net;
        by_net.coins = 1000;
        ASSERT_TRUE(by_net.purchase_net());
        // Clearing a net without blockage gains nothing, so some is added first. The ecology is
        // set afterwards, right before the call under test.
        by_net.add_net_blockage(0, 40.0);
        by_net.ecology_value = ecology;
        EXPECT_EQ(by_net.clear_net_blockage(0), gained) << ecology;
    }
}

// The general capture chance rises by 0.08 per level up to 0.52 and then jumps to 1.0 at level 5.
// The blockage factor falls by 0.2 per level and stops at 0.6 from level 3. The tier 5 chance
// comes from its own table and is not multiplied by the general chance: level 1 gives 0.1, not
// 0.028.
TEST(Nets, CaptureAndBlockageFactorsByLevel) {
    struct Row {
        int level;
        double capture;
        double blockage_factor;
        double tier5;
    };
    const Row rows[] = {
            {1, 0.28, 1.0, 0.1}, {2, 0.36, 0.8, 0.25}, {3, 0.44, 0.6, 0.45}, {4, 0.52, 0.6, 0.72}, {5, 1.0, 0.6, 1.0}};
    for (const Row& row : rows) {
        RiverGameModel model;
        model.net_level = row.level;
        EXPECT_NEAR(model.net_capture_chance(), row.capture, 1e-12) << row.level;
        EXPECT_NEAR(model.net_blockage_multiplier(), row.blockage_factor, 1e-12) << row.level;
        EXPECT_DOUBLE_EQ(model.net_fish_capture_chance(5), row.tier5) << row.level;
    }
}

// Starts each test with two nets, ids 0 and 1, bought through the model so that the blockage list
// is filled too. They cost 130 + 221 = 351, and the 649 coins left cover the third net at 376 that
// some tests buy.
class NetBlockage : public ::testing::Test {
protected:
    RiverGameModel model;
    void SetUp() override {
        model.coins = 1000;
        ASSERT_TRUE(model.purchase_net_at({600, 200}));
        ASSERT_TRUE(model.purchase_net_at({800, 400}));
    }
};

// One manual clearing removes up to 50 points of blockage, adds 2 to the trash count and 1 to the
// ecology. Net 0 goes from 80 to 30 to 0, and net 1 must keep its 30 throughout.
TEST_F(NetBlockage, EfficiencyBandsAndManualClearing) {
    model.add_net_blockage(0, 80.0);
    model.add_net_blockage(1, 30.0);
    EXPECT_DOUBLE_EQ(model.net_efficiency(0), 0.3);
    EXPECT_DOUBLE_EQ(model.net_efficiency(1), 1.0);
    EXPECT_DOUBLE_EQ(model.highest_net_blockage(), 80.0);

    // Created after the two additions above, because adding blockage signals as well.
    ChangeCounter changes(model);
    EXPECT_EQ(model.clear_net_blockage(0), 1);
    EXPECT_DOUBLE_EQ(model.net_blockage_at(0), 30.0);
    EXPECT_DOUBLE_EQ(model.ecology_value, 31.0);
    EXPECT_EQ(model.trash_cleared, 2);
    EXPECT_EQ(model.clear_net_blockage(0), 1);
    EXPECT_DOUBLE_EQ(model.net_blockage_at(0), 0.0);
    EXPECT_EQ(model.trash_cleared, 4);
    EXPECT_DOUBLE_EQ(model.net_blockage_at(1), 30.0);
    // Nothing is left to clear, so the call returns 0 and sends no signal; the count stays at 2.
    EXPECT_EQ(model.clear_net_blockage(0), 0);
    EXPECT_EQ(changes.count, 2);
}

TEST_F(NetBlockage, EfficiencyThresholds) {
    const std::pair<double, double> rows[] = {{0, 1.0}, {49.9, 1.0}, {50, 0.7}, {79.9, 0.7}, {80, 0.3}, {100, 0.0}};
    for (auto [blockage, efficiency] : rows) {
        model.net_blockages[0] = blockage;
        EXPECT_DOUBLE_EQ(model.net_efficiency(0), efficiency) << blockage;
    }
}

// 70 + 70 would be 140 and is held at 100. Adding to a full net changes no value but still
// signals, hence three signals for three calls.
TEST_F(NetBlockage, AddingClampsAtFullAndStillSignals) {
    ChangeCounter changes(model);
    model.add_net_blockage(1, 70.0);
    model.add_net_blockage(1, 70.0);
    EXPECT_DOUBLE_EQ(model.net_blockage_at(1), 100.0);
    model.add_net_blockage(1, 5.0);
    EXPECT_DOUBLE_EQ(model.net_blockage_at(1), 100.0);
    EXPECT_EQ(changes.count, 3);
}

// With two nets the valid ids are 0 and 1. Other ids, and amounts of zero or less, are ignored
// without a signal. A net that does not exist reads as blockage 0 and efficiency 1.0.
TEST_F(NetBlockage, OutOfRangeIdsAndEmptyAmountsAreHarmless) {
    ChangeCounter changes(model);
    model.add_net_blockage(-1, 10.0);
    model.add_net_blockage(2, 10.0);
    model.add_net_blockage(0, 0.0);
    model.add_net_blockage(0, -5.0);
    EXPECT_DOUBLE_EQ(model.net_blockage_at(7), 0.0);
    EXPECT_DOUBLE_EQ(model.net_efficiency(-3), 1.0);
    EXPECT_EQ(model.clear_net_blockage(9), 0);
    // Without a crew the automatic clearing returns 0 anyway. Hiring one makes sure that the bad
    // id is what is being tested.
    model.manager_hired = true;
    EXPECT_DOUBLE_EQ(model.auto_clear_net_blockage(-1), 0.0);
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(model.net_blockages, (std::vector<double>{0.0, 0.0}));
}

// The list can be shorter than the number of nets. Adding to net 1 first fills index 0 with zero,
// giving {0, 12}, so the amount lands on the right net.
TEST_F(NetBlockage, ShortBlockageListIsFilledBeforeAdding) {
    model.net_blockages.clear();
    model.add_net_blockage(1, 12.0);
    EXPECT_EQ(model.net_blockages, (std::vector<double>{0.0, 12.0}));
    ASSERT_TRUE(model.purchase_net());
    EXPECT_EQ(model.net_blockages.size(), 3u);
}

TEST_F(NetBlockage, NewNetGetsItsOwnBlockageWhateverTheLoadedListLength) {
    // An old record may carry stray blockages past the last net; the next net must start clean at its own index.
    model.net_blockages = {40.0, 20.0, 90.0, 75.0};
    // The list is cut to the two existing nets before the new entry is appended. Otherwise the new
    // net at index 2 would inherit the stray 90.
    ASSERT_TRUE(model.purchase_net());
    EXPECT_EQ(model.net_blockages, (std::vector<double>{40.0, 20.0, 0.0}));
    EXPECT_DOUBLE_EQ(model.net_blockage_at(2), 0.0);
}

// The crew returns the blockage it removed, not ecology points, and counts 1 trash per clearing
// where clearing by hand counts 2. From 60 it takes 50 and then the remaining 10. Before anyone is
// hired, and once the net is empty, it returns 0 and stays silent.
TEST_F(NetBlockage, MaintenanceCrewClearsWithoutEcology) {
    model.net_blockages[0] = 60.0;
    EXPECT_DOUBLE_EQ(model.auto_clear_net_blockage(0), 0.0);
    model.manager_hired = true;
    ChangeCounter changes(model);
    EXPECT_DOUBLE_EQ(model.auto_clear_net_blockage(0), 50.0);
    EXPECT_DOUBLE_EQ(model.net_blockage_at(0), 10.0);
    EXPECT_DOUBLE_EQ(model.auto_clear_net_blockage(0), 10.0);
    EXPECT_DOUBLE_EQ(model.ecology_value, 30.0);
    EXPECT_EQ(model.trash_cleared, 2);
    EXPECT_DOUBLE_EQ(model.auto_clear_net_blockage(0), 0.0);
    EXPECT_EQ(changes.count, 2);
}

// The base of 14 is divided by 1 + 0.25 per level above the first, so level 4 gives 14 / 1.75 = 8.
TEST(NetMaintenance, IntervalByLevel) {
    RiverGameModel model;
    const double intervals[] = {14.0, 11.2, 14.0 / 1.5, 8.0, 7.0};
    for (int level = 1; level <= 5; ++level) {
        model.manager_level = level;
        EXPECT_NEAR(model.net_maintenance_interval(), intervals[level - 1], 1e-12);
    }
}

// Outside the gorge the interval is 10 divided by 1 + 0.25 per extra level. In the gorge it is 5
// minus 0.75 per extra level, so level 3 gives 3.5.
TEST(Rods, IntervalsAndChances) {
    RiverGameModel model;
    model.rod_owned = true;
    const double elsewhere[] = {10.0, 8.0, 10.0 / 1.5, 10.0 / 1.75, 5.0};
    for (int level = 1; level <= 5; ++level) {
        model.rod_speed_level = level;
        model.current_watershed_id = "valley_stream";
        EXPECT_NEAR(model.rod_interval(), elsewhere[level - 1], 1e-12);
        model.current_watershed_id = "stone_gorge";
        EXPECT_NEAR(model.rod_interval(), 5.0 - 0.75 * (level - 1), 1e-12);
    }
    // The loop leaves the model in the gorge at speed level 5. More rods must not shorten the
    // cycle, so it stays at 2.0.
    model.rod_count = 4;
    EXPECT_NEAR(model.rod_interval(), 2.0, 1e-12);
    // A level written past the cap keeps the wheels at their fastest cycle instead of running backwards.
    model.rod_speed_level = 9;
    // Without the cap, level 9 would give 5 - 0.75 * 8 = -1.
    EXPECT_NEAR(model.rod_interval(), 2.0, 1e-12);
    model.rod_quality_level = 1;
    EXPECT_DOUBLE_EQ(model.rod_fish_capture_chance(1), 0.7);
    // The tier factor multiplies the base of 0.7, and at quality level 5 even the highest tier is
    // certain.
    EXPECT_DOUBLE_EQ(model.rod_fish_capture_chance(3), 0.7 * 0.45);
    model.rod_quality_level = 5;
    EXPECT_DOUBLE_EQ(model.rod_fish_capture_chance(5), 1.0);
    // A tier above 5 is answered like tier 5, and a level well above the tier gives certainty.
    EXPECT_EQ(RiverGameModel::fish_tier_capture_chance(1, 9), 0.1);
    EXPECT_EQ(RiverGameModel::fish_tier_capture_chance(4, 2), 1.0);
}
