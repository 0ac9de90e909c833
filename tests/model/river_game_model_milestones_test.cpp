/*
 * Checks the milestone chain of each watershed and what hangs on it: rewards, character unlocks
 * and the title of the current phase. The milestone index picks the current definition, a value
 * read from the model's state is measured against its target, and a claim pays the reward and
 * moves the index on by one. An index equal to the length of the chain means that it is finished.
 * Many cases write the watershed id, the index and other fields straight into the model, so that a
 * late milestone can be tested without playing up to it.
 */
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gtest/gtest.h>

#include <fmt/printf.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<std::string_view>;

// Jumps to the end of the chain without paying rewards. The count is that of the current
// watershed, so call it before switching to another one.
void claim_all(RiverGameModel& model) { model.milestone_index = model.milestone_count(); }

// Checks the shape of each table: its length, its two ends, positive targets, rewards that rise
// from step to step, and ids that are unique across the watersheds.
TEST(MilestoneTables, SizesIdsAndRewards) {
    struct Case {
        const char* watershed;
        int count;
        std::string_view first;
        std::string_view last;
    };
    const Case cases[] = {
            {"valley_stream", 13, "first_catch", "inlet_six"},
            {"forest_bend", 10, "forest_discover_one", "forest_inlet_six"},
            {"snow_source", 6, "snow_discover_one", "snow_inlet_six"},
            {"stone_gorge", 10, "gorge_discover_one", "gorge_inlet_six"},
            {"wetland_reach", 13, "lava_survey", "lava_final"},
            {"atlantis", 13, "first_catch", "inlet_six"},
    };
    std::set<std::string_view> ids;
    const RiverGameModel model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watershed);
        const auto table = model.milestone_definitions(c.watershed);
        // Stops the test on a wrong size, because front and back below must not be called on an
        // empty table.
        ASSERT_EQ(static_cast<int>(table.size()), c.count);
        EXPECT_EQ(RiverGameModel::watershed_milestone_count(c.watershed), c.count);
        EXPECT_EQ(table.front().id, c.first);
        EXPECT_EQ(table.back().id, c.last);
        std::int64_t previous_reward = 0;
        for (const MilestoneDefinition& milestone : table) {
            EXPECT_GT(milestone.target, 0) << milestone.id;
            // Strictly rising, so two equal rewards in a row fail. Starting from 0 also requires
            // the first reward to be positive.
            EXPECT_GT(milestone.reward, previous_reward) << milestone.id;
            previous_reward = milestone.reward;
            // An unknown watershed falls back to the valley's table. Its ids are already in the
            // set, so inserting them again would be reported as duplicates.
            if (std::string_view(c.watershed) != "atlantis") {
                EXPECT_TRUE(ids.insert(milestone.id).second) << milestone.id;
            }
        }
    }
    // 13 + 10 + 6 + 10 + 13 ids from the five real watersheds.
    EXPECT_EQ(ids.size(), 52u);
}

