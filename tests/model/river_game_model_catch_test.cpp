/*
 * Checks how catches by hand net, placed net, rod and ice move coins, counters and income, and how
 * inlet level, events, research and ad boosts shape the fish flow and spawn chances. Most tests
 * set public fields on a fresh model, call one method or formula and compare the result with a
 * table row. A ChangeCounter attached to the model counts its change signals: an accepted action
 * gives one, a refused action none. It is attached after the setup in the refusal table, so the
 * setup itself cannot be counted.
 */
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A net catch is refused while no net is placed, so tests that expect one to be booked call this
// first. The two lists must grow together, one blockage per position.
void give_net(RiverGameModel& model) {
    model.net_positions.push_back({700, 300});
    model.net_blockages.push_back(0.0);
    model.net_owned = true;
}

} // namespace

TEST(CatchRecords, HandNetCatchesAddUp) {
    RiverGameModel model;
    ChangeCounter changes(model);
    // Zero is the normal result of an accepted catch without a king, so the return value alone
    // cannot tell acceptance from refusal. The counters below do.
    EXPECT_EQ(model.record_catch(5, false), 0);
    EXPECT_EQ(model.record_catch(25, true), 0);
    EXPECT_EQ(model.coins, 30);
    EXPECT_EQ(model.total_caught, 2);
    EXPECT_EQ(model.watershed_caught, 2);
    EXPECT_EQ(model.rare_caught, 1);
    EXPECT_EQ(model.hand_net_catches, 2);
    EXPECT_EQ(model.hand_net_income, 30);
    EXPECT_EQ(model.watershed_fishing_income, 30);
    // One catch touches many fields but sends a single signal, so listeners are not run once per
    // field.
    EXPECT_EQ(changes.count, 2);
}

struct RefusedCatch {
    const char* label;
    bool with_net;
    bool with_rod;
    // One signature lets the different record calls share a single loop.
    std::function<std::int64_t(RiverGameModel&)> record;
};

TEST(CatchRecords, RefusedRecordsChangeNothingAndStaySilent) {
    const RefusedCatch cases[] = {
            {"hand net, value 0", true, true, [](RiverGameModel& m) { return m.record_catch(0, true, "鲤鱼"); }},
            {"hand net, negative", true, true, [](RiverGameModel& m) { return m.record_catch(-3, false); }},
            {"net, no net placed", false, true, [](RiverGameModel& m) { return m.record_net_catch(8, false, "鲤鱼"); }},
            {"net, value 0", true, true, [](RiverGameModel& m) { return m.record_net_catch(0, false); }},
            {"rod, not built", true, false, [](RiverGameModel& m) { return m.record_rod_catch(8, false, "鲤鱼"); }},
            {"rod, value 0", true, true, [](RiverGameModel& m) { return m.record_rod_catch(0, false); }},
            {"ice, value 0", true, true,
             [](RiverGameModel& m) {
                 // The lambda supplies the zero itself to fit the shared signature, so for ice the
                 // real evidence is the unchanged state and the silent counter.
                 m.record_ice_catch(0, true, "雪原鳕");
                 return std::int64_t{0};
             }},
    };
    for (const RefusedCatch& c : cases) {
        RiverGameModel model;
        if (c.with_net) give_net(model);
        model.rod_owned = c.with_rod;
        // Copied once the net and rod are set up, so those preparations are not mistaken for a
        // change made by the refused call.
        const RiverGameModel before = model;
        ChangeCounter changes(model);
        EXPECT_EQ(c.record(model), 0) << c.label;
        EXPECT_EQ(changes.count, 0) << c.label;
        EXPECT_EQ(model.coins, before.coins) << c.label;
        EXPECT_EQ(model.total_caught, before.total_caught) << c.label;
        EXPECT_EQ(model.fish_catches_by_id, before.fish_catches_by_id) << c.label;
        // Viewing both models as WatershedLocalState compares that whole part at once with its own
        // operator, beside the separately named totals.
        EXPECT_EQ(static_cast<const WatershedLocalState&>(model), static_cast<const WatershedLocalState&>(before))
                << c.label;
    }
}

TEST(CatchRecords, FirstWhitebaitKingPaysItsBountyOutsideTheIncome) {
    RiverGameModel model;
    EXPECT_EQ(model.record_catch(6, false, "白条鱼", 0.4, true), 80);
    // The returned 80 is already credited: 6 for the fish plus 80 makes 86. A caller that added
    // the result again would pay twice.
    EXPECT_EQ(model.coins, 86);
    EXPECT_EQ(model.hand_net_income, 6);
    EXPECT_EQ(model.watershed_fishing_income, 6);
}

