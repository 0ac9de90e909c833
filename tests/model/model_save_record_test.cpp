/*
 * Checks that a model survives being saved and read back, that records in older layouts are
 * converted, and that damaged fields end up at a default or a bound. The round trips go from
 * to_dict through model_save_record_to_json, a text dump and a parse into load_from_dict, which is
 * the path a file takes. Results are compared at two levels: the WatershedLocalState base of the
 * model for the watershed being played, and the whole record for everything else. Switching
 * replaces that base, so helpers fill it only after the switch. The last tests cover moving
 * facilities and placing the gorge guide, where a refusal must send no change signal.
 */
#include "game/model/model_save_record.h"
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The order is the unlock order: walk_to finishes one entry to open the next. The parameterised
// suites below also run once for each entry.
const std::vector<std::string> CHAIN = {"valley_stream", "forest_bend", "snow_source", "stone_gorge", "wetland_reach"};

// Certifies and clears every watershed before `target`, switching along the chain.
void walk_to(RiverGameModel& model, std::string_view target) {
    // An ASSERT in a helper returns from the helper alone, so after a failed step the test itself
    // goes on with the model left in an earlier watershed.
    while (model.current_watershed_id != target) {
        // Both conditions are written into the watershed being left, so they replace the milestone
        // index and boss flag a test set there before the walk.
        model.milestone_index = model.milestone_count();
        model.record_boss_defeated(0);
        const auto next = std::find(CHAIN.begin(), CHAIN.end(), model.current_watershed_id) + 1;
        // Checked before next is dereferenced: a target missing from the chain runs the walk to
        // the last entry, where there is no next one.
        ASSERT_NE(next, CHAIN.end());
        ASSERT_TRUE(model.switch_watershed(*next)) << *next;
    }
}

// With every watershed open, a switch unless already there.
void go_to(RiverGameModel& model, const std::string& watershed_id) {
    if (model.current_watershed_id != watershed_id) {
        ASSERT_TRUE(model.switch_watershed(watershed_id)) << watershed_id;
    }
}

// A watershed worked on in every part of its state, so a field lost on the way through the file shows.
void build_up_current(RiverGameModel& model, int seed) {
    // The seed makes two build-ups tell apart, so a state stored under the wrong watershed is
    // noticed. Coins belong to the whole game, so a second call overwrites the first one's value.
    model.coins = 1000 + seed;
    model.watershed_caught = 40 + seed;
    model.watershed_fishing_income = 900 + seed;
    // Seeds 0, 1 and 2 give levels 3, 4 and 5, within the cap of 6, so the load has nothing to
    // cut.
    model.inlet_level = 3 + seed % 3;
    model.hatchery_positions = {{300.0 + seed, 190.0}, {420.5, 200.25}};
    model.hatchery_speed_level = 2;
    model.hatchery_quality_level = 3;
    model.hand_net_level = 4;
    model.hand_net_size_level = 2;
    model.auto_hand_net_level = 3;
    model.fish_king_lure_level = 1;
    model.net_positions = {{600.0, 300.0}, {735.0, 360.0}};
    model.net_blockages = {72.5, 18.0};
    model.net_owned = true;
    model.net_level = 3;
    model.ecology_value = 61.25;
    model.trash_cleared = 12;
    model.watershed_unintercepted_debris = 3;
    model.rod_owned = true;
    model.rod_count = 3;
    model.rod_speed_level = 2;
    model.rod_quality_level = 4;
    model.cleanup_level = 2;
    model.ecology_project_levels = {{"reed_buffer", 1}, {"spawning_bed", 2}};
    model.ecology_projects = {"reed_buffer", "spawning_bed"};
    model.manager_hired = true;
    model.manager_level = 3;
    model.current_event = "fish_surge";
    model.event_remaining = 17.5;
    model.fishing_order_index = 4;
    // A load cuts the progress to the order's target, so a small value is used that comes back as
    // it was.
    model.fishing_order_progress = 1;
    model.milestone_index = 2;
    // Filled only where ice fishing exists; elsewhere the ice fields keep their first-visit
    // values.
    if (model.ice_fishing_is_available()) {
        model.ice_hole_positions = {{500.0, 280.0}, {640.0, 320.0}};
        model.ice_hole_stocks = {4, 9};
        model.ice_bait_level = 3;
        model.ice_net_level = 2;
        model.ice_auto_level = 1;
        model.ice_catches = 33;
        model.ice_income = 4400;
    }
    if (model.waterwheel_is_available()) {
        // The guide is refused without a rod, so this has to follow rod_owned above. Going through
        // the method also marks the guide as placed.
        ASSERT_TRUE(model.set_gorge_guide(0.3, -120.0));
    }
}

// Fills the fields that belong to the whole game and not to one watershed, leaving coins to the
// caller. They lie within their bounds and agree with each other, so a difference after a load is
// a loss and not a correction.
void build_up_globals(RiverGameModel& model) {
    model.total_caught = 120;
    model.rare_caught = 9;
    model.fish_spawned = 300;
    model.capture_failures = 14;
    model.fish_escaped_downstream = 60;
    model.debris_escaped_downstream = 8;
    // The three ways of catching add up to the total: 70 + 30 + 20 = 120.
    model.hand_net_catches = 70;
    model.hand_net_income = 700;
    model.net_catches = 30;
    model.net_income = 450;
    model.rod_catches = 20;
    model.rod_income = 310;
    model.total_background_income = 5000;
    // 0.375 is three eighths, exact in binary, so it can be compared for equality after the trip
    // through text.
    model.background_income_remainder = 0.375;
    model.ad_boost_watersheds = {{"valley_stream", true}};
    model.last_ad_reward_id = "ad-7";
    model.fish_catches_by_id = {{"whitebait", 12}, {"carp", 3}};
    model.rare_fish_catches_by_id = {{"whitebait", 2}};
    // A load rounds weights to hundredths, so two decimals at most come back unchanged.
    model.fish_best_weights_by_id = {{"whitebait", 0.42}};
    model.fish_king_weights_by_id = {{"carp", 6.5}};
    model.discovered_fish_ids = {"whitebait", "carp"};
    model.forest_basket_bait_level = 3;
    // The empty basket in the middle shows that baskets keep their positions: dropping it would
    // hand the third basket's fish to the second.
    model.forest_basket_stock = {{{5, false, "黄鲈", 0.8, false}}, {}, {{9, true, "虹鳟", 1.5, true}}};
    model.gorge_transport_level = 2;
    model.gorge_wheel_stock = {{20, false, "港湾狗鱼", 3.25, false}};
}