// Pins the balance numbers. These are the rewards as they stand in the table, before the
// watershed's multiplier: the forest's first entry is 120 here, while a player there is paid 360.
TEST(MilestoneTables, TargetsAndRewardsInClaimOrder) {
    struct Case {
        const char* watershed;
        std::vector<std::int64_t> targets;
        std::vector<std::int64_t> rewards;
    };
    const Case cases[] = {
            {"valley_stream",
             {1, 1, 1, 3, 3, 45, 1, 1, 3, 8, 500, 5, 6},
             {20, 40, 80, 120, 180, 220, 400, 650, 900, 1200, 1600, 2200, 3200}},
            {"forest_bend", {1, 1, 2, 10, 50, 1, 4, 12, 6, 6}, {120, 200, 320, 450, 600, 800, 1100, 1500, 1900, 2600}},
            {"snow_source", {1, 1, 60, 3, 8, 6}, {500, 800, 1200, 1800, 2600, 4200}},
            {"stone_gorge",
             {1, 1, 1, 1, 4, 55, 24, 12, 800, 6},
             {280, 450, 720, 1100, 1500, 2100, 2800, 3600, 4800, 6500}},
            {"wetland_reach",
             {1, 1, 1, 2, 2, 50, 3, 3, 4, 4, 500, 8, 6},
             {300, 500, 700, 900, 1200, 1600, 2100, 2700, 3400, 4200, 5200, 6500, 8000}},
    };
    const RiverGameModel model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watershed);
        std::vector<std::int64_t> targets;
        std::vector<std::int64_t> rewards;
        for (const MilestoneDefinition& milestone : model.milestone_definitions(c.watershed)) {
            targets.push_back(milestone.target);
            rewards.push_back(milestone.reward);
        }
        EXPECT_EQ(targets, c.targets);
        EXPECT_EQ(rewards, c.rewards);
    }
    // Index 7 is the eighth valley milestone, the one with target 1 and reward 650 above.
    const MilestoneDefinition& hatchery = model.milestone_definitions("valley_stream")[7];
    EXPECT_EQ(hatchery.id, "build_hatchery");
    EXPECT_EQ(hatchery.title, "建立上游繁育区");
    EXPECT_EQ(hatchery.description, "在入水口工程师处购买养殖箱，并放置到河道上游。箱中只会繁育已发现的当地鱼。");
}

TEST(Milestones, ANewGameWaitsForTheFirstCatch) {
    RiverGameModel model;
    EXPECT_EQ(model.milestone_count(), 13);
    EXPECT_EQ(model.current_milestone_definition().id, "first_catch");
    EXPECT_FALSE(model.milestone_is_complete());
    EXPECT_EQ(model.milestone_progress_text(), "0/1 条");
    ChangeCounter changes(model);
    // Claiming an unfinished milestone is a harmless refusal: it returns 0 and reports no change.
    EXPECT_EQ(model.claim_current_milestone(), 0);
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(model.unlocked_npc_ids(), (Ids{"hand_net"}));
    EXPECT_EQ(model.progression_phase_name(), "学习手抄网");
}

// A single catch completes the first milestone. The claim must pay once, move the index and report
// one change, and a second claim then meets the next milestone, which is not done yet.
TEST(Milestones, ClaimingPaysOnceAndMovesOn) {
    RiverGameModel model;
    model.record_catch(3, false, "白条鱼");
    // The rod seller is unlocked by the catch itself, before the reward is claimed.
    EXPECT_TRUE(model.npc_is_unlocked("rod"));
    // Read after the catch, so that only the milestone's reward is measured and not the price of
    // the fish.
    const std::int64_t coins = model.coins;
    ChangeCounter changes(model);
    EXPECT_EQ(model.claim_current_milestone(), 20);
    EXPECT_EQ(model.coins, coins + 20);
    EXPECT_EQ(model.milestone_index, 1);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(model.current_milestone_definition().id, "buy_rod");
    // A milestone about owning something shows a state in words instead of a count such as 0/1.
    EXPECT_EQ(model.milestone_progress_text(), "尚未购买");
    EXPECT_EQ(model.claim_current_milestone(), 0);
    EXPECT_EQ(changes.count, 1);
    // Buying the rod completes the milestone but does not move the index, so the phase title still
    // belongs to this step.
    model.rod_owned = true;
    EXPECT_EQ(model.milestone_progress_text(), "已购买");
    EXPECT_EQ(model.progression_phase_name(), "建立自动捕捞");
}