TEST(CatchRecords, NetAndRodCatchesCountPerChapter) {
    struct Row {
        const char* watershed;
        // Expected values of the chapter counters: the basket counts net catches in the forest,
        // and the gorge has one counter for the net and one for the rod.
        std::int64_t basket, gorge_net, gorge_wheel;
    };
    const Row rows[] = {
            {"valley_stream", 0, 0, 0},
            {"forest_bend", 1, 0, 0},
            {"stone_gorge", 0, 1, 1},
    };
    for (const Row& row : rows) {
        RiverGameModel model;
        model.current_watershed_id = row.watershed;
        give_net(model);
        model.rod_owned = true;
        model.record_net_catch(10, false, "鲤鱼", 2.0, false);
        model.record_rod_catch(7, true, "鲤鱼");
        EXPECT_EQ(model.basket_harvested, row.basket) << row.watershed;
        EXPECT_EQ(model.gorge_net_harvested, row.gorge_net) << row.watershed;
        EXPECT_EQ(model.gorge_wheel_harvested, row.gorge_wheel) << row.watershed;
        EXPECT_EQ(model.net_catches, 1);
        EXPECT_EQ(model.net_income, 10);
        EXPECT_EQ(model.rod_catches, 1);
        EXPECT_EQ(model.rod_income, 7);
        EXPECT_EQ(model.coins, 17);
        // Just the rod catch was flagged rare, so the carp has two catches but one rare one.
        EXPECT_EQ(model.fish_rare_count("carp"), 1);
    }
}

TEST(CatchRecords, NetAndRodKingsPayTheBountyWithoutDiscovering) {
    RiverGameModel model;
    give_net(model);
    EXPECT_EQ(model.record_net_catch(10, false, "鲫鱼", 1.0, true), 80);
    EXPECT_FALSE(model.is_fish_discovered("crucian"));
    // The king's weight is recorded even though the species stays undiscovered, so the two records
    // must not be derived from each other.
    EXPECT_DOUBLE_EQ(model.fish_king_weight("crucian"), 1.0);
}

TEST(CatchRecords, IceCatchCountsButNeverDiscovers) {
    RiverGameModel model;
    model.current_watershed_id = "snow_source";
    ChangeCounter changes(model);
    // No net or rod is set up here: an ice catch depends on neither.
    model.record_ice_catch(144, true, "雪原鳕");
    EXPECT_EQ(model.coins, 144);
    EXPECT_EQ(model.ice_catches, 1);
    EXPECT_EQ(model.ice_income, 144);
    EXPECT_EQ(model.total_caught, 1);
    EXPECT_EQ(model.rare_caught, 1);
    EXPECT_EQ(model.fish_catch_count("snow_cod"), 1);
    EXPECT_FALSE(model.is_fish_discovered("snow_cod"));
    EXPECT_EQ(changes.count, 1);
}

TEST(CatchRecords, SpawnedFishAreCountedWithOneSignalEach) {
    RiverGameModel model;
    ChangeCounter changes(model);
    model.record_fish_spawned();
    model.record_fish_spawned();
    EXPECT_EQ(model.fish_spawned, 2);
    EXPECT_EQ(changes.count, 2);
}

TEST(FishFlow, IntervalBatchAndFlowByInletLevel) {
    struct Row {
        int level;
        double interval;
        int batch;
        double per_minute;
    };
    // The flow is batch x 60 / interval. Level 5 has a longer interval than level 4, yet 2 x 60 /
    // 2.1 = 57.1 beats 60 / 1.35 = 44.4 because two fish come at once.
    const Row rows[] = {{1, 2.5, 1, 24.0},  {2, 2.1, 1, 28.6}, {3, 1.7, 1, 35.3},
                        {4, 1.35, 1, 44.4}, {5, 2.1, 2, 57.1}, {6, 2.4, 3, 75.0}};
    for (const Row& row : rows) {
        RiverGameModel model;
        model.inlet_level = row.level;
        EXPECT_DOUBLE_EQ(model.spawn_interval(), row.interval) << row.level;
        EXPECT_EQ(model.spawn_batch_size(), row.batch) << row.level;
        EXPECT_NEAR(model.estimated_fish_per_minute(), row.per_minute, 0.05) << row.level;
        // Set after the interval and flow checks, since fish_surge also shortens the interval and
        // would upset them.
        model.current_event = "fish_surge";
        EXPECT_EQ(model.spawn_batch_size(), row.batch + 1) << row.level;
    }
}

