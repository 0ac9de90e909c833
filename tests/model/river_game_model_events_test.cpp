/*
 * Pins how timed river events behave in RiverGameModel, from the ids a watershed offers to the
 * texts and rate factors that apply while one runs. A test prepares a model, often by writing its
 * public fields directly, then starts an event, advances its clock and reads derived values back.
 * The running event lives in current_event, event_remaining and event_target_fish_id between those
 * calls. ChangeCounter is attached before the calls under test, so signalled changes can be told
 * from silent or refused ones.
 */
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<std::string_view>;

// Order counts as well as content, since Ids is a vector. Four watershed ids, atlantis among them,
// share the valley list, while the forest and the gorge have their own. The call without an
// argument must answer for the current watershed, which gives the valley list on a new model.
TEST(RiverEvents, EachWatershedHasItsRotation) {
    struct Case {
        const char* watershed;
        Ids ids;
    };
    const Ids valley = {"fish_surge", "valley_clear_current", "trash_surge", "valley_shallow_school"};
    const Case cases[] = {
            {"valley_stream", valley},
            {"snow_source", valley},
            {"wetland_reach", valley},
            {"atlantis", valley},
            {"forest_bend", {"forest_shade", "forest_spring", "forest_branch_drift", "forest_mist_migration"}},
            {"stone_gorge", {"gorge_eddy", "gorge_fish_run", "gorge_clear_flow", "gorge_rockfall"}},
    };
    const RiverGameModel model;
    for (const Case& c : cases) EXPECT_EQ(model.available_event_ids(c.watershed), c.ids) << c.watershed;
    EXPECT_EQ(model.available_event_ids(), valley);
}

// Only discovered fish of the asked watershed count. With whitebait, crucian and two fish from
// elsewhere the valley stays at four ids; carp is the third local fish, so a fifth id appears at
// the end. The forest still offers four, because it counts its own fish.
TEST(RiverEvents, TheSightingJoinsOnceThreeLocalFishAreKnown) {
    RiverGameModel model;
    model.discovered_fish_ids = {"whitebait", "crucian", "yellow_perch", "brook_trout"};
    EXPECT_EQ(model.available_event_ids().size(), 4u);
    model.discovered_fish_ids.push_back("carp");
    const Ids ids = model.available_event_ids();
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids.back(), "fish_king_sighting");
    EXPECT_EQ(model.available_event_ids("forest_bend").size(), 4u);
}

TEST(RiverEvents, KnownIdsAndTheirTexts) {
    std::set<std::string_view> ids;
    for (const RiverEventDefinition& event : RIVER_EVENT_DEFINITIONS) {
        EXPECT_TRUE(RiverGameModel::event_is_known(event.id));
        EXPECT_FALSE(event.name.empty());
        EXPECT_FALSE(event.description.empty());
        ids.insert(event.id);
    }
    // The set counts distinct ids: three rotations of four events plus the sighting make 13.
    EXPECT_EQ(ids.size(), 13u);
    EXPECT_FALSE(RiverGameModel::event_is_known("none"));
    EXPECT_FALSE(RiverGameModel::event_is_known(""));
    EXPECT_FALSE(RiverGameModel::event_is_known("meteor_shower"));

    RiverGameModel model;
    EXPECT_EQ(model.event_display_name(), "");
    EXPECT_EQ(model.event_description(), "");
    // Written straight into the field because start_event refuses an unknown id. The getters still
    // have to cope with one, answering with empty texts and the neutral factor 1.0.
    model.current_event = "meteor_shower";
    EXPECT_EQ(model.event_display_name(), "");
    EXPECT_DOUBLE_EQ(model.event_spawn_interval_multiplier(), 1.0);
    model.current_event = "trash_surge";
    EXPECT_EQ(model.event_display_name(), "垃圾潮");
    EXPECT_EQ(model.event_description(), "大量垃圾涌入，拦河网更易堵塞");
}

