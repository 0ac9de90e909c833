/*
 * Checks the ecology value and what moves it or depends on it: escaping debris, riverbank cleanups
 * and research projects with their prices, limits, names and effect texts. Debris lowers the
 * value, a cleanup raises it for coins, and a project requires a minimum value without using it
 * up. Project levels are read from ecology_project_levels, with the list in ecology_projects as a
 * fallback when the map has no entry. The tests assign current_watershed_id directly, because
 * prices, names, caps and availability follow it.
 */
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gtest/gtest.h>

#include <fmt/printf.h>

#include <optional>
#include <string>

namespace {

TEST(EcologyCounters, CatchRateAndIncomeTotals) {
    RiverGameModel model;
    EXPECT_DOUBLE_EQ(model.ecology_value, 30.0);
    // With no fish spawned yet the rate is 0, not the result of a division by zero.
    EXPECT_DOUBLE_EQ(model.catch_rate(), 0.0);
    model.fish_spawned = 2;
    model.total_caught = 1;
    // The rate is a percentage, not a fraction: 1 of 2 gives 50.
    EXPECT_DOUBLE_EQ(model.catch_rate(), 50.0);

    // Each source fills a different decimal digit, so a source left out or added twice shows in
    // the sum of 4321.
    model.hand_net_income = 1;
    model.net_income = 20;
    model.rod_income = 300;
    model.ice_income = 4000;
    EXPECT_EQ(model.total_fishing_income(), 4321);

    ChangeCounter changes(model);
    model.record_capture_failure();
    model.record_fish_escaped();
    EXPECT_EQ(model.capture_failures, 1);
    EXPECT_EQ(model.fish_escaped_downstream, 1);
    EXPECT_EQ(changes.count, 2);
}

TEST(DebrisPenalty, EveryFifthEscapeCostsOnePointDownToTheFloor) {
    RiverGameModel model;
    model.ecology_value = 12.0;
    ChangeCounter changes(model);
    // The return value tells whether ecology was lost, so the first four escapes report false
    // although they are counted.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(model.record_debris_escaped());
    EXPECT_DOUBLE_EQ(model.ecology_value, 12.0);
    EXPECT_TRUE(model.record_debris_escaped());
    EXPECT_DOUBLE_EQ(model.ecology_value, 11.0);
    for (int i = 0; i < 10; ++i) model.record_debris_escaped();
    // Ten more escapes would cost two points and give 9, but the loss stops at 10.
    EXPECT_DOUBLE_EQ(model.ecology_value, 10.0);
    EXPECT_EQ(model.debris_escaped_downstream, 15);
    EXPECT_EQ(model.watershed_unintercepted_debris, 15);
    // Escapes that cost nothing still signal, because the debris counters changed.
    EXPECT_EQ(changes.count, 15);
}

TEST(DebrisPenalty, AnEcologyBelowTheFloorIsNeverRaised) {
    struct Case {
        double before;
        bool lost;
        double after;
    };
    // At 10.5 there is half a point left above the floor, so the loss is cut to 0.5 and still
    // reported. At or below 10 nothing is taken, and a value of 3 must not be lifted to 10.
    const Case cases[] = {{3.0, false, 3.0}, {10.0, false, 10.0}, {10.5, true, 10.0}, {0.0, false, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        RiverGameModel model;
        model.ecology_value = c.before;
        // Four escapes are already counted, so the single call below is the fifth and triggers the
        // penalty.
        model.watershed_unintercepted_debris = 4;
        EXPECT_EQ(model.record_debris_escaped(), c.lost);
        EXPECT_DOUBLE_EQ(model.ecology_value, c.after);
    }
}

TEST(RiverbankCleanup, FixedPriceFivePointsAndRefusalAtTheTop) {
    RiverGameModel model;
    EXPECT_EQ(model.cleanup_cost(), 240);
    // Exactly enough for the three cleanups that succeed below.
    model.coins = 240 * 3;
    ChangeCounter changes(model);
    EXPECT_TRUE(model.improve_ecology());
    EXPECT_TRUE(model.improve_ecology());
    EXPECT_EQ(model.cleanup_cost(), 240);
    EXPECT_DOUBLE_EQ(model.ecology_value, 40.0);
    EXPECT_EQ(model.cleanup_level, 2);
    EXPECT_EQ(changes.count, 2);

    model.ecology_value = 98.0;
    EXPECT_TRUE(model.improve_ecology());
    // 98 + 5 is held at 100. Once there, a further cleanup is refused without taking coins.
    EXPECT_DOUBLE_EQ(model.ecology_value, 100.0);
    model.coins = 10'000;
    EXPECT_FALSE(model.improve_ecology());
    EXPECT_EQ(model.coins, 10'000);
    EXPECT_EQ(changes.count, 3);

    // The price depends on the watershed and not on the cleanups already done. It is still quoted
    // at 100 ecology, where improve_ecology refuses, so a price does not mean that a purchase is
    // possible.
    const double prices[] = {240, 960, 3360, 10800, 33600};
    int chapter = 0;
    for (const char* watershed : {"valley_stream", "forest_bend", "snow_source", "stone_gorge", "wetland_reach"}) {
        model.current_watershed_id = watershed;
        EXPECT_EQ(model.cleanup_cost(), prices[chapter++]) << watershed;
    }
}

TEST(ResearchProjects, PricesByLevelAndWatershed) {
    struct Case {
        const char* watershed;
        const char* project;
        std::int64_t prices[3];
    };
    // Each level costs 1.32 times the one before, rounded at the end: 3600, 4752, then 6272.64 as
    // 6273. The first price scales by watershed, as with the spawning bed's 900 in the valley and
    // 3600 in the forest.
    const Case cases[] = {
            {"valley_stream", "reed_buffer", {600, 792, 1045}},
            {"valley_stream", "spawning_bed", {900, 1188, 1568}},
            {"valley_stream", "small_fish_pass", {1400, 1848, 2439}},
            {"forest_bend", "spawning_bed", {3600, 4752, 6273}},
            {"forest_bend", "forest_shelter", {6400, 8448, 11151}},
            {"stone_gorge", "stone_anchor", {81000, 106920, 141134}},
            {"snow_source", "reed_buffer", {8400, 11088, 14636}},
            {"wetland_reach", "small_fish_pass", {196000, 258720, 341510}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.watershed) + " " + c.project);
        RiverGameModel model;
        model.current_watershed_id = c.watershed;
        // High enough to meet the threshold of each project in the table, so price and cap are
        // what is tested.
        model.ecology_value = 100.0;
        ChangeCounter changes(model);
        for (int level = 0; level < 3; ++level) {
            const std::int64_t price = c.prices[level];
            ASSERT_EQ(model.ecology_project_cost(c.project), price);
            // Exactly the price, to show that a balance equal to the cost is enough and that the
            // full amount is taken.
            model.coins = price;
            ASSERT_TRUE(model.build_ecology_project(c.project));
            EXPECT_EQ(model.coins, 0);
            EXPECT_EQ(model.ecology_project_level(c.project), level + 1);
            EXPECT_EQ(changes.count, level + 1);
        }
        EXPECT_DOUBLE_EQ(model.ecology_value, 100.0);
        // At the cap the cost reads 0, which means nothing is left to buy, not that the next level
        // is free.
        EXPECT_EQ(model.ecology_project_cost(c.project), 0);
        model.coins = 10'000'000;
        EXPECT_FALSE(model.build_ecology_project(c.project));
        EXPECT_EQ(model.coins, 10'000'000);
        // The list names a built project once, while the level is kept in the map.
        EXPECT_EQ(model.ecology_projects, (std::vector<std::string>{c.project}));
        EXPECT_EQ(changes.count, 3);
    }
}

TEST(ResearchProjects, RefusalsChangeNothing) {
    struct Case {
        const char* label;
        const char* watershed;
        const char* project;
        double ecology;
        int stored_level;
    };
    // The ecology values lie just under the thresholds: reed_buffer is refused at 29 here and
    // accepted at exactly 30 in the next test. The last row shows that a stored level beyond the
    // cap also blocks building.
    const Case cases[] = {
            {"reed buffer below its threshold", "valley_stream", "reed_buffer", 29.0, 0},
            {"spawning bed below its threshold", "valley_stream", "spawning_bed", 39.9, 0},
            {"fish pass below its threshold", "valley_stream", "small_fish_pass", 54.0, 0},
            {"forest shelter below its threshold", "forest_bend", "forest_shelter", 44.9, 0},
            {"stone anchor below its threshold", "stone_gorge", "stone_anchor", 49.9, 0},
            {"forest shelter outside the forest", "valley_stream", "forest_shelter", 100.0, 0},
            {"stone anchor outside the gorge", "forest_bend", "stone_anchor", 100.0, 0},
            {"an exclusive project on the snow", "snow_source", "forest_shelter", 100.0, 0},
            {"unknown project", "valley_stream", "river_dredge", 100.0, 0},
            {"level stored above the cap", "wetland_reach", "spawning_bed", 100.0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RiverGameModel model;
        model.current_watershed_id = c.watershed;
        model.ecology_value = c.ecology;
        // Stored just when needed, because an entry in the map takes precedence over the project
        // list even if it is zero or less.
        if (c.stored_level > 0) model.ecology_project_levels[c.project] = c.stored_level;
        // Plenty of coins, so that lack of money cannot be the reason for a refusal.
        model.coins = 100'000'000;
        const RiverGameModel before = model;
        ChangeCounter changes(model);
        EXPECT_FALSE(model.build_ecology_project(c.project));
        EXPECT_EQ(model.coins, before.coins);
        EXPECT_EQ(model.ecology_project_levels, before.ecology_project_levels);
        EXPECT_TRUE(model.ecology_projects.empty());
        EXPECT_EQ(changes.count, 0);
    }
}

TEST(ResearchProjects, ThresholdIsNotSpentAndFeedsTheMultipliers) {
    RiverGameModel model;
    model.coins = 1'000'000;
    // Exactly the threshold of the reed buffer, which must be enough.
    model.ecology_value = 30.0;
    ASSERT_TRUE(model.build_ecology_project("reed_buffer"));
    EXPECT_DOUBLE_EQ(model.ecology_value, 30.0);
    EXPECT_NEAR(model.debris_rate_multiplier(), 0.94, 0.001);
    ASSERT_TRUE(model.build_ecology_project("reed_buffer"));
    EXPECT_LT(model.debris_rate_multiplier(), 0.9);

    model.ecology_value = 40.0;
    ASSERT_TRUE(model.build_ecology_project("spawning_bed"));
    EXPECT_DOUBLE_EQ(model.habitat_flow_multiplier(), 1.08);
    ASSERT_TRUE(model.build_ecology_project("spawning_bed"));
    EXPECT_DOUBLE_EQ(model.habitat_flow_multiplier(), 1.16);
    // Two levels of each project: the total adds up levels, not projects.
    EXPECT_EQ(model.ecology_project_total_level(), 4);

    EXPECT_DOUBLE_EQ(model.forest_shelter_debris_interval_multiplier(), 1.0);
    // A separate model, because the shelter works in the forest. There two levels stretch the
    // debris interval by a tenth, while the valley model stays at 1.0.
    RiverGameModel forest;
    forest.current_watershed_id = "forest_bend";
    forest.ecology_project_levels["forest_shelter"] = 2;
    EXPECT_DOUBLE_EQ(forest.forest_shelter_debris_interval_multiplier(), 1.1);
}

TEST(ResearchProjects, LocalNamesAndCaps) {
    const RiverGameModel model;
    EXPECT_EQ(model.ecology_project_definition("forest_shelter", "forest_bend").name, "林荫聚鱼");
    EXPECT_EQ(model.ecology_project_definition("spawning_bed", "snow_source").name, "连洞引流");
    // With the watershed left out, the current one applies, which is the valley on a new model.
    EXPECT_EQ(model.ecology_project_definition("spawning_bed").name, "砾石产卵床");
    EXPECT_EQ(model.ecology_project_definition("spawning_bed").max_level, 3);
    // An empty max_level means no cap, which is different from a cap of 0.
    EXPECT_EQ(model.ecology_project_definition("reed_buffer", "forest_bend").max_level, std::nullopt);
    EXPECT_EQ(model.ecology_project_definition("reed_buffer", "snow_source").max_level, 3);
    EXPECT_TRUE(model.ecology_project_definition("river_dredge").empty());

    EXPECT_TRUE(model.ecology_project_is_available("forest_shelter", "forest_bend"));
    EXPECT_FALSE(model.ecology_project_is_available("forest_shelter"));
    EXPECT_TRUE(model.ecology_project_is_available("stone_anchor", "stone_gorge"));
    EXPECT_FALSE(model.ecology_project_is_available("stone_anchor", "snow_source"));

    // The forest leaves its reed buffer without a cap.
    RiverGameModel forest;
    forest.current_watershed_id = "forest_bend";
    forest.ecology_project_levels["reed_buffer"] = 7;
    EXPECT_GT(forest.ecology_project_cost("reed_buffer"), 0);
    // Growth by 1.32 per level would pass the range of a 64-bit integer long before level 200, so
    // the price is held at a fixed maximum.
    forest.ecology_project_levels["reed_buffer"] = 200;
    EXPECT_EQ(forest.ecology_project_cost("reed_buffer"), RiverGameModel::ECOLOGY_PROJECT_MAX_COST);
}

TEST(ResearchProjects, NamesByWatershed) {
    struct Case {
        const char* watershed;
        const char* project;
        std::string_view name;
        std::optional<int> max_level;
    };
    // A definition can exist where the project cannot be built: stone_anchor has a name in the
    // forest, yet the refusal table shows it rejected there. Check availability separately.
    const Case cases[] = {
            {"valley_stream", "reed_buffer", "芦苇缓冲带", 3},
            {"valley_stream", "small_fish_pass", "小型鱼道", 3},
            {"forest_bend", "forest_shelter", "林荫聚鱼", 3},
            {"forest_bend", "spawning_bed", "饵香扩散", 3},
            {"forest_bend", "small_fish_pass", "鱼篓协作", 3},
            {"forest_bend", "stone_anchor", "石锚导流桩", std::nullopt},
            {"snow_source", "reed_buffer", "冰下探鱼", 3},
            {"snow_source", "spawning_bed", "连洞引流", 3},
            {"snow_source", "small_fish_pass", "薄冰保温", 3},
            {"snow_source", "forest_shelter", "林木涵养带", std::nullopt},
            {"stone_gorge", "forest_shelter", "林木涵养带", 3},
            {"stone_gorge", "stone_anchor", "石锚导流桩", 3},
    };
    const RiverGameModel model;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.watershed) + " " + c.project);
        const EcologyProjectDefinition definition = model.ecology_project_definition(c.project, c.watershed);
        EXPECT_EQ(definition.name, c.name);
        EXPECT_EQ(definition.max_level, c.max_level);
    }
}