TEST(AdBoost, HalvesTheIntervalOfItsWatershedOnly) {
    RiverGameModel model;
    ChangeCounter changes(model);
    const double normal = model.spawn_interval();
    EXPECT_TRUE(model.activate_ad_boost("one"));
    EXPECT_DOUBLE_EQ(model.spawn_interval(), normal / 2.0);
    // The boost speeds up the fish but does not raise their value, so 10 stays 10.
    EXPECT_EQ(model.catch_reward_value(10), 10);
    EXPECT_EQ(model.last_ad_reward_id, "one");
    EXPECT_EQ(changes.count, 1);

    // A reward id works once, even for another watershed. The next call has a new id but aims at
    // the current watershed, which is already boosted.
    EXPECT_FALSE(model.activate_ad_boost("one", "forest_bend"));
    EXPECT_FALSE(model.activate_ad_boost("two"));
    EXPECT_FALSE(model.activate_ad_boost(""));
    EXPECT_EQ(changes.count, 1);
    // The id refused a moment ago is accepted here, which shows that a refusal does not use it up.
    EXPECT_TRUE(model.activate_ad_boost("two", "forest_bend"));
    EXPECT_EQ(changes.count, 2);

    // Lets the switches below succeed without first earning access to those watersheds.
    model.test_unlock_all_watersheds = true;
    ASSERT_TRUE(model.switch_watershed("snow_source"));
    EXPECT_DOUBLE_EQ(model.ad_fish_flow_multiplier(), 1.0);
    ASSERT_TRUE(model.switch_watershed("forest_bend"));
    EXPECT_DOUBLE_EQ(model.ad_fish_flow_multiplier(), 2.0);
    // Even a huge time step does not end the boost, and the valley's is still there while the
    // player is in the forest.
    model.advance_ad_boost(1.0e6);
    EXPECT_TRUE(model.has_ad_flow_boost("valley_stream"));
}

TEST(SpawnChances, RareChanceFollowsEcologyWithinItsBounds) {
    struct Row {
        double ecology;
        const char* event;
        double chance;
    };
    // From 30 ecology upward the chance gains 0.003 per point: at 50 it is 0.05 + 20 x 0.003 =
    // 0.11. The mist adds 0.06, but at 100 the sum of 0.32 is held at 0.28.
    const Row rows[] = {{0.0, "none", 0.05},
                        {30.0, "none", 0.05},
                        {50.0, "none", 0.11},
                        {100.0, "none", 0.26},
                        {100.0, "forest_mist_migration", 0.28},
                        {30.0, "forest_mist_migration", 0.11}};
    for (const Row& row : rows) {
        RiverGameModel model;
        model.ecology_value = row.ecology;
        model.current_event = row.event;
        EXPECT_NEAR(model.rare_chance(), row.chance, 1e-12) << row.ecology << " " << row.event;
    }
}

TEST(SpawnChances, FishKingChanceByLureHatcheryAndSighting) {
    struct Row {
        int lure;
        int hatchery_quality;
        bool from_hatchery;
        const char* fish;
        bool sighting;
        double chance;
    };
    // Hatchery quality adds 0.0004 per level above 1, so quality 3 gives 0.0008, but the total
    // stays within 0.012 at lure 5. A sighting lifts its target from 0.0035 to 0.014. The last row
    // shows that a hatchery fish gets no such lift, even when it is the target.
    const Row rows[] = {
            {0, 1, false, "", false, 0.0035},         {5, 1, false, "", false, 0.012},
            {2, 3, true, "", false, 0.0058 + 0.0008}, {5, 5, true, "", false, 0.012},
            {0, 1, false, "carp", true, 0.014},       {5, 1, false, "carp", true, 0.036},
            {0, 1, false, "crucian", true, 0.0035},   {0, 5, true, "carp", true, 0.0035 + 0.0016},
    };
    for (const Row& row : rows) {
        RiverGameModel model;
        model.fish_king_lure_level = row.lure;
        model.hatchery_quality_level = row.hatchery_quality;
        if (row.sighting) {
            model.current_event = "fish_king_sighting";
            model.event_target_fish_id = "carp";
        }
        EXPECT_NEAR(model.fish_king_spawn_chance(row.from_hatchery, row.fish), row.chance, 1e-12)
                << "lure " << row.lure << " fish " << row.fish;
    }
}