// Starting through start_event makes each row prove two things: the watershed accepts the event,
// and the banner shows its texts. A failed start ends the whole test, because ASSERT_TRUE returns
// from the test body.
TEST(RiverEvents, BannerTextsOfEveryEvent) {
    struct Case {
        const char* watershed;
        const char* event;
        std::string_view name;
        std::string_view description;
    };
    const Case cases[] = {
            {"valley_stream", "fish_surge", "鱼潮", "鱼群涌入，生成速度提升"},
            {"valley_stream", "trash_surge", "垃圾潮", "大量垃圾涌入，拦河网更易堵塞"},
            {"valley_stream", "valley_clear_current", "清泉回流", "清泉冲淡浑水，漂流物明显减少"},
            {"valley_stream", "valley_shallow_school", "浅滩鱼影", "小鱼聚集浅滩，鱼流与手抄网成功率提升"},
            {"forest_bend", "forest_shade", "林荫鱼群", "林荫吸引当地鱼群，高级鱼权重与鱼流提升"},
            {"forest_bend", "forest_branch_drift", "落枝潮", "落枝大量漂入，手抄网清理更容易恢复生态"},
            {"forest_bend", "forest_spring", "林泉净流", "林泉汇入河湾，漂流物明显减少"},
            {"forest_bend", "forest_mist_migration", "雾林洄游", "薄雾掩护洄游鱼群，金鳞鱼与高级鱼更常出现"},
            {"stone_gorge", "gorge_eddy", "峡谷回流", "回流让鱼群短暂停留，手抄网更容易命中"},
            {"stone_gorge", "gorge_fish_run", "急流鱼阵", "高速鱼阵穿过峡谷，鱼流与高级鱼权重提升"},
            {"stone_gorge", "gorge_rockfall", "碎石冲刷", "碎石与落枝涌入，拦河网堵塞速度大幅提高"},
            {"stone_gorge", "gorge_clear_flow", "澄流间歇", "短暂澄流，漂流物明显减少"},
            // The snow and the lava chapter run the valley's events with the valley's texts.
            {"snow_source", "valley_clear_current", "清泉回流", "清泉冲淡浑水，漂流物明显减少"},
            {"wetland_reach", "valley_shallow_school", "浅滩鱼影", "小鱼聚集浅滩，鱼流与手抄网成功率提升"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.watershed) + " " + c.event);
        RiverGameModel model;
        model.current_watershed_id = c.watershed;
        ASSERT_TRUE(model.start_event(c.event, 40.0));
        EXPECT_EQ(model.event_display_name(), c.name);
        EXPECT_EQ(model.event_description(), c.description);
    }

    // A sighting whose target no catalog row knows names a generic fish.
    RiverGameModel model;
    model.current_event = "fish_king_sighting";
    model.event_target_fish_id = "sea_serpent";
    EXPECT_EQ(model.event_display_name(), "鱼王踪迹");
    EXPECT_EQ(model.event_description(), "目标鱼鱼王留下踪迹，目标鱼群与鱼王出现率提升");
}

// The spawn factor scales an interval, so a value below 1 makes fish come faster: 0.55 leaves 55 %
// of the usual wait. A debris factor above 1 means more debris. Forest and gorge events are read
// here without leaving the starting watershed, so the factors follow the event id alone.
TEST(RiverEvents, RateFactorsWhileEachEventRuns) {
    struct Case {
        const char* event;
        double spawn;
        double debris;
    };
    const Case cases[] = {
            {"none", 1.0, 1.0},
            {"fish_surge", 0.55, 1.0},
            {"trash_surge", 1.0, 3.4},
            {"valley_clear_current", 1.0, 0.62},
            {"valley_shallow_school", 0.82, 1.0},
            {"forest_shade", 0.72, 1.0},
            {"forest_branch_drift", 1.0, 4.2},
            {"forest_spring", 1.0, 0.55},
            {"forest_mist_migration", 0.88, 1.0},
            {"gorge_eddy", 0.8, 1.0},
            {"gorge_fish_run", 0.64, 1.0},
            {"gorge_rockfall", 1.0, 4.6},
            {"gorge_clear_flow", 1.0, 0.62},
            {"fish_king_sighting", 1.0, 1.0},
    };
    RiverGameModel model;
    for (const Case& c : cases) {
        model.current_event = c.event;
        EXPECT_DOUBLE_EQ(model.event_spawn_interval_multiplier(), c.spawn) << c.event;
        EXPECT_DOUBLE_EQ(model.debris_event_multiplier(), c.debris) << c.event;
    }
}

TEST(RiverEvents, StartRunsDownAndEndsWithOneSignal) {
    RiverGameModel model;
    const double interval = model.spawn_interval();
    ChangeCounter changes(model);
    ASSERT_TRUE(model.start_event("fish_surge", 10.0));
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(model.current_event, "fish_surge");
    EXPECT_DOUBLE_EQ(model.spawn_interval(), interval * 0.55);
    EXPECT_EQ(model.spawn_batch_size(), 2);

    // Time that leaves the event running is silent: 10 - 4 = 6 remain and the count stays at 1.
    model.advance_event(4.0);
    EXPECT_DOUBLE_EQ(model.event_remaining, 6.0);
    // A zero or negative step is ignored. Subtracting -3 would stretch the event from 6 to 9.
    model.advance_event(0.0);
    model.advance_event(-3.0);
    EXPECT_DOUBLE_EQ(model.event_remaining, 6.0);
    EXPECT_EQ(changes.count, 1);

    // The step of 7 overshoots the 6 left; the remainder stops at 0 instead of -1, and the end
    // emits a single signal. With no event running, the further step of 5 emits nothing.
    model.advance_event(7.0);
    EXPECT_EQ(model.current_event, "none");
    EXPECT_DOUBLE_EQ(model.event_remaining, 0.0);
    EXPECT_EQ(changes.count, 2);
    EXPECT_DOUBLE_EQ(model.spawn_interval(), interval);
    model.advance_event(5.0);
    EXPECT_EQ(changes.count, 2);
}