// Every field of the current working set away from its first-visit value and within its bounds.
void set_every_local_field(RiverGameModel& model, int seed) {
    // Unlike build_up_current this leaves no field out and ignores which facilities the watershed
    // offers, as the key-by-key comparison with a first visit needs a difference everywhere. A new
    // field of the working set has to be added here.
    model.watershed_caught = 50 + seed;
    model.basket_harvested = 7 + seed;
    // Seeds 0 to 4 give 0.25 to 0.29 here and -40 to -44 below, inside the guide's ranges of 0.08
    // to 0.58 and 300 to either side.
    model.gorge_guide_progress = 0.25 + 0.01 * seed;
    model.gorge_guide_lateral = -40.0 - seed;
    model.gorge_guide_placed = true;
    model.gorge_wheel_harvested = 11 + seed;
    model.gorge_net_harvested = 13 + seed;
    model.watershed_fishing_income = 900 + seed;
    // False is the value that differs: a watershed visited for the first time starts with true.
    model.watershed_income_complete = false;
    // Seeds 0 to 4 give levels 2 to 6, so the first-visit level 1 is avoided and the cap of 6 is
    // reached but not passed.
    model.inlet_level = 2 + seed % 5;
    model.hatchery_positions = {{300.0 + seed, 190.0}, {420.5, 200.25}};
    model.hatchery_speed_level = 2;
    model.hatchery_quality_level = 3;
    model.ice_hole_positions = {{500.0, 280.0 + seed}, {640.0, 320.0}};
    model.ice_hole_stocks = {4, 9};
    model.ice_bait_level = 3;
    model.ice_net_level = 2;
    model.ice_auto_level = 1;
    model.ice_catches = 33 + seed;
    model.ice_income = 4400 + seed;
    model.hand_net_level = 4;
    model.hand_net_size_level = 2;
    model.auto_hand_net_level = 3;
    model.fish_king_lure_level = 1;
    model.net_owned = true;
    model.net_level = 3;
    model.net_positions = {{600.0, 300.0 + seed}, {735.0, 360.0}};
    model.net_blockages = {72.5, 18.0 + seed};
    model.ecology_value = 61.25;
    model.trash_cleared = 12 + seed;
    model.watershed_unintercepted_debris = 3 + seed;
    model.rod_owned = true;
    model.rod_count = 3;
    model.rod_speed_level = 2;
    model.rod_quality_level = 4;
    model.cleanup_level = 2;
    model.ecology_project_levels = {{"reed_buffer", 1}, {"spawning_bed", 2 + seed}};
    model.ecology_projects = {"reed_buffer", "spawning_bed"};
    model.manager_hired = true;
    model.manager_level = 3;
    // The event has to be a sighting, because the target below is cleared on loading for an event
    // of another kind.
    model.current_event = "fish_king_sighting";
    model.event_remaining = 17.5 + seed;
    // Taken from the watershed's own list, so the function has to run after the switch to that
    // watershed.
    model.event_target_fish_id = std::string(model.watershed_fish_types().front()->id);
    model.fishing_order_index = 4 + seed;
    model.fishing_order_progress = 1;
    model.milestone_index = 1;
    model.boss_defeated = true;
}

// What a file holds: the record written out as text and parsed again.
json through_text(const ModelSaveRecord& record) { return json::parse(model_save_record_to_json(record).dump()); }

// The unlock switch stays off here, so a record from a watershed its states do not open loads into
// the valley. Tests that need the switch build the model themselves.
RiverGameModel loaded_from(const json& data) {
    RiverGameModel model;
    model.load_from_dict(data);
    return model;
}

} // namespace

// The parameter is the watershed being played when the game is saved.
class RecordRoundTrip : public testing::TestWithParam<std::string> {};

