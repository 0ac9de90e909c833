/*
 * Checks the fixed fish and watershed tables, the lookups over them, and the per-fish records a
 * model keeps once catches are booked. The table tests read static members, while the collection
 * tests start from a fresh RiverGameModel and write its public fields directly to reach a state.
 * Catches go in through record_catch or record_net_catch under the fish's display name, and the
 * results are read back by fish id. The number those calls return is the bounty for a first king,
 * not the value of the catch.
 */
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Keeps the order of the span, so comparing the result with a literal list also checks the order
// of the unlocked fish.
std::vector<std::string> ids_of(std::span<const FishTypeRecord* const> fish) {
    std::vector<std::string> ids;
    for (const FishTypeRecord* row : fish) ids.push_back(row->id);
    return ids;
}

} // namespace

TEST(FishCatalog, RowsHaveUniqueIdsAndNamesAndSaneValues) {
    std::set<std::string> ids;
    std::set<std::string> names;
    for (const FishTypeRecord& fish : RiverGameModel::FISH_CATALOG) {
        EXPECT_FALSE(fish.id.empty());
        // insert reports false in second for an id already in the set, so a duplicate fails at the
        // row that repeats it.
        EXPECT_TRUE(ids.insert(fish.id).second) << fish.id;
        EXPECT_TRUE(names.insert(fish.name).second) << fish.name;
        EXPECT_GE(fish.unlock_level, 1) << fish.id;
        EXPECT_LE(fish.unlock_level, RiverGameModel::MAX_CAPTURE_LEVEL) << fish.id;
        EXPECT_GT(fish.base_value, 0) << fish.id;
        EXPECT_GT(fish.speed_multiplier, 0.0) << fish.id;
        EXPECT_GT(fish.size_scale, 0.0) << fish.id;
        EXPECT_TRUE(fish.texture_path.starts_with("art/fish/fish_fishing-")) << fish.id;
        EXPECT_TRUE(fish.texture_path.ends_with(".png")) << fish.id;
    }
    // Adding a catalogue row means changing this count and the matching one in the watershed list
    // test.
    EXPECT_EQ(ids.size(), 38u);
}

TEST(FishCatalog, SpotRowsMatchTheTable) {
    const FishTypeRecord* whitebait = RiverGameModel::find_fish_type("whitebait");
    ASSERT_NE(whitebait, nullptr);
    EXPECT_EQ(whitebait->name, "白条鱼");
    EXPECT_EQ(whitebait->base_value, 2);
    EXPECT_DOUBLE_EQ(whitebait->speed_multiplier, 1.24);
    EXPECT_EQ(whitebait->texture_path, "art/fish/fish_fishing-bluegill.png");
    const FishTypeRecord* angler = RiverGameModel::find_fish_type("core_angler");
    ASSERT_NE(angler, nullptr);
    EXPECT_EQ(angler->name, "熔核灯笼鱼");
    EXPECT_EQ(angler->unlock_level, 5);
    EXPECT_EQ(angler->base_value, 82);
    EXPECT_DOUBLE_EQ(angler->size_scale, 1.4);
    // Compares addresses, not contents: find_fish_type has to return a pointer into FISH_CATALOG
    // itself, and core_angler has to stay its last row.
    EXPECT_EQ(&RiverGameModel::FISH_CATALOG.back(), angler);
}

TEST(FishCatalog, WatershedListsAreDisjointCoverEveryFishAndRiseByTier) {
    // A multiset keeps repeats, so a fish listed in two watersheds shows up as a count of 2 below,
    // where a plain set would hide it.
    std::multiset<std::string> listed;
    for (const auto& entry : RiverGameModel::WATERSHED_FISH_IDS) {
        auto fish = RiverGameModel::watershed_fish_types_of(entry.watershed_id);
        ASSERT_EQ(fish.size(), entry.count) << entry.watershed_id << ": an id does not resolve";
        int previous_tier = 1;
        for (const FishTypeRecord* row : fish) {
            listed.insert(row->id);
            // The unlocked fish are taken as a prefix of the list, which needs tiers in rising order.
            EXPECT_GE(row->unlock_level, previous_tier) << row->id;
            previous_tier = row->unlock_level;
        }
    }
    EXPECT_EQ(listed.size(), 38u);
    // A total of 38 together with a count of 1 per catalogue id rules out fish that are missing,
    // shared between watersheds or listed twice.
    for (const FishTypeRecord& fish : RiverGameModel::FISH_CATALOG) EXPECT_EQ(listed.count(fish.id), 1u) << fish.id;
}