TEST(RiverEvents, AStartReplacesTheRunningEvent) {
    RiverGameModel model;
    model.discovered_fish_ids = {"whitebait", "crucian", "carp"};
    ASSERT_TRUE(model.start_fish_king_sighting("carp", 40.0));
    ASSERT_TRUE(model.start_event("trash_surge", 12.0));
    EXPECT_EQ(model.current_event, "trash_surge");
    EXPECT_DOUBLE_EQ(model.event_remaining, 12.0);
    EXPECT_EQ(model.event_target_fish_id, "");
}

TEST(RiverEvents, RefusedStartsChangeNothing) {
    struct Case {
        const char* label;
        const char* event;
        double duration;
    };
    const Case cases[] = {
            {"another watershed's event", "forest_shade", 40.0},
            {"no event", "none", 40.0},
            {"unknown id", "meteor_shower", 40.0},
            {"zero duration", "fish_surge", 0.0},
            {"negative duration", "fish_surge", -5.0},
            {"sighting through the plain start", "fish_king_sighting", 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RiverGameModel model;
        // Three local fish unlock the sighting, so its row is refused because the plain start does
        // not take it, not because it is still locked.
        model.discovered_fish_ids = {"whitebait", "crucian", "carp"};
        ChangeCounter changes(model);
        EXPECT_FALSE(model.start_event(c.event, c.duration));
        EXPECT_EQ(model.current_event, "none");
        EXPECT_EQ(changes.count, 0);
    }
}

// Each row breaks one condition and meets the others. In the third row three local fish unlock the
// sighting and yellow_perch is discovered, so only its foreign watershed can cause the refusal.
TEST(FishKingSighting, NeedsADiscoveredLocalFishAndTheUnlockedSighting) {
    struct Case {
        const char* label;
        std::vector<std::string> discovered;
        const char* fish;
        double duration;
    };
    const Case cases[] = {
            {"two local fish known", {"whitebait", "crucian"}, "whitebait", 30.0},
            {"undiscovered local fish", {"whitebait", "crucian", "carp"}, "sturgeon", 30.0},
            {"fish of another watershed", {"whitebait", "crucian", "carp", "yellow_perch"}, "yellow_perch", 30.0},
            {"zero duration", {"whitebait", "crucian", "carp"}, "carp", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RiverGameModel model;
        model.discovered_fish_ids = c.discovered;
        ChangeCounter changes(model);
        EXPECT_FALSE(model.start_fish_king_sighting(c.fish, c.duration));
        EXPECT_EQ(model.current_event, "none");
        EXPECT_EQ(changes.count, 0);
    }
}

TEST(FishKingSighting, RaisesTheTargetsChancesAndNamesIt) {
    RiverGameModel model;
    model.discovered_fish_ids = {"whitebait", "crucian", "carp"};
    ChangeCounter changes(model);
    ASSERT_TRUE(model.start_fish_king_sighting("whitebait", 40.0));
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(model.event_target_fish_id, "whitebait");
    EXPECT_EQ(model.event_display_name(), "鱼王踪迹");
    EXPECT_EQ(model.event_description(), "白条鱼鱼王留下踪迹，目标鱼群与鱼王出现率提升");

    // The sighting gives its target 0.014, four times the 0.0035 of crucian. With the first
    // argument true the target gets no such lift. The spawn weight favours the target alone too,
    // 4.5 against 1.0.
    EXPECT_DOUBLE_EQ(model.fish_king_spawn_chance(false, "whitebait"), 0.014);
    EXPECT_DOUBLE_EQ(model.fish_king_spawn_chance(false, "crucian"), 0.0035);
    EXPECT_DOUBLE_EQ(model.fish_king_spawn_chance(true, "whitebait"), 0.0035);
    EXPECT_DOUBLE_EQ(model.event_fish_spawn_weight_multiplier("whitebait"), 4.5);
    EXPECT_DOUBLE_EQ(model.event_fish_spawn_weight_multiplier("crucian"), 1.0);
    model.fish_king_lure_level = 5;
    EXPECT_DOUBLE_EQ(model.fish_king_spawn_chance(false, "whitebait"), 0.036);

    // A step that uses up the duration exactly already ends the event, and the target id goes with
    // it.
    model.advance_event(40.0);
    EXPECT_EQ(model.event_target_fish_id, "");
    EXPECT_EQ(model.current_event, "none");
}

TEST(RiverEvents, AnEventLeftBehindResumesOnReturn) {
    RiverGameModel model;
    model.milestone_index = RiverGameModel::watershed_milestone_count("valley_stream");
    model.boss_defeated = true;
    ASSERT_TRUE(model.switch_watershed("forest_bend"));
    ASSERT_TRUE(model.start_event("forest_branch_drift", 30.0));
    model.advance_event(5.0);
    ASSERT_TRUE(model.switch_watershed("valley_stream"));
    EXPECT_EQ(model.current_event, "none");
    // The event clock stands still for a watershed that is not current. Of the 30 only the 5 spent
    // in the forest are used, and the 100 passed in the valley cost nothing, so 25 remain on
    // return.
    model.advance_event(100.0);
    ASSERT_TRUE(model.switch_watershed("forest_bend"));
    EXPECT_EQ(model.current_event, "forest_branch_drift");
    EXPECT_DOUBLE_EQ(model.event_remaining, 25.0);
}

} // namespace