// Walks to the parameter's watershed under the normal unlock rules, saves, loads and compares,
// then goes back to the valley to see that its state travelled separately.
TEST_P(RecordRoundTrip, EveryFieldComesBackInItsOwnWatershed) {
    RiverGameModel original;
    // The first watershed keeps its own build-up, so the switch afterwards proves each kept its own.
    build_up_current(original, 1);
    // Copies only the base part of the model, a snapshot of the valley before the walk changes it.
    const WatershedLocalState valley_before = original;
    walk_to(original, GetParam());
    if (GetParam() != "valley_stream") build_up_current(original, 2);
    // Set after the walk, so nothing the walk counts or pays can alter the values.
    build_up_globals(original);

    const ModelSaveRecord record = original.to_dict();
    RiverGameModel loaded;
    ChangeCounter changes(loaded);
    loaded.load_from_dict(through_text(record));

    // A load sends one signal for the whole record, not one for each field.
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(loaded.current_watershed_id, GetParam());
    EXPECT_EQ(static_cast<const WatershedLocalState&>(loaded), static_cast<const WatershedLocalState&>(original));
    // Covers what the base comparison above leaves out: the fields of the whole game and the
    // stored states of the other watersheds.
    EXPECT_EQ(loaded.to_dict(), original.to_dict());

    if (GetParam() != "valley_stream") {
        ASSERT_TRUE(loaded.switch_watershed("valley_stream"));
        WatershedLocalState expected_valley = valley_before;
        // walk_to finished the valley on its way out, so the snapshot is brought up to that point
        // before it is compared.
        expected_valley.milestone_index = loaded.milestone_count();
        expected_valley.boss_defeated = true;
        EXPECT_EQ(static_cast<const WatershedLocalState&>(loaded), expected_valley);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWatershed, RecordRoundTrip, testing::ValuesIn(CHAIN));

class FullRecordRoundTrip : public testing::TestWithParam<std::string> {};

// Fills every watershed and every field, so a key lost in writing or reading cannot hide behind a
// default value. The parameter changes which state is live at the save, as that one is held both
// at the top level and in its own entry.
TEST_P(FullRecordRoundTrip, EveryKeyOfEveryWatershedComesBack) {
    RiverGameModel original;
    original.test_unlock_all_watersheds = true;
    // The index serves as the seed, which gives the five watersheds five different states.
    for (std::size_t i = 0; i < CHAIN.size(); ++i) {
        go_to(original, CHAIN[i]);
        set_every_local_field(original, static_cast<int>(i));
    }
    go_to(original, GetParam());
    build_up_globals(original);
    // build_up_globals leaves coins alone, and at 0 they would equal a new game's and fail the
    // check below.
    original.coins = 4321;
    const ModelSaveRecord record = original.to_dict();

    // The build-up reaches every key, so no field can be lost unseen.
    const json written = model_save_record_to_json(record);
    RiverGameModel first_visit_model;
    const json first_visit = model_save_record_to_json(first_visit_model.to_dict());
    for (auto entry = written.begin(); entry != written.end(); ++entry) {
        // The schema number is the same in every record, and the watershed id equals a new game's
        // when the parameter is the valley.
        if (entry.key() == "save_schema" || entry.key() == "current_watershed_id") continue;
        // A key added to the record but not to the helpers above fails here, which is the reminder
        // to fill it.
        EXPECT_NE(entry.value(), first_visit.at(entry.key())) << entry.key();
    }
    // A new game has an entry for the valley alone, so that entry stands for a first visit to all
    // five.
    const json& first_visit_state = first_visit.at("watershed_states").at("valley_stream");
    for (const std::string& watershed_id : CHAIN) {
        const json& state = written.at("watershed_states").at(watershed_id);
        for (auto entry = state.begin(); entry != state.end(); ++entry) {
            EXPECT_NE(entry.value(), first_visit_state.at(entry.key())) << watershed_id << " " << entry.key();
        }
    }

    RiverGameModel loaded;
    loaded.test_unlock_all_watersheds = true;
    loaded.load_from_dict(through_text(record));
    EXPECT_EQ(loaded.current_watershed_id, GetParam());
    EXPECT_EQ(loaded.to_dict(), original.to_dict());
    // Both models take the same switches, so each stored state is compared after it has become the
    // live one, not only inside the record.
    for (const std::string& watershed_id : CHAIN) {
        go_to(loaded, watershed_id);
        go_to(original, watershed_id);
        EXPECT_EQ(static_cast<const WatershedLocalState&>(loaded), static_cast<const WatershedLocalState&>(original))
                << watershed_id;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWatershed, FullRecordRoundTrip, testing::ValuesIn(CHAIN));

// The exact counts make an added or dropped key a deliberate change, 70 at the top level and 47 in
// a watershed's entry.
TEST(RecordWriting, HoldsTheSeventyKeysAndNoOlderOnes) {
    RiverGameModel model;
    const json record = model_save_record_to_json(model.to_dict());
    EXPECT_EQ(record.size(), 70u);
    EXPECT_EQ(record.at("save_schema"), 11);
    // These are keys the LegacyRecord tests still read; they are converted on loading and not
    // written back.
    for (const char* old_key : {"net_stored_value", "water_quality", "habitat", "migration", "eco_points",
                                "basket_owned", "basket_level", "basket_catches", "manager_hired", "manager_level"}) {
        EXPECT_FALSE(record.contains(old_key)) << old_key;
    }
    // The ice holes live only in their watershed's entry.
    EXPECT_FALSE(record.contains("ice_hole_stocks"));
    const json& entry = record.at("watershed_states").at("valley_stream");
    EXPECT_EQ(entry.size(), 47u);
    EXPECT_TRUE(entry.contains("ice_hole_stocks"));
    // The file's name for what the model calls manager_level.
    EXPECT_TRUE(entry.contains("net_maintenance_speed_level"));
}

// Saving is no change to the game, so listeners hear nothing, yet it does write to the model: the
// live working set is copied into its entry in watershed_states.
TEST(RecordWriting, ToDictStoresTheWorkingSetSilentlyAndNormalisesResearch) {
    RiverGameModel model;
    ChangeCounter changes(model);
    model.inlet_level = 5;
    model.net_positions = {{600.0, 300.0}, {735.0, 360.0}};
    model.net_blockages = {30.0, 65.0};
    // A list-only research state of an old version: one entry per level.
    model.ecology_projects = {"spawning_bed", "reed_buffer", "spawning_bed"};
    const ModelSaveRecord record = model.to_dict();
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(model.watershed_states.at("valley_stream").inlet_level, 5);
    // The older single-net key holds one number for all nets; blockages of 30 and 65 are written
    // as 65.
    EXPECT_EQ(record.net_blockage, 65.0);
    // Counting the list gives spawning_bed level 2 and reed_buffer level 1; the list itself is
    // written sorted, with each project once.
    EXPECT_THAT(record.working_set.ecology_projects, testing::ElementsAre("reed_buffer", "spawning_bed"));
    EXPECT_EQ(record.working_set.ecology_project_levels,
              (std::map<std::string, int>{{"reed_buffer", 1}, {"spawning_bed", 2}}));
}

TEST(LegacyRecord, EcologyPartsAndEcoPointsBecomeEcologyAndCoins) {
    const RiverGameModel model =
            loaded_from({{"coins", 100}, {"water_quality", 45}, {"habitat", 41}, {"migration", 30}, {"eco_points", 7}});
    // The plain mean of 45, 41 and 30 would be 38.67, so the three parts do not count equally. The
    // tolerance allows for rounding in the sum.
    EXPECT_NEAR(model.ecology_value, 39.85, 1e-9);
    // Each eco point is worth ten coins: 100 + 7 × 10 = 170.
    EXPECT_EQ(model.coins, 170);
}

TEST(LegacyRecord, NoEcologyAtAllReadsTheOldDefaults) {
    // A record without ecology of either kind gives 29.5, while one whose ecology_value is there
    // but unreadable gives 30, as the damaged cases below expect.
    EXPECT_NEAR(loaded_from(json::object()).ecology_value, 29.5, 1e-9);
}

// A basket turns into one rod whose speed takes the basket's level, while quality starts at 1. The
// old record has no net position, so its one net is put at the default place with its saved
// blockage.
TEST(LegacyRecord, BasketsBecomeRodsAndTheSingleNetComesBack) {
    const RiverGameModel model = loaded_from({{"basket_owned", true},
                                              {"basket_level", 3},
                                              {"basket_catches", 9},
                                              {"net_owned", true},
                                              {"net_blockage", 72.0},
                                              {"coins", 10},
                                              {"net_stored_value", 57}});
    EXPECT_TRUE(model.rod_owned);
    EXPECT_EQ(model.rod_count, 1);
    EXPECT_EQ(model.rod_speed_level, 3);
    EXPECT_EQ(model.rod_quality_level, 1);
    EXPECT_EQ(model.rod_catches, 9);
    ASSERT_EQ(model.net_positions.size(), 1u);
    EXPECT_EQ(model.net_positions[0], (engine::Vector2{735.0, 360.0}));
    EXPECT_THAT(model.net_blockages, testing::ElementsAre(72.0));
    EXPECT_TRUE(model.net_owned);
    // The net's stored value is paid out on loading, 10 + 57 = 67, and the same 57 counts as net
    // income.
    EXPECT_EQ(model.coins, 67);
    EXPECT_EQ(model.net_income, 57);
}

// Without watershed_states the fields at the top level are the only working set, and they go to
// the valley even when the record names the forest.
TEST(LegacyRecord, SharedWorkingSetLoadsIntoTheValley) {
    const RiverGameModel model = loaded_from(
            {{"current_watershed_id", "forest_bend"}, {"inlet_level", 4}, {"coins", 800}, {"total_caught", 25}});
    EXPECT_EQ(model.current_watershed_id, "valley_stream");
    EXPECT_EQ(model.inlet_level, 4);
    EXPECT_EQ(model.coins, 800);
    // The record holds a single count, so the 25 also fill the valley's catches, the fish spawned
    // and the hand net's catches, from which no rod or net catches are taken off.
    EXPECT_EQ(model.watershed_caught, 25);
    EXPECT_EQ(model.fish_spawned, 25);
    EXPECT_EQ(model.hand_net_catches, 25);
    EXPECT_THAT(model.watershed_states, testing::SizeIs(1));
}

TEST(LegacyRecord, IncomeCountedSinceTheFirstVisitOnlyWhenTheRecordSaysSo) {
    // Missing means false: an older record cannot show that its income was counted from the first
    // visit, while a watershed first entered in this game can.
    EXPECT_FALSE(loaded_from(json::object()).watershed_income_complete);
    EXPECT_TRUE(loaded_from({{"watershed_income_complete", true}}).watershed_income_complete);

    RiverGameModel model;
    walk_to(model, "forest_bend");
    EXPECT_TRUE(model.watershed_income_complete);
}

TEST(LegacyRecord, ProjectListCountsLevelsAndSavedLevelsHaveNoRuleCap) {
    const RiverGameModel listed =
            loaded_from({{"ecology_projects", json::array({"spawning_bed", "spawning_bed", "bogus"})}});
    // Two mentions in the list make level 2, the unknown name is dropped, and the list afterwards
    // names the project once.
    EXPECT_EQ(listed.ecology_project_level("spawning_bed"), 2);
    EXPECT_THAT(listed.ecology_projects, testing::ElementsAre("spawning_bed"));

    const RiverGameModel levelled = loaded_from({{"ecology_project_levels", {{"reed_buffer", 8}}},
                                                 {"ecology_projects", json::array({"reed_buffer", "spawning_bed"})}});
    // A saved level wins over the list's count, so reed_buffer stays at 8 although it is listed
    // once. spawning_bed has no saved level and gets 1 from its mention.
    EXPECT_EQ(levelled.ecology_project_level("reed_buffer"), 8);
    EXPECT_EQ(levelled.ecology_project_level("spawning_bed"), 1);
}

TEST(LegacyRecord, ManagerKeysStandInForTheNetMaintenance) {
    const RiverGameModel old = loaded_from({{"manager_hired", true}, {"manager_level", 4}});
    EXPECT_TRUE(old.manager_hired);
    EXPECT_EQ(old.manager_level, 4);
    // When a record holds both pairs the newer keys win, even where the newer value is false and
    // the older one true.
    const RiverGameModel both = loaded_from({{"manager_hired", true},
                                             {"manager_level", 4},
                                             {"net_maintenance_enabled", false},
                                             {"net_maintenance_speed_level", 2}});
    EXPECT_FALSE(both.manager_hired);
    EXPECT_EQ(both.manager_level, 2);
}

TEST(RecordReading, SnowGameKeepsItsIceHoles) {
    RiverGameModel original;
    walk_to(original, "snow_source");
    // Runs after the walk, since the ice fields are filled only in a watershed with ice fishing.
    // The stocks of 4 and 9 lie under the cap of 12 and so come back uncut.
    build_up_current(original, 0);
    const RiverGameModel loaded = loaded_from(through_text(original.to_dict()));
    EXPECT_EQ(loaded.current_watershed_id, "snow_source");
    EXPECT_EQ(loaded.ice_hole_positions, original.ice_hole_positions);
    EXPECT_THAT(loaded.ice_hole_stocks, testing::ElementsAre(4, 9));
    EXPECT_EQ(loaded.ice_bait_level, 3);
    EXPECT_EQ(loaded.ice_net_level, 2);
    EXPECT_EQ(loaded.ice_auto_level, 1);
    EXPECT_EQ(loaded.ice_catches, 33);
    EXPECT_EQ(loaded.ice_income, 4400);
}

// The loader has to replace the stored states before it asks whether the saved watershed is open;
// asked earlier, the old game's valley would let the player into the forest.
TEST(RecordReading, UnlockCheckReadsTheLoadedStatesNotTheLiveOnes) {
    // Live: a valley that is certified and cleared, so its live fields alone would open the forest.
    RiverGameModel model;
    model.milestone_index = model.milestone_count();
    model.boss_defeated = true;
    // Saved: in the forest, but the saved valley is neither certified nor cleared.
    RiverGameModel saved;
    walk_to(saved, "forest_bend");
    json record = through_text(saved.to_dict());
    // Takes away one of the two conditions, which is enough to keep the forest closed.
    record["watershed_states"]["valley_stream"]["boss_defeated"] = false;

    model.load_from_dict(record);
    // A saved watershed that is not open is replaced by the valley instead of failing the load.
    EXPECT_EQ(model.current_watershed_id, "valley_stream");
    EXPECT_FALSE(model.boss_defeated);
    // The refused watershed's state stays on record.
    EXPECT_TRUE(model.watershed_states.contains("forest_bend"));
}

// The switch lies outside the record: the same file opens in the gorge with it and in the valley
// without it, so it must be set before the load, which leaves it as it was.
TEST(RecordReading, DevelopmentSwitchOpensTheSavedWatershedAndSurvivesTheLoad) {
    RiverGameModel saved;
    saved.test_unlock_all_watersheds = true;
    ASSERT_TRUE(saved.switch_watershed("stone_gorge"));
    const json record = through_text(saved.to_dict());

    RiverGameModel locked;
    locked.load_from_dict(record);
    EXPECT_EQ(locked.current_watershed_id, "valley_stream");

    RiverGameModel open;
    open.test_unlock_all_watersheds = true;
    open.load_from_dict(record);
    EXPECT_EQ(open.current_watershed_id, "stone_gorge");
    EXPECT_TRUE(open.test_unlock_all_watersheds);
}

// Zero counts, negative weights and unknown fish are dropped. Rare catches of 7 are cut to the 3
// whitebait caught.
TEST(RecordReading, CollectionKeepsCatalogFishWithinTheirCatches) {
    const RiverGameModel model = loaded_from({
            {"fish_catches_by_id", {{"whitebait", 3}, {"carp", 0}, {"dragon", 9}}},
            {"rare_fish_catches_by_id", {{"whitebait", 7}, {"dragon", 2}}},
            {"fish_best_weights_by_id", {{"whitebait", 1.234}, {"crucian", 0.125}, {"carp", -1.0}}},
            {"fish_king_weights_by_id", {{"whitebait", 2.0}, {"dragon", 4.0}}},
    });
    EXPECT_EQ(model.fish_catches_by_id, (std::map<std::string, std::int64_t>{{"whitebait", 3}}));
    EXPECT_EQ(model.rare_fish_catches_by_id, (std::map<std::string, std::int64_t>{{"whitebait", 3}}));
    // Weights are rounded to hundredths, 1.234 to 1.23 and the halfway 0.125 up to 0.13. A best
    // weight needs no catch on record, so the crucian keeps its own.
    EXPECT_EQ(model.fish_best_weights_by_id, (std::map<std::string, double>{{"crucian", 0.13}, {"whitebait", 1.23}}));
    EXPECT_EQ(model.fish_king_weights_by_id, (std::map<std::string, double>{{"whitebait", 2.0}}));
    // Without a discovery list every fish ever caught counts as discovered.
    EXPECT_THAT(model.discovered_fish_ids, testing::ElementsAre("whitebait"));
}

// One row of the table below: the keys to overwrite in a plain record and what the loaded model
// must then show.
struct DamagedCase {
    const char* name;
    json patch;
    std::function<void(const RiverGameModel&)> check;
};

// GoogleTest finds this by the type's namespace, so it has to stay in the same one as DamagedCase.
// It prints the row's name in place of the struct's raw bytes.
void PrintTo(const DamagedCase& damaged, std::ostream* out) { *out << damaged.name; }

class DamagedRecord : public testing::TestWithParam<DamagedCase> {};

// Each patch goes onto a plain record with a shared working set, which is read key by key.
TEST_P(DamagedRecord, ReadsAsTheDefaultOrWithinBounds) {
    RiverGameModel base;
    json record = model_save_record_to_json(base.to_dict());
    // With the states gone the loader falls back to the top-level fields, where most of the
    // patches put their damage. A row about stored states brings the key back in its patch.
    record.erase("watershed_states");
    for (auto entry = GetParam().patch.begin(); entry != GetParam().patch.end(); ++entry) {
        // A patch replaces the whole value of a key; nested objects are not merged.
        record[entry.key()] = entry.value();
    }
    RiverGameModel model;
    ChangeCounter changes(model);
    model.load_from_dict(record);
    // However bad the record, the load finishes and sends its one signal.
    EXPECT_EQ(changes.count, 1);
    GetParam().check(model);
}

const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
// A complete, valid fish. The rows damage one field at a time, so a rejected fish can be traced to
// that field.
const json FISH = {{"value", 5}, {"rare", true}, {"name", "鲫鱼"}, {"weight", 0.7}, {"king", false}};
// Works on its own copy, so FISH stays intact and calls can be nested to damage two fields of one
// fish.
json with(json record, const char* key, json value) {
    record[key] = std::move(value);
    return record;
}
// Eight entries, seven of them records: the third is a plain number, one has only a y, and one
// more is left over than the six nets allowed.
const json SIX_HOLES_AND_MORE =
        json::array({{{"x", 1}}, {{"y", 2}}, 3, {{"x", 4}}, {{"x", 5}}, {{"x", 6}}, {{"x", 7}}, {{"x", 8}}});

// The rows follow three patterns: a value of the wrong kind takes the default, a number out of
// range goes to the nearest bound, and an unknown id or a list entry of the wrong kind is left
// out. Row names become test names, so they are limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
        WrongTypesHugeNumbersAndUnknownIds, DamagedRecord,
        testing::Values(
                DamagedCase{"coins_text", {{"coins", "lots"}}, [](const auto& m) { EXPECT_EQ(m.coins, 0); }},
                DamagedCase{"coins_negative", {{"coins", -5}}, [](const auto& m) { EXPECT_EQ(m.coins, 0); }},
                DamagedCase{"coins_huge",
                            {{"coins", 1e300}, {"eco_points", 1e300}, {"net_stored_value", 1e300}},
                            [](const auto& m) { EXPECT_EQ(m.coins, std::numeric_limits<std::int64_t>::max()); }},
                DamagedCase{"coins_nan", {{"coins", NOT_A_NUMBER}}, [](const auto& m) { EXPECT_EQ(m.coins, 0); }},
                DamagedCase{"inlet_huge", {{"inlet_level", 1e30}}, [](const auto& m) { EXPECT_EQ(m.inlet_level, 6); }},
                DamagedCase{
                        "inlet_below", {{"inlet_level", -1e30}}, [](const auto& m) { EXPECT_EQ(m.inlet_level, 1); }},
                DamagedCase{
                        "inlet_fraction", {{"inlet_level", 3.9}}, [](const auto& m) { EXPECT_EQ(m.inlet_level, 3); }},
                DamagedCase{"rods_bool", {{"rod_count", true}}, [](const auto& m) { EXPECT_EQ(m.rod_count, 1); }},
                DamagedCase{"ecology_nan",
                            {{"ecology_value", NOT_A_NUMBER}},
                            [](const auto& m) { EXPECT_EQ(m.ecology_value, 30.0); }},
                DamagedCase{"ecology_text",
                            {{"ecology_value", "x"}},
                            [](const auto& m) { EXPECT_EQ(m.ecology_value, 30.0); }},
                DamagedCase{"ecology_above",
                            {{"ecology_value", 250.0}},
                            [](const auto& m) { EXPECT_EQ(m.ecology_value, 100.0); }},
                DamagedCase{"nets_not_a_list",
                            {{"net_positions", "many"}, {"net_owned", false}},
                            [](const auto& m) {
                                // The patch also sets net_owned to false, because a record that
                                // owns a net but has no list of positions is read as the older
                                // single-net layout and gets one net back.
                                EXPECT_TRUE(m.net_positions.empty());
                                EXPECT_FALSE(m.net_owned);
                            }},
                DamagedCase{"nets_too_many_and_damaged",
                            {{"net_positions", SIX_HOLES_AND_MORE},
                             {"net_blockages", json::array({10, 20, 30, 40, 50, 60, 70, 80})}},
                            [](const auto& m) {
                                // A point missing a coordinate takes the default; the entry 3 is no net and is
                                // skipped with its blockage, so every net keeps its own.
                                EXPECT_THAT(
                                        m.net_positions,
                                        testing::ElementsAre(engine::Vector2{1.0, 360.0}, engine::Vector2{735.0, 2.0},
                                                             engine::Vector2{4.0, 360.0}, engine::Vector2{5.0, 360.0},
                                                             engine::Vector2{6.0, 360.0}, engine::Vector2{7.0, 360.0}));
                                // 30 goes with the skipped entry, and 80 belongs to the net beyond
                                // the sixth, so it is dropped with it.
                                EXPECT_THAT(m.net_blockages, testing::ElementsAre(10.0, 20.0, 40.0, 50.0, 60.0, 70.0));
                                EXPECT_TRUE(m.net_owned);
                            }},
                DamagedCase{"nets_that_are_no_records_add_no_net",
                            {{"net_positions", json::array({7, "net", nullptr, json::array({1, 2})})},
                             {"net_blockages", json::array({10, 20, 30, 40})}},
                            [](const auto& m) {
                                // Ownership follows from the nets that were read, so with none
                                // left the model owns no net and the next one costs the price of
                                // the first.
                                EXPECT_TRUE(m.net_positions.empty());
                                EXPECT_TRUE(m.net_blockages.empty());
                                EXPECT_FALSE(m.net_owned);
                                EXPECT_EQ(m.net_count(), 0);
                                EXPECT_EQ(m.net_purchase_cost(), RiverGameModel::NET_COST);
                            }},
                DamagedCase{"hatchery_that_is_no_record_adds_no_hatchery",
                            {{"hatchery_positions", json::array({{{"x", 1}}, "box", 3.5})}},
                            [](const auto& m) {
                                // A missing y is filled by kind: 190 for a hatchery, 300 for an
                                // ice hole and 360 for a net.
                                EXPECT_THAT(m.hatchery_positions, testing::ElementsAre(engine::Vector2{1.0, 190.0}));
                                EXPECT_EQ(m.hatchery_count(), 1);
                            }},
                DamagedCase{"ice_hole_that_is_no_record_is_skipped_with_its_stock",
                            {{"ice_hole_positions", json::array({{{"x", 1}}, "hole", {{"x", 400}}})},
                             {"ice_hole_stocks", json::array({1, 2, 3})}},
                            [](const auto& m) {
                                EXPECT_THAT(m.ice_hole_positions, testing::ElementsAre(engine::Vector2{1.0, 300.0},
                                                                                       engine::Vector2{400.0, 300.0}));
                                // The stock of 2 belonged to the skipped entry; moving it up would
                                // give the second hole the wrong fish.
                                EXPECT_THAT(m.ice_hole_stocks, testing::ElementsAre(1, 3));
                            }},
                DamagedCase{"gorge_guide_out_of_range",
                            {{"gorge_guide_progress", 50.0}, {"gorge_guide_lateral", -1e300}},
                            [](const auto& m) {
                                EXPECT_EQ(m.gorge_guide_progress, 0.58);
                                EXPECT_EQ(m.gorge_guide_lateral, -300.0);
                            }},
                DamagedCase{"sighting_of_an_unknown_fish",
                            {{"current_event", "fish_king_sighting"},
                             {"event_remaining", 30.0},
                             {"event_target_fish_id", "dragon"}},
                            [](const auto& m) {
                                // It runs out its time and shows its target as the game's placeholder.
                                EXPECT_EQ(m.current_event, "fish_king_sighting");
                                EXPECT_EQ(m.event_remaining, 30.0);
                                EXPECT_EQ(m.event_target_fish_id, "dragon");
                                EXPECT_EQ(m.event_target_fish_name(), "目标鱼");
                                // The whitebait is not the target, so the running sighting leaves
                                // it at the first entry of the lure table.
                                EXPECT_EQ(m.fish_king_spawn_chance(false, "whitebait"),
                                          RiverGameModel::FISH_KING_LURE_CHANCES[0]);
                            }},
                DamagedCase{"blockages_out_of_range",
                            {{"net_positions", json::array({{{"x", 1}}, {{"x", 200}}, {{"x", 400}}})},
                             {"net_blockages", json::array({500, -3, "x", 9})}},
                            [](const auto& m) { EXPECT_THAT(m.net_blockages, testing::ElementsAre(100.0, 0.0, 0.0)); }},
                DamagedCase{"blockages_missing_for_some",
                            {{"net_positions", json::array({{{"x", 1}}, {{"x", 200}}})},
                             {"net_blockages", json::array({40})}},
                            [](const auto& m) { EXPECT_THAT(m.net_blockages, testing::ElementsAre(40.0, 0.0)); }},
                DamagedCase{"ice_stocks",
                            {{"ice_hole_positions", json::array({{{"x", 1}}, {{"x", 200}}, {{"x", 400}}})},
                             {"ice_hole_stocks", json::array({50, -2})}},
                            [](const auto& m) { EXPECT_THAT(m.ice_hole_stocks, testing::ElementsAre(12, 0, 0)); }},
                DamagedCase{"event_unknown",
                            {{"current_event", "meteor"}, {"event_remaining", 20.0}, {"event_target_fish_id", "carp"}},
                            [](const auto& m) {
                                // The three event fields are cleared together. The carp is a known
                                // fish, but a target without a sighting means nothing.
                                EXPECT_EQ(m.current_event, "none");
                                EXPECT_EQ(m.event_remaining, 0.0);
                                EXPECT_EQ(m.event_target_fish_id, "");
                            }},
                DamagedCase{"event_endless",
                            {{"current_event", "fish_surge"}, {"event_remaining", 1e12}},
                            [](const auto& m) { EXPECT_EQ(m.event_remaining, 86400.0); }},
                DamagedCase{"order_index_huge",
                            {{"fishing_order_index", 1e15}, {"fishing_order_progress", 1e18}},
                            [](const auto& m) {
                                EXPECT_EQ(m.fishing_order_index, 1000000);
                                // The target depends on the order, so the index has to be bounded
                                // to 1000000 first and the progress cut to that order's target
                                // afterwards.
                                EXPECT_EQ(m.fishing_order_progress, m.fishing_order_target());
                            }},
                DamagedCase{"research_huge_and_unknown",
                            {{"ecology_project_levels", {{"reed_buffer", 1e9}, {"bogus", 3}, {"spawning_bed", -2}}}},
                            [](const auto& m) {
                                // Too high a level is cut to 99, while a negative one removes the
                                // project, as a listed project has at least level 1.
                                EXPECT_EQ(m.ecology_project_levels, (std::map<std::string, int>{{"reed_buffer", 99}}));
                                EXPECT_THAT(m.ecology_projects, testing::ElementsAre("reed_buffer"));
                            }},
                DamagedCase{"milestones_beyond_the_chapter",
                            {{"milestone_index", 999}},
                            [](const auto& m) { EXPECT_EQ(m.milestone_index, m.milestone_count()); }},
                DamagedCase{"discoveries_repeated_and_unknown",
                            {{"discovered_fish_ids", json::array({"crucian", "crucian", "dragon", 5, "carp"})}},
                            [](const auto& m) {
                                // The order of first mention is kept, not sorted; the repeat, the
                                // unknown fish and the number are left out.
                                EXPECT_THAT(m.discovered_fish_ids, testing::ElementsAre("crucian", "carp"));
                            }},
                DamagedCase{"basket_stock_damaged",
                            {{"forest_basket_stock",
                              json::array({json::array({FISH, {{"value", 3}}, "fish"}), "junk", json::array({FISH})})}},
                            [](const auto& m) {
                                // A damaged basket is read as an empty one and keeps its place,
                                // unlike a damaged net, which is skipped. Without that the third
                                // basket's fish would move to the second.
                                ASSERT_EQ(m.forest_basket_stock.size(), 3u);
                                // Only the complete fish stays: one with nothing but a value is
                                // dropped, as is the plain text.
                                EXPECT_EQ(m.forest_basket_stock[0],
                                          (std::vector<StoredFishRecord>{{5, true, "鲫鱼", 0.7, false}}));
                                EXPECT_TRUE(m.forest_basket_stock[1].empty());
                                EXPECT_EQ(m.forest_basket_stock[2].size(), 1u);
                            }},
                DamagedCase{"basket_stock_not_a_list",
                            {{"forest_basket_stock", {{"a", 1}}}},
                            [](const auto& m) { EXPECT_TRUE(m.forest_basket_stock.empty()); }},
                DamagedCase{"wheel_stock_damaged",
                            {{"gorge_wheel_stock", json::array({FISH, 7, {{"value", 1}, {"name", "x"}}})}},
                            [](const auto& m) { EXPECT_EQ(m.gorge_wheel_stock.size(), 1u); }},
                DamagedCase{"stock_fish_of_the_wrong_kinds",
                            {{"gorge_wheel_stock",
                              json::array({with(FISH, "value", "5"), with(FISH, "rare", "yes"), with(FISH, "name", 5),
                                           with(FISH, "weight", NOT_A_NUMBER), with(FISH, "king", nullptr),
                                           with(with(FISH, "value", -40), "weight", -2.0)})}},
                            [](const auto& m) {
                                // A field of the wrong kind drops the whole fish, which removes
                                // the first five. The last has numbers where numbers belong, so it
                                // is kept with -40 and -2.0 raised to zero.
                                EXPECT_EQ(m.gorge_wheel_stock,
                                          (std::vector<StoredFishRecord>{{0, true, "鲫鱼", 0.0, false}}));
                            }},
                DamagedCase{"stocks_beyond_any_capacity",
                            {{"forest_basket_stock", json::array_t(10, json::array_t(20, FISH))},
                             {"gorge_wheel_stock", json::array_t(100, FISH)}},
                            [](const auto& m) {
                                // Six nets at most, each basket 4 + 2 × 5 fish, the warehouse 4 rods × (6 + 2 × 5).
                                ASSERT_EQ(m.forest_basket_stock.size(), 6u);
                                // Ten baskets of 20 fish are cut twice, to six baskets and then to
                                // 14 fish in each; the warehouse's 100 are cut to 64.
                                for (const auto& basket : m.forest_basket_stock) EXPECT_EQ(basket.size(), 14u);
                                EXPECT_EQ(m.gorge_wheel_stock.size(), 64u);
                            }},
                DamagedCase{"extras_out_of_range",
                            {{"forest_basket_bait_level", 40},
                             {"gorge_transport_level", -3},
                             {"background_income_remainder", 5.0},
                             {"ad_boost_watersheds", "all"}},
                            [](const auto& m) {
                                EXPECT_EQ(m.forest_basket_bait_level, 5);
                                EXPECT_EQ(m.gorge_transport_level, 0);
                                // The remainder has to stay below one whole coin, so 5.0 goes to
                                // the largest value allowed and not to 1.
                                EXPECT_EQ(m.background_income_remainder, 0.999999);
                                EXPECT_TRUE(m.ad_boost_watersheds.empty());
                            }},
                DamagedCase{
                        "hand_net_catches_missing",
                        {{"total_caught", 50}, {"rod_catches", 12}, {"net_catches", 8}, {"hand_net_catches", nullptr}},
                        [](const auto& m) { EXPECT_EQ(m.hand_net_catches, 30); }},
                DamagedCase{"current_watershed_unknown",
                            {{"current_watershed_id", "atlantis"},
                             {"watershed_states", {{"atlantis", {{"inlet_level", 5}}}}}},
                            [](const auto& m) {
                                // The unknown watershed cannot be played, so the valley is, at its
                                // first-visit level. The entry is still kept, with its own level
                                // of 5.
                                EXPECT_EQ(m.current_watershed_id, "valley_stream");
                                EXPECT_EQ(m.inlet_level, 1);
                                EXPECT_EQ(m.watershed_states.at("atlantis").inlet_level, 5);
                            }},
                DamagedCase{"current_entry_not_a_record",
                            {{"inlet_level", 4}, {"watershed_states", {{"valley_stream", 17}}}},
                            [](const auto& m) { EXPECT_EQ(m.inlet_level, 4); }},
                DamagedCase{"states_not_a_map",
                            {{"inlet_level", 4}, {"watershed_states", "lost"}, {"current_watershed_id", "snow_source"}},
                            [](const auto& m) {
                                // States that are no map count as absent, so the record is read in
                                // the shared layout and its fields go to the valley, whatever
                                // watershed it names.
                                EXPECT_EQ(m.current_watershed_id, "valley_stream");
                                EXPECT_EQ(m.inlet_level, 4);
                            }}),
        [](const testing::TestParamInfo<DamagedCase>& row) { return std::string(row.param.name); });

// The state of an unknown watershed is carried along but takes no part in the game: it unlocks
// nothing, earns nothing and accepts no boost.
TEST(RecordReading, WatershedsOfANewerGameAreKeptAndReadByNoRule) {
    const json moon_lake = {{"milestone_index", 9},
                            {"rod_owned", true},
                            {"net_positions", json::array({{{"x", 1}}})},
                            {"inlet_level", 6}};
    RiverGameModel model = loaded_from({{"watershed_states", {{"moon_lake", moon_lake}}},
                                        {"ad_boost_watersheds", {{"moon_lake", true}}},
                                        {"last_ad_reward_id", "ad-1"}});
    // Such a state would unlock every character of the bank; here it unlocks none.
    EXPECT_EQ(model.unlocked_npc_ids(), (std::vector<std::string_view>{"hand_net"}));
    EXPECT_FALSE(model.has_ad_flow_boost("moon_lake"));
    EXPECT_FALSE(model.activate_ad_boost("ad-2", "moon_lake"));
    // The refused boost must not record its reward id, or ad-2 would count as already used.
    EXPECT_EQ(model.last_ad_reward_id, "ad-1");
    // The state has a rod and a net, which must bring in nothing when the watershed is unknown.
    EXPECT_EQ(model.total_background_income_rate(), 0.0);
    EXPECT_FALSE(model.watershed_is_unlocked("moon_lake"));

    // Saving again writes the unknown entries back, so a game that knows the watershed still finds
    // them after a round through this one.
    const json written = model_save_record_to_json(model.to_dict());
    EXPECT_EQ(written.at("ad_boost_watersheds").at("moon_lake"), true);
    ASSERT_TRUE(written.at("watershed_states").contains("moon_lake"));
    EXPECT_EQ(written.at("watershed_states").at("moon_lake").at("milestone_index"), 9);
}

// An array in place of the record clears the model to a new game; keeping the old values would mix
// two games.
TEST(RecordReading, NonRecordReadsAsANewGame) {
    RiverGameModel model;
    model.coins = 99;
    model.inlet_level = 4;
    model.load_from_dict(json::array({1, 2}));
    EXPECT_EQ(model.coins, 0);
    EXPECT_EQ(model.inlet_level, 1);
    EXPECT_EQ(model.current_watershed_id, "valley_stream");
}

TEST(NewGame, ResetLeavesOnlyTheDefaultValleyAndKeepsTheSwitch) {
    RiverGameModel model;
    model.test_unlock_all_watersheds = true;
    ASSERT_TRUE(model.switch_watershed("snow_source"));
    build_up_current(model, 0);
    build_up_globals(model);
    // Connected after the switch and the build-up, so only the reset's own signal is counted.
    ChangeCounter changes(model);

    model.reset_to_defaults();
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(model.test_unlock_all_watersheds);
    EXPECT_EQ(model.current_watershed_id, "valley_stream");
    ASSERT_THAT(model.watershed_states, testing::SizeIs(1));
    // Checks both copies of the valley, the stored entry and the live working set, since a reset
    // that cleared one of them would bring old values back on a later switch.
    EXPECT_EQ(model.watershed_states.at("valley_stream"), RiverGameModel::_default_local_watershed_state());
    EXPECT_EQ(static_cast<const WatershedLocalState&>(model), RiverGameModel::_default_local_watershed_state());
    RiverGameModel fresh;
    fresh.test_unlock_all_watersheds = true;
    // Compares the fields of the whole game, which the two checks above do not see.
    EXPECT_EQ(model.to_dict(), fresh.to_dict());
}

// The spacing is the smallest distance allowed between two facilities of the kind.
struct MoveCase {
    const char* kind;
    double spacing;
};

class FacilityMove : public testing::TestWithParam<MoveCase> {};

TEST_P(FacilityMove, KeepsItsSpacingFromTheOthersOfItsKind) {
    RiverGameModel model;
    // Both spots share one y, so the distance is the plain difference in x, here 400.
    const std::vector<engine::Vector2> spots = {{100.0, 100.0}, {500.0, 100.0}};
    const std::string kind = GetParam().kind;
    // A reference into the model, so the checks below see the moves. "basket" falls to the net
    // positions as well: both kinds move the same list.
    std::vector<engine::Vector2>& positions =
            kind == "hatchery" ? model.hatchery_positions
                               : (kind == "ice" ? model.ice_hole_positions : model.net_positions);
    positions = spots;
    model.net_blockages = {55.0, 0.0};
    ChangeCounter changes(model);
    const double spacing = GetParam().spacing;

    // Just too close: with a spacing of 100 the target is x 400.1, which leaves 99.9 to the
    // neighbour at 500.
    EXPECT_FALSE(model.move_facility(kind, 0, {500.0 - spacing + 0.1, 100.0}));
    // With two facilities, index 2 is the first one past the end.
    EXPECT_FALSE(model.move_facility(kind, 2, {300.0, 300.0}));
    EXPECT_FALSE(model.move_facility(kind, -1, {300.0, 300.0}));
    // A point that is not finite needs its own refusal, since comparing a distance with NaN is
    // false and could pass for enough room.
    EXPECT_FALSE(model.move_facility(kind, 0, {std::numeric_limits<double>::infinity(), 100.0}));
    EXPECT_FALSE(model.move_facility(kind, 0, {NOT_A_NUMBER, 100.0}));
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(positions, spots);

    // The spacing itself is allowed: x 400 is exactly 100 away from 500.
    EXPECT_TRUE(model.move_facility(kind, 0, {500.0 - spacing, 100.0}));
    EXPECT_EQ(positions[0], (engine::Vector2{500.0 - spacing, 100.0}));
    EXPECT_EQ(changes.count, 1);
    // A facility never blocks itself.
    EXPECT_TRUE(model.move_facility(kind, 1, {505.0, 100.0}));
    // The blockage belongs to the net's index, not its place, so moving the net does not clean it.
    EXPECT_EQ(model.net_blockages[0], 55.0);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FacilityMove,
                         testing::Values(MoveCase{"net", 100.0}, MoveCase{"basket", 100.0}, MoveCase{"hatchery", 78.0},
                                         MoveCase{"ice", 92.0}),
                         [](const testing::TestParamInfo<MoveCase>& row) { return std::string(row.param.kind); });

TEST(FacilityMove, UnknownKindIsRefused) {
    RiverGameModel model;
    model.net_positions = {{100.0, 100.0}};
    // Rods have no position to move, and an empty kind must not fall through to one of the lists.
    EXPECT_FALSE(model.move_facility("rod", 0, {300.0, 300.0}));
    EXPECT_FALSE(model.move_facility("", 0, {300.0, 300.0}));
}

TEST(GorgeGuide, AcceptsItsBoundsAndNothingBeyond) {
    RiverGameModel model;
    model.test_unlock_all_watersheds = true;
    model.rod_owned = true;
    // Refused although a rod is owned, because the valley has no gorge.
    EXPECT_FALSE(model.set_gorge_guide(0.3, 0.0));
    ASSERT_TRUE(model.switch_watershed("stone_gorge"));
    // The switch brought in the gorge's own working set, in which no rod is owned yet, so the rod
    // set above does not count here.
    EXPECT_FALSE(model.set_gorge_guide(0.3, 0.0));
    model.rod_owned = true;
    ChangeCounter changes(model);

    // Both ends of both ranges are accepted, each with the other value well inside its own range.
    for (auto [progress, lateral] :
         std::vector<std::pair<double, double>>{{0.08, 0.0}, {0.58, 0.0}, {0.3, 300.0}, {0.3, -300.0}}) {
        EXPECT_TRUE(model.set_gorge_guide(progress, lateral)) << progress << " " << lateral;
        EXPECT_EQ(model.gorge_guide_progress, progress);
        EXPECT_EQ(model.gorge_guide_lateral, lateral);
    }
    EXPECT_TRUE(model.gorge_guide_placed);
    EXPECT_EQ(changes.count, 4);
    // Just past each end, then NaN and infinity.
    for (auto [progress, lateral] :
         std::vector<std::pair<double, double>>{{0.0799, 0.0},
                                                {0.5801, 0.0},
                                                {0.3, 300.01},
                                                {0.3, -300.01},
                                                {NOT_A_NUMBER, 0.0},
                                                {0.3, std::numeric_limits<double>::infinity()}}) {
        EXPECT_FALSE(model.set_gorge_guide(progress, lateral)) << progress << " " << lateral;
    }
    // Still the four signals of the accepted placements: a refusal tells no listener.
    EXPECT_EQ(changes.count, 4);
}