TEST(WatershedCatalog, RowsAreInChapterOrderAndPlayable) {
    const std::vector<std::string_view> order = {
            RiverGameModel::WATERSHED_VALLEY_STREAM, RiverGameModel::WATERSHED_FOREST_BEND,
            RiverGameModel::WATERSHED_SNOW_SOURCE, RiverGameModel::WATERSHED_STONE_GORGE,
            RiverGameModel::WATERSHED_WETLAND_REACH};
    // One index ties three tables together: i = 0 is valley_stream, chapter 1 and
    // WATERSHED_FISH_IDS[0]. Reordering one table alone breaks that match.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const WatershedDefinition& row = RiverGameModel::WATERSHED_CATALOG[i];
        EXPECT_EQ(row.id, order[i]);
        EXPECT_EQ(row.chapter, static_cast<int>(i) + 1);
        EXPECT_TRUE(row.implemented);
        EXPECT_FALSE(row.name.empty());
        EXPECT_EQ(row.water_tint.size(), 7u);
        EXPECT_EQ(RiverGameModel::WATERSHED_FISH_IDS[i].watershed_id, order[i]);
    }
    EXPECT_EQ(RiverGameModel::watershed_definition("wetland_reach").name, "熔岩炼狱");
    // An unknown id yields a definition with an empty id rather than a failure, so callers can
    // test the id.
    EXPECT_EQ(RiverGameModel::watershed_definition("nowhere").id, "");
}

TEST(FishLookups, UnknownIdsAndNamesReadAsNothing) {
    RiverGameModel model;
    EXPECT_TRUE(RiverGameModel::watershed_fish_types_of("nowhere").empty());
    EXPECT_EQ(RiverGameModel::fish_id_from_name("鲫鱼"), "crucian");
    EXPECT_EQ(RiverGameModel::fish_id_from_name("海怪"), "");
    EXPECT_TRUE(RiverGameModel::_is_known_fish_id("sturgeon"));
    EXPECT_FALSE(RiverGameModel::_is_known_fish_id("海怪"));
    EXPECT_EQ(model.fish_catch_count("sturgeon"), 0);
    EXPECT_EQ(model.fish_best_weight("sturgeon"), 0.0);
    EXPECT_EQ(model.fish_king_weight("sturgeon"), 0.0);
    // Writes negative values straight into the maps, past the record methods, to show that the
    // readers raise them to zero.
    model.fish_catches_by_id["sturgeon"] = -4;
    model.fish_best_weights_by_id["sturgeon"] = -1.5;
    EXPECT_EQ(model.fish_catch_count("sturgeon"), 0);
    EXPECT_EQ(model.fish_best_weight("sturgeon"), 0.0);
}

TEST(NewModel, StartsInTheValleyWithTwoFish) {
    RiverGameModel model;
    EXPECT_EQ(model.coins, 0);
    EXPECT_EQ(model.inlet_level, 1);
    EXPECT_DOUBLE_EQ(model.ecology_value, RiverGameModel::INITIAL_ECOLOGY_VALUE);
    EXPECT_EQ(model.current_watershed_id, "valley_stream");
    EXPECT_EQ(ids_of(model.unlocked_fish_types()), (std::vector<std::string>{"whitebait", "crucian"}));
}

struct UnlockRow {
    std::string_view watershed;
    // Index 0 belongs to inlet level 1, hence the level - 1 in the lookup.
    std::array<std::size_t, 6> unlocked_by_inlet_level;
};

TEST(FishLookups, InletLevelsUnlockTheTabledCounts) {
    // The last column adds up to 9 + 9 + 7 + 7 + 6 = 38, the whole catalogue. Level 6 unlocks no
    // fish beyond those of level 5.
    const UnlockRow rows[] = {
            {"valley_stream", {2, 4, 6, 8, 9, 9}}, {"forest_bend", {2, 4, 6, 8, 9, 9}},
            {"snow_source", {2, 4, 5, 6, 7, 7}},   {"stone_gorge", {1, 2, 3, 4, 7, 7}},
            {"wetland_reach", {2, 3, 4, 5, 6, 6}},
    };
    for (const UnlockRow& row : rows) {
        RiverGameModel model;
        model.current_watershed_id = std::string(row.watershed);
        for (int level = 1; level <= 6; ++level) {
            model.inlet_level = level;
            EXPECT_EQ(model.unlocked_fish_types().size(), row.unlocked_by_inlet_level[level - 1])
                    << row.watershed << " level " << level;
        }
    }
}

class FishCollection : public ::testing::Test {
protected:
    RiverGameModel model;
    // Positions and blockages are parallel lists, so one entry goes into both before the net is
    // marked as owned.
    void give_net() {
        model.net_positions.push_back({700, 300});
        model.net_blockages.push_back(0.0);
        model.net_owned = true;
    }
};