TEST(SpawnChances, TierWeightsGrowWithTheFinalInletAndTheFishRun) {
    RiverGameModel model;
    EXPECT_DOUBLE_EQ(model.fish_spawn_weight(1), 1.0);
    // Tiers outside 1 to 5 are pulled to the nearest end: 0 reads as tier 1, and 9 further down as
    // tier 5.
    EXPECT_DOUBLE_EQ(model.fish_spawn_weight(0), 1.0);
    model.inlet_level = 5;
    EXPECT_DOUBLE_EQ(model.fish_spawn_weight(5), 0.04);
    EXPECT_DOUBLE_EQ(model.fish_spawn_weight(9), 0.04);
    model.inlet_level = 6;
    // The bonus grows with the steps above tier 1: tier 5 has four, so 0.04 x 1.88 = 0.0752.
    EXPECT_NEAR(model.fish_spawn_weight(5), 0.04 * (1.0 + 4 * 0.22), 1e-12);
    // Back to level 5, so that the final inlet's bonus does not mix with that of the event.
    model.inlet_level = 5;
    model.current_event = "gorge_fish_run";
    EXPECT_NEAR(model.fish_spawn_weight(5), 0.04 * (1.0 + 4 * 0.16), 1e-12);
    model.current_event = "forest_shade";
    EXPECT_NEAR(model.fish_spawn_weight(2), 0.38 * 1.2, 1e-12);
}

TEST(SpawnChances, SightingWeighsOnlyItsTarget) {
    RiverGameModel model;
    model.current_event = "fish_king_sighting";
    model.event_target_fish_id = "carp";
    EXPECT_DOUBLE_EQ(model.event_fish_spawn_weight_multiplier("carp"), 4.5);
    EXPECT_DOUBLE_EQ(model.event_fish_spawn_weight_multiplier("crucian"), 1.0);
    EXPECT_EQ(model.event_target_fish_name(), "鲤鱼");
    model.event_target_fish_id = "kraken";
    // A target that is not in the catalogue falls back to a generic name instead of an empty text.
    EXPECT_EQ(model.event_target_fish_name(), "目标鱼");
    model.current_event = "none";
    // The target id still matches, but without the sighting event it has no effect.
    EXPECT_DOUBLE_EQ(model.event_fish_spawn_weight_multiplier("kraken"), 1.0);
}

TEST(FishFlow, EventResearchAndBoostCombineOnTheInterval) {
    RiverGameModel model;
    model.current_event = "fish_surge";
    model.ecology_project_levels = {{"spawning_bed", 2}};
    model.ecology_projects = {"spawning_bed"};
    // The surge multiplies the interval and the spawning bed divides it: 2.5 x 0.55 / 1.16 is
    // about 1.185, and the boost then halves that to about 0.593.
    EXPECT_NEAR(model.spawn_interval(), 2.5 * 0.55 / 1.16, 1e-12);
    ASSERT_TRUE(model.activate_ad_boost("ad-1"));
    EXPECT_NEAR(model.spawn_interval(), 2.5 * 0.55 / 1.16 / 2.0, 1e-12);
    // The 2 is the batch size, the usual one fish at level 1 plus one from the surge.
    EXPECT_NEAR(model.estimated_fish_per_minute(), 2 * 60.0 / model.spawn_interval(), 1e-9);
}

TEST(SpawnChances, FishPassLiftsHigherTiersMore) {
    RiverGameModel model;
    model.ecology_project_levels = {{"small_fish_pass", 2}};
    model.ecology_projects = {"small_fish_pass"};
    EXPECT_DOUBLE_EQ(model.fish_spawn_weight(1), 1.0);
    // The two 0.16 figures are unrelated: the first is the base weight of tier 3, the second the
    // gain per tier at project level 2. The result is 0.16 x 1.32 = 0.2112.
    EXPECT_NEAR(model.fish_spawn_weight(3), 0.16 * (1.0 + 2 * 0.16), 1e-12);
    EXPECT_NEAR(model.fish_spawn_weight(5), 0.04 * (1.0 + 4 * 0.16), 1e-12);
}