// Each case sets just the state its milestone reads, then checks the raw value, the text and
// whether it is complete. The value is not capped at the target but the first number in the text
// is: 14 pieces of trash give the value 14 and the text 10/10. Fractions are cut off, so an
// ecology of 44.9 counts as 44 and stays short of 45.
TEST(Milestones, CountersAndProgressTexts) {
    struct Case {
        const char* watershed;
        int index;
        std::function<void(RiverGameModel&)> prepare;
        std::int64_t value;
        std::string text;
    };
    // Places n nets at different x positions. The cases capture this helper by value.
    auto nets = [](RiverGameModel& m, int n) {
        for (int i = 0; i < n; ++i) m.net_positions.push_back({600.0 + i, 300.0});
    };
    const Case cases[] = {
            {"valley_stream", 3, [](RiverGameModel& m) { m.inlet_level = 4; }, 4, "L3/L3"},
            {"valley_stream", 4,
             [](RiverGameModel& m) {
                 // Both species count towards this goal. The fish guide goal at index 9 is
                 // stricter about which ones it takes.
                 m.discovered_fish_ids = {"whitebait", "yellow_perch"};
             },
             2, "2/3 种"},
            {"valley_stream", 5, [](RiverGameModel& m) { m.ecology_value = 44.9; }, 44, "44/45"},
            {"valley_stream", 6, [](RiverGameModel& m) { m.ecology_project_levels["reed_buffer"] = 2; }, 1, "1/1 项"},
            {"valley_stream", 7,
             [](RiverGameModel& m) {
                 m.hatchery_positions.push_back({200, 100});
             },
             1, "1/1 个"},
            {"valley_stream", 8,
             [nets](RiverGameModel& m) {
                 // The value is the smaller of rods and nets, here min(3, 3) = 3, and the text
                 // lists both.
                 m.rod_owned = true;
                 m.rod_count = 3;
                 nets(m, 3);
             },
             3, "3/3 组（鱼竿 3 · 拦网 3）"},
            {"valley_stream", 8,
             [nets](RiverGameModel& m) {
                 // The rod is not owned, so the four rods count as 0 and min(0, 2) leaves the
                 // value at 0.
                 m.rod_count = 4;
                 nets(m, 2);
             },
             0, "0/3 组（鱼竿 0 · 拦网 2）"},
            {"valley_stream", 9,
             [](RiverGameModel& m) {
                 // Three species are discovered but only two count here, so this goal does not
                 // simply take the size of the set.
                 m.discovered_fish_ids = {"whitebait", "crucian", "yellow_perch"};
             },
             2, "2/8 种"},
            {"valley_stream", 11, [](RiverGameModel& m) { m.ecology_project_levels["small_fish_pass"] = 3; }, 3,
             "3/5 级"},
            {"forest_bend", 2, [nets](RiverGameModel& m) { nets(m, 1); }, 1, "1/2 只鱼篓"},
            {"forest_bend", 3, [](RiverGameModel& m) { m.trash_cleared = 14; }, 14, "10/10 件"},
            {"forest_bend", 5, [](RiverGameModel& m) { m.ecology_project_levels["forest_shelter"] = 1; }, 1, "已建成"},
            {"forest_bend", 5, [](RiverGameModel&) {}, 0, "尚未建设"},
            {"forest_bend", 7, [](RiverGameModel& m) { m.basket_harvested = 12; }, 12, "12/12 条鱼篓收获"},
            {"snow_source", 1,
             [](RiverGameModel& m) {
                 m.ice_hole_positions.push_back({1, 1});
             },
             1, "1/1 口"},
            {"snow_source", 2, [](RiverGameModel& m) { m.ice_catches = 25; }, 25, "25/60 条"},
            {"snow_source", 4, [](RiverGameModel&) {}, 2, "2/8 级"},
            {"stone_gorge", 3, [](RiverGameModel& m) { m.ecology_project_levels["stone_anchor"] = 1; }, 0, "尚未建设"},
            {"stone_gorge", 3,
             [](RiverGameModel& m) {
                 // The anchor needs both the project level and the placed guide. The case before
                 // has the level alone and still reads as not built.
                 m.ecology_project_levels["stone_anchor"] = 1;
                 m.gorge_guide_placed = true;
             },
             1, "已建成"},
            {"stone_gorge", 6, [](RiverGameModel& m) { m.gorge_wheel_harvested = 9; }, 9, "9/24 条运鱼"},
            {"stone_gorge", 7, [](RiverGameModel& m) { m.gorge_net_harvested = 5; }, 5, "5/12 条拦网捕获"},
            {"stone_gorge", 8, [](RiverGameModel& m) { m.watershed_caught = 801; }, 801, "800/800 条"},
            {"wetland_reach", 1, [](RiverGameModel& m) { m.rod_owned = true; }, 1, "1/1"},
            {"wetland_reach", 3, [](RiverGameModel& m) { m.rod_speed_level = 2; }, 0, "0/2"},
            {"wetland_reach", 6,
             [](RiverGameModel& m) {
                 m.rod_owned = true;
                 m.rod_count = 2;
             },
             2, "2/3"},
            {"wetland_reach", 9,
             [](RiverGameModel& m) {
                 // Two levels are needed together and the lower one decides: min(5, 3) = 3 of 4.
                 // An earlier case shows that a speed level without an owned rod counts as 0.
                 m.rod_owned = true;
                 m.rod_speed_level = 5;
                 m.rod_quality_level = 3;
             },
             3, "3/4"},
            {"wetland_reach", 5, [](RiverGameModel& m) { m.ecology_value = 50.7; }, 50, "50/50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.watershed) + " #" + std::to_string(c.index + 1));
        RiverGameModel model;
        // Written directly, because switching properly would apply the entry conditions and load
        // that watershed's own progress over the prepared state.
        model.current_watershed_id = c.watershed;
        model.milestone_index = c.index;
        // Runs last, on an otherwise new model. Some milestones do not start from zero there: the
        // fifth one in the snow source already reads 2/8.
        c.prepare(model);
        EXPECT_EQ(model.current_milestone_value(), c.value);
        EXPECT_EQ(model.milestone_progress_text(), c.text);
        // Completion must agree with the uncapped value, so going past the target still counts as
        // complete.
        EXPECT_EQ(model.milestone_is_complete(), c.value >= model.current_milestone_definition().target);
    }
}

// The paid reward is the table's first reward times a factor for the watershed: 20 × 1, 120 × 3,
// 500 × 4, 280 × 8 and 300 × 16.
TEST(Milestones, RewardsFollowTheWatershed) {
    struct Case {
        const char* watershed;
        std::int64_t first_reward;
    };
    const Case cases[] = {{"valley_stream", 20},
                          {"forest_bend", 360},
                          {"snow_source", 2000},
                          {"stone_gorge", 2240},
                          {"wetland_reach", 4800}};
    for (const Case& c : cases) {
        RiverGameModel model;
        model.current_watershed_id = c.watershed;
        EXPECT_EQ(model.current_milestone_reward(), c.first_reward) << c.watershed;
    }
}

// Claims the last valley milestone and then asks every question of a chain that has run out. The
// index now lies one past the table, so each answer has to be a neutral one instead of a read
// beyond the end.
TEST(Milestones, AFinishedChainHasNothingLeftToClaim) {
    RiverGameModel model;
    model.milestone_index = 7;
    EXPECT_EQ(model.current_milestone_definition().id, "build_hatchery");
    EXPECT_FALSE(model.all_milestones_claimed());
    model.milestone_index = 12;
    // The last valley milestone asks for inlet level 6, so this makes it claimable.
    model.inlet_level = 6;
    ASSERT_EQ(model.claim_current_milestone(), 3200);
    EXPECT_TRUE(model.all_milestones_claimed());
    EXPECT_TRUE(model.current_milestone_definition().empty());
    EXPECT_EQ(model.current_milestone_value(), 0);
    EXPECT_FALSE(model.milestone_is_complete());
    EXPECT_EQ(model.milestone_progress_text(), "全部完成");
    EXPECT_EQ(model.current_milestone_reward(), 0);
    ChangeCounter changes(model);
    EXPECT_EQ(model.claim_current_milestone(), 0);
    // The index stays at the length of the chain. If it went on growing, the test for a finished
    // chain and the closing title could no longer rely on it.
    EXPECT_EQ(model.milestone_index, 13);
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(model.progression_phase_name(), "河段认证完成");
}

// Each change of state opens the next character: a catch the rod seller, an owned rod the net
// maker, a placed net the inlet engineer, inlet level 3 the accountant and three discovered
// species the researcher.
TEST(Characters, UnlockStepByStep) {
    RiverGameModel model;
    model.total_caught = 1;
    EXPECT_EQ(model.unlocked_npc_ids(), (Ids{"hand_net", "rod"}));
    model.rod_owned = true;
    EXPECT_TRUE(model.npc_is_unlocked("net"));
    model.net_positions.push_back({700, 300});
    EXPECT_TRUE(model.npc_is_unlocked("inlet"));
    model.inlet_level = 3;
    EXPECT_TRUE(model.npc_is_unlocked("accountant"));
    EXPECT_FALSE(model.npc_is_unlocked("researcher"));
    model.discovered_fish_ids = {"whitebait", "crucian", "yellow_perch"};
    EXPECT_EQ(model.unlocked_npc_ids(), (Ids{"hand_net", "rod", "net", "inlet", "accountant", "researcher"}));
    EXPECT_FALSE(model.npc_is_unlocked("manager"));
    // The ice master belongs to the snow source, so no amount of valley progress unlocks him here.
    EXPECT_FALSE(model.npc_is_unlocked("ice_master"));

    RiverGameModel by_milestones;
    // Progress along the chain is enough by itself: this model has no rod, net, inlet level or
    // discoveries of its own, yet the same six are open.
    by_milestones.milestone_index = 5;
    EXPECT_EQ(by_milestones.unlocked_npc_ids(), (Ids{"hand_net", "rod", "net", "inlet", "accountant", "researcher"}));
}

TEST(Characters, ValleyUnlocksCarryIntoLaterWatersheds) {
    RiverGameModel model;
    // The finished chain and the beaten boss together open the forest, without the test switch
    // that unlocks all watersheds.
    claim_all(model);
    model.boss_defeated = true;
    ASSERT_TRUE(model.switch_watershed("forest_bend"));
    EXPECT_EQ(model.milestone_index, 0);
    // The forest starts at milestone 0, so these unlocks come from what was achieved in the
    // valley. A model merely set to the forest, as in the next test, has only the hand-net fisher.
    EXPECT_EQ(model.unlocked_npc_ids(), (Ids{"hand_net", "rod", "net", "inlet", "accountant", "researcher"}));
    EXPECT_EQ(model.progression_phase_name(), "探索林湾鱼种");
}

// Names and unlocks that depend on the watershed alone, on a model without any progress. The rod
// character is renamed in three of the five watersheds, and the wetland opens four more characters
// from the start.
TEST(Characters, WatershedRulesAndNames) {
    struct Case {
        const char* watershed;
        const char* rod_name;
        bool ice_master;
        Ids unlocked;
    };
    const Case cases[] = {
            {"valley_stream", "钓鱼佬", false, {"hand_net"}},
            {"forest_bend", "钓鱼佬", false, {"hand_net"}},
            {"snow_source", "打窝仙人", true, {"hand_net", "ice_master"}},
            {"stone_gorge", "水轮匠", false, {"hand_net"}},
            {"wetland_reach", "地热工程师", false, {"hand_net", "rod", "net", "inlet", "researcher"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watershed);
        RiverGameModel model;
        model.current_watershed_id = c.watershed;
        EXPECT_EQ(model.npc_display_name("rod"), c.rod_name);
        EXPECT_EQ(model.npc_display_name("ice_master"), "打窝仙人");
        EXPECT_EQ(model.npc_display_name("accountant"), "渔场账房");
        // An id without a display name is returned unchanged.
        EXPECT_EQ(model.npc_display_name("manager"), "manager");
        EXPECT_EQ(model.npc_is_unlocked("ice_master"), c.ice_master);
        EXPECT_EQ(model.unlocked_npc_ids(), c.unlocked);
    }
}

TEST(Characters, DefaultNamesInUnlockOrder) {
    const RiverGameModel model;
    std::vector<std::string> names;
    // Follows the shared unlock order, so adding or moving a character there requires the same
    // change in this list.
    for (std::string_view id : NPC_UNLOCK_ORDER) names.push_back(model.npc_display_name(id));
    EXPECT_EQ(names, (std::vector<std::string>{"手抄网渔夫", "钓鱼佬", "打窝仙人", "拦河网工匠", "入水口工程师",
                                               "渔场账房", "河流研究员"}));
}

// Walks the index from 0 until the chain counts as finished and collects a title at each step. A
// missing or surplus title therefore fails as well as a wrong one. The valley and the wetland
// share one column although their milestones differ.
TEST(PhaseTitles, EveryColumnInClaimOrder) {
    struct Case {
        const char* watershed;
        std::vector<std::string_view> titles;
    };
    const std::vector<std::string_view> valley = {
            "学习手抄网", "建立自动捕捞", "布置拦河网",   "扩建入水口",   "收集鱼种",     "恢复生态",    "开展生态研究",
            "扩建河口",   "扩大自动化",   "完善鱼类图鉴", "稳定规模产出", "深化生态研究", "完成河段认证"};
    const Case cases[] = {
            {"valley_stream", valley},
            {"wetland_reach", valley},
            {"forest_bend",
             {"探索林湾鱼种", "重建岸边垂钓", "布置林湾拦网", "清理漂流物", "修复林湾生态", "建设林木涵养带",
              "完善林湾图鉴", "扩大自动化", "深化林湾研究", "完成林湾认证"}},
            {"snow_source",
             {"探查冰下鱼群", "开凿第一口冰洞", "学习冰洞围捕", "扩大冰洞群", "强化投饵与围网", "完成雪岭认证"}},
            {"stone_gorge",
             {"预判急流鱼群", "重建峡谷垂钓", "建立分段拦截", "建设导流石锚", "探索峡谷鱼种", "稳定石峡生态",
              "扩大急流自动化", "深化石峡研究", "稳定规模产出", "完成石峡认证"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watershed);
        RiverGameModel model;
        model.current_watershed_id = c.watershed;
        std::vector<std::string_view> titles;
        // The model's own index is the loop variable, so the model itself decides where the walk
        // ends.
        for (model.milestone_index = 0; !model.all_milestones_claimed(); ++model.milestone_index) {
            titles.push_back(model.progression_phase_name());
        }
        EXPECT_EQ(titles, c.titles);
    }
}

// Covers the edges of the columns. An index equal to the chain's length gives the closing title,
// for example 6 in the snow source, and a negative index gives a general title instead of reading
// before the table.
TEST(PhaseTitles, ByWatershedAndIndex) {
    struct Case {
        const char* watershed;
        int index;
        std::string_view title;
    };
    const Case cases[] = {
            {"valley_stream", 12, "完成河段认证"}, {"wetland_reach", 3, "扩建入水口"},
            {"wetland_reach", 13, "河段认证完成"}, {"snow_source", 5, "完成雪岭认证"},
            {"snow_source", 6, "雪岭认证完成"},    {"stone_gorge", 6, "扩大急流自动化"},
            {"stone_gorge", 10, "石峡认证完成"},   {"forest_bend", 9, "完成林湾认证"},
            {"forest_bend", 10, "林湾认证完成"},   {"valley_stream", -1, "河段经营"},
    };
    for (const Case& c : cases) {
        RiverGameModel model;
        model.current_watershed_id = c.watershed;
        model.milestone_index = c.index;
        EXPECT_EQ(model.progression_phase_name(), c.title) << c.watershed << " " << c.index;
    }
}

} // namespace