TEST_F(FishCollection, NetCatchCountsButOnlyTheHandNetDiscovers) {
    give_net();
    // The 3.0 weight is passed in but not kept: a net catch raises the count and leaves both the
    // discovery and the best weight alone.
    model.record_net_catch(5, false, "鲤鱼", 3.0);
    EXPECT_EQ(model.fish_catch_count("carp"), 1);
    EXPECT_FALSE(model.is_fish_discovered("carp"));
    EXPECT_EQ(model.fish_best_weight("carp"), 0.0);

    model.current_watershed_id = "forest_bend";
    model.record_catch(5, false, "鲤鱼", 2.345);
    EXPECT_TRUE(model.is_fish_discovered("carp"));
    EXPECT_EQ(model.fish_catch_count("carp"), 2);
    // Best weights are kept to two decimals, so 2.345 reads back as 2.35.
    EXPECT_DOUBLE_EQ(model.fish_best_weight("carp"), 2.35);
    // Discoveries are global: the valley fish counts wherever the player is.
    EXPECT_EQ(model.fish_discovered_count(), 1);
    EXPECT_EQ(model.fish_discovered_count_for_watershed("valley_stream"), 1);
    // Without an argument the current watershed is used. That is forest_bend here, whose list does
    // not hold the carp.
    EXPECT_EQ(model.fish_discovered_count_for_watershed(), 0);
}

TEST_F(FishCollection, LighterSpecimenKeepsTheBestWeightAndRepeatsDoNotRediscover) {
    model.record_catch(5, false, "鲤鱼", 4.0);
    model.record_catch(5, false, "鲤鱼", 3.2);
    EXPECT_DOUBLE_EQ(model.fish_best_weight("carp"), 4.0);
    EXPECT_EQ(model.discovered_fish_ids, (std::vector<std::string>{"carp"}));
}

TEST_F(FishCollection, UnknownNameChangesNoCollectionField) {
    const auto before_counts = model.fish_catches_by_id;
    // The king flag is set, yet no bounty is paid because the name resolves to no fish id that
    // could hold the record.
    EXPECT_EQ(model.record_catch(9, true, "海怪", 3.0, true), 0);
    EXPECT_EQ(model.fish_catches_by_id, before_counts);
    EXPECT_TRUE(model.rare_fish_catches_by_id.empty());
    EXPECT_TRUE(model.discovered_fish_ids.empty());
    EXPECT_TRUE(model.fish_king_weights_by_id.empty());
    // The coins and counters are still booked.
    EXPECT_EQ(model.coins, 9);
    EXPECT_EQ(model.total_caught, 1);
    EXPECT_EQ(model.rare_caught, 1);
}

TEST_F(FishCollection, FirstKingPaysOnceHeavierKingOnlyUpdatesWeight) {
    EXPECT_EQ(model.record_catch(6, false, "白条鱼", 1.234, true), 80);
    EXPECT_DOUBLE_EQ(model.fish_king_weight("whitebait"), 1.23);
    EXPECT_EQ(model.record_catch(6, false, "白条鱼", 2.0, true), 0);
    EXPECT_DOUBLE_EQ(model.fish_king_weight("whitebait"), 2.0);
    // A lighter king must not lower the record: 1.5 after 2.0 leaves 2.0.
    EXPECT_EQ(model.record_catch(6, false, "白条鱼", 1.5, true), 0);
    EXPECT_DOUBLE_EQ(model.fish_king_weight("whitebait"), 2.0);
    // Three catches of 6 make 18, and the bounty of 80 is added once.
    EXPECT_EQ(model.coins, 18 + 80);
}

// A king needs a weight above zero to count. Without one no record entry is created, but the catch
// value of 6 is still paid.
TEST_F(FishCollection, KingOfWeightZeroRecordsNothing) {
    EXPECT_EQ(model.record_catch(6, false, "鲫鱼", 0.0, true), 0);
    EXPECT_FALSE(model.fish_king_weights_by_id.contains("crucian"));
    EXPECT_EQ(model.coins, 6);
}

TEST_F(FishCollection, FirstKingRewardScalesWithTheWatershed) {
    model.current_watershed_id = "forest_bend";
    EXPECT_EQ(model.record_catch(9, false, "黄鲈", 1.0, true), 180);
    model.current_watershed_id = "wetland_reach";
    // 82 x 20 x 55 for the lava chapter's top fish.
    EXPECT_EQ(model.record_catch(9, false, "熔核灯笼鱼", 1.0, true), 90200);
}

TEST_F(FishCollection, RareCountNeverExceedsCatchCount) {
    model.rare_fish_catches_by_id["carp"] = 7;
    model.fish_catches_by_id["carp"] = 2;
    // The bound is applied on reading: 7 stored rare catches against 2 catches read as 2. After
    // one more rare catch the limit is 3, and so is the result.
    EXPECT_EQ(model.fish_rare_count("carp"), 2);
    model.record_catch(5, true, "鲤鱼");
    EXPECT_EQ(model.fish_catch_count("carp"), 3);
    EXPECT_EQ(model.fish_rare_count("carp"), 3);
}