TEST(ResearchProjects, OldSavesCountOneEntryPerLevel) {
    RiverGameModel model;
    // No levels are stored in the map, so repeated entries count as levels: two for spawning_bed,
    // one for reed_buffer.
    model.ecology_projects = {"spawning_bed", "spawning_bed", "reed_buffer"};
    EXPECT_EQ(model.ecology_project_level("spawning_bed"), 2);
    EXPECT_EQ(model.ecology_project_level("reed_buffer"), 1);
    EXPECT_EQ(model.ecology_project_total_level(), 3);
    model.ecology_project_levels["reed_buffer"] = -2;
    // The stored -2 overrides the list entry, which alone would give 1, and is then raised to 0.
    EXPECT_EQ(model.ecology_project_level("reed_buffer"), 0);
    EXPECT_EQ(model.ecology_project_level("river_dredge"), 0);
}

TEST(ResearchProjects, EffectTexts) {
    struct Case {
        const char* watershed;
        const char* project;
        int level;
        std::string text;
    };
    // Level 0 gives the same inactive text even for an unknown project. The stone anchor's speed
    // effect goes from 8 at level 2 to 24 at level 7, short of the 28 that 4 per level would give,
    // while its income effect keeps rising by 10 per level to 70.
    const Case cases[] = {
            {"valley_stream", "reed_buffer", 0, "尚未生效"},
            {"valley_stream", "reed_buffer", 1, fmt::sprintf("漂流物 -%d%%", 6)},
            {"valley_stream", "reed_buffer", 3, fmt::sprintf("漂流物 -%d%%", 16)},
            {"wetland_reach", "spawning_bed", 2, fmt::sprintf("鱼群生成 +%d%%", 16)},
            {"valley_stream", "small_fish_pass", 3, fmt::sprintf("高级鱼权重 +%d%%/阶", 24)},
            {"stone_gorge", "stone_anchor", 2, fmt::sprintf("鱼速 -%d%% · 后台收益 +%d%%", 8, 20)},
            {"stone_gorge", "stone_anchor", 7, fmt::sprintf("鱼速 -%d%% · 后台收益 +%d%%", 24, 70)},
            {"forest_bend", "forest_shelter", 2, "聚鱼区持续 +12秒"},
            {"forest_bend", "spawning_bed", 5, "撒饵吸引范围 +180"},
            {"forest_bend", "small_fish_pass", 1, "满篓转引范围 240"},
            {"forest_bend", "reed_buffer", 2, fmt::sprintf("漂流物 -%d%%", 11)},
            {"snow_source", "reed_buffer", 2, "提前 4秒显示迁徙路线"},
            {"snow_source", "spawning_bed", 3, "满洞转引范围 300"},
            {"snow_source", "small_fish_pass", 1, "破冰鱼群停留 4秒"},
            {"valley_stream", "forest_shelter", 1, ""},
            {"valley_stream", "river_dredge", 0, "尚未生效"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.watershed) + " " + c.project);
        RiverGameModel model;
        model.current_watershed_id = c.watershed;
        // The level is passed in, so a text can be shown for a level the model has not reached.
        EXPECT_EQ(model.ecology_project_effect_text(c.project, c.level), c.text);
    }
    RiverGameModel model;
    model.ecology_project_levels["spawning_bed"] = 1;
    // Without a level argument the stored level is used, here 1, which gives 8 percent.
    EXPECT_EQ(model.ecology_project_effect_text("spawning_bed"), fmt::sprintf("鱼群生成 +%d%%", 8));
}

} // namespace
