/*
 * Tests what RiverGameModel charges for its facilities and what those facilities yield. One table
 * of prices drives two tests, which buy step by step up to the cap and try with one coin too few.
 * The other tests mostly write levels, positions and stocks directly into the model and read
 * derived intervals, capacities and stocks. Much depends on current_watershed_id, so it is set
 * before the calls it governs. ChangeCounter shows that refused actions stay silent.
 */
#include "game/model/river_game_model.h"
#include "tests/model/change_counter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One table row: how to ask a price, how to buy, and the full run of prices up to the cap.
// std::function lets a row hold a pointer to a member function where the purchase takes no
// argument, and a lambda where it also needs a position.
struct FacilityPrices {
    const char* label;
    const char* watershed;
    std::function<std::int64_t(const RiverGameModel&)> price;
    std::function<bool(RiverGameModel&)> buy;
    std::vector<std::int64_t> prices;
    // Runs after the watershed is set and before the first price is read. The default does
    // nothing, so rows without a prerequisite leave it out.
    std::function<void(RiverGameModel&)> prepare = [](RiverGameModel&) {};
};

void place_nets(RiverGameModel& model, int count) {
    for (int i = 0; i < count; ++i) model.net_positions.push_back({600.0 + 10.0 * i, 300.0});
    model.net_owned = count > 0;
}

// The hatchery run fits 240 × 1.45^k rounded to the nearest whole number: 504.6 becomes 505. The
// transport run fits 250 × 1.8^k cut to its whole part and then multiplied by 45: 2624.4 becomes
// 2624, which gives 118080. Multiplying before the cut would give 118098.
std::vector<FacilityPrices> facility_prices() {
    return {
            {"inlet",
             "valley_stream",
             &RiverGameModel::inlet_upgrade_cost,
             &RiverGameModel::upgrade_inlet,
             {160, 280, 550, 1100, 2600}},
            {"inlet in the forest",
             "forest_bend",
             &RiverGameModel::inlet_upgrade_cost,
             &RiverGameModel::upgrade_inlet,
             {640, 1120, 2200, 4400, 10400}},
            {"hatchery",
             "valley_stream",
             &RiverGameModel::hatchery_purchase_cost,
             [](RiverGameModel& m) {
                 // The row's buy function receives only the model, so the lambda supplies the
                 // position. Repeated purchases land on the same point, which the model has to
                 // accept.
                 return m.purchase_hatchery_at({300, 200});
             },
             {240, 348, 505, 732, 1061, 1538}},
            {"hatchery speed",
             "valley_stream",
             &RiverGameModel::hatchery_speed_upgrade_cost,
             &RiverGameModel::upgrade_hatchery_speed,
             {200, 310, 481, 745}},
            {"hatchery quality",
             "valley_stream",
             &RiverGameModel::hatchery_quality_upgrade_cost,
             &RiverGameModel::upgrade_hatchery_quality,
             {280, 434, 673, 1043}},
            {"ice hole",
             "snow_source",
             &RiverGameModel::ice_hole_purchase_cost,
             [](RiverGameModel& m) {
                 return m.purchase_ice_hole_at({500, 300});
             },
             {3920, 5404, 7462, 10304, 14210, 19614}},
            {"ice bait",
             "snow_source",
             &RiverGameModel::ice_bait_upgrade_cost,
             &RiverGameModel::upgrade_ice_bait,
             {3500, 5530, 8736, 13804}},
            {"ice net",
             "snow_source",
             &RiverGameModel::ice_net_upgrade_cost,
             &RiverGameModel::upgrade_ice_net,
             {4760, 7714, 12488, 20244}},
            {"ice automation",
             "snow_source",
             &RiverGameModel::ice_auto_upgrade_cost,
             &RiverGameModel::unlock_ice_automation,
             {15400}},
            // 90 × 1.7^k cut to its whole part: 90, 153, 260, 442, then the forest's factor 4.
            {"basket bait",
             "forest_bend",
             &RiverGameModel::basket_bait_cost,
             &RiverGameModel::upgrade_basket_bait,
             {360, 612, 1040, 1768},
             [](RiverGameModel& m) { place_nets(m, 1); }},
            {"waterwheel transport",
             "stone_gorge",
             &RiverGameModel::waterwheel_transport_cost,
             &RiverGameModel::upgrade_waterwheel_transport,
             {11250, 20250, 36450, 65610, 118080},
             [](RiverGameModel& m) { m.rod_owned = true; }},
    };
}

TEST(FacilityPrices, EachStepCostsItsPriceEmitsOnceAndTheCapRefuses) {
    for (const FacilityPrices& row : facility_prices()) {
        SCOPED_TRACE(row.label);
        RiverGameModel model;
        model.current_watershed_id = row.watershed;
        row.prepare(model);
        ChangeCounter changes(model);
        for (std::int64_t expected : row.prices) {
            ASSERT_EQ(row.price(model), expected);
            // The 7 extra coins must be left over, which shows that the purchase took exactly the
            // quoted price.
            model.coins = expected + 7;
            const int before = changes.count;
            ASSERT_TRUE(row.buy(model));
            EXPECT_EQ(model.coins, 7);
            EXPECT_EQ(changes.count, before + 1);
        }
        EXPECT_EQ(row.price(model), 0);
        // More than enough coins, so the refusal can only come from the cap.
        model.coins = 1'000'000'000;
        const RiverGameModel before = model;
        const int signals = changes.count;
        EXPECT_FALSE(row.buy(model));
        EXPECT_EQ(model.coins, before.coins);
        EXPECT_EQ(static_cast<const WatershedLocalState&>(model), static_cast<const WatershedLocalState&>(before));
        EXPECT_EQ(changes.count, signals);
    }
}

TEST(FacilityPrices, ShortPurseRefusesWithoutChangeOrSignal) {
    for (const FacilityPrices& row : facility_prices()) {
        SCOPED_TRACE(row.label);
        RiverGameModel model;
        model.current_watershed_id = row.watershed;
        row.prepare(model);
        // One coin below the price is the fullest purse that must still be refused.
        model.coins = row.price(model) - 1;
        const RiverGameModel before = model;
        ChangeCounter changes(model);
        EXPECT_FALSE(row.buy(model));
        EXPECT_EQ(model.coins, before.coins);
        EXPECT_EQ(static_cast<const WatershedLocalState&>(model), static_cast<const WatershedLocalState&>(before));
        EXPECT_EQ(model.forest_basket_bait_level, before.forest_basket_bait_level);
        EXPECT_EQ(model.gorge_transport_level, before.gorge_transport_level);
        EXPECT_EQ(changes.count, 0);
    }
}

TEST(FacilityPrices, WatershedBoundPricesAndActions) {
    RiverGameModel model;
    model.coins = 1'000'000;
    for (const char* watershed : {"valley_stream", "forest_bend", "stone_gorge", "wetland_reach"}) {
        SCOPED_TRACE(watershed);
        model.current_watershed_id = watershed;
        EXPECT_EQ(model.ice_hole_purchase_cost(), 0);
        EXPECT_EQ(model.ice_bait_upgrade_cost(), 0);
        EXPECT_EQ(model.ice_net_upgrade_cost(), 0);
        EXPECT_EQ(model.ice_auto_upgrade_cost(), 0);
        EXPECT_FALSE(model.purchase_ice_hole_at({1, 1}));
    }

    // The bait and transport prices show wherever their prerequisite stands, but only their own
    // watershed takes the money.
    place_nets(model, 1);
    model.rod_owned = true;
    model.current_watershed_id = "valley_stream";
    // These are the prices before the factor of the facility's own watershed: 90 × 4 = 360 in the
    // forest and 250 × 45 = 11250 in the gorge.
    EXPECT_EQ(model.basket_bait_cost(), 90);
    EXPECT_EQ(model.waterwheel_transport_cost(), 250);
    ChangeCounter changes(model);
    EXPECT_FALSE(model.upgrade_basket_bait());
    EXPECT_FALSE(model.upgrade_waterwheel_transport());
    EXPECT_EQ(model.coins, 1'000'000);
    EXPECT_EQ(model.forest_basket_bait_level, 1);
    EXPECT_EQ(model.gorge_transport_level, 0);
    EXPECT_EQ(changes.count, 0);

    // Without a net or a rod there is nothing to upgrade and the price falls to 0, the same answer
    // as at the cap. A price of 0 therefore means not for sale rather than free.
    model.net_positions.clear();
    model.rod_owned = false;
    EXPECT_EQ(model.basket_bait_cost(), 0);
    EXPECT_EQ(model.waterwheel_transport_cost(), 0);
}

// Levels start at 1 while the array starts at 0, so level n reads stages[n - 1] and its successor
// stages[n]. The loop ends at 5 because stages[6] would lie past the end. Level 6 is checked
// apart: the last stage names itself as the next one and costs 0.
TEST(Inlet, StageNamesFollowTheLevel) {
    RiverGameModel model;
    EXPECT_EQ(model.inlet_type_name(), "天然溪口");
    EXPECT_EQ(model.next_inlet_type_name(), "拓宽溪口");
    model.inlet_level = 6;
    EXPECT_EQ(model.inlet_type_name(), "洄游生态枢纽");
    EXPECT_EQ(model.next_inlet_type_name(), "洄游生态枢纽");
    EXPECT_EQ(model.inlet_upgrade_cost(), 0);

    const std::string_view stages[] = {"天然溪口",     "拓宽溪口",     "木制导流口",
                                       "石砌生态闸口", "生态鱼道闸口", "洄游生态枢纽"};
    for (int level = 1; level <= 5; ++level) {
        model.inlet_level = level;
        EXPECT_EQ(model.inlet_type_name(), stages[level - 1]) << level;
        EXPECT_EQ(model.next_inlet_type_name(), stages[level]) << level;
    }
}

TEST(Hatchery, IntervalsWeightsAndBreedableFish) {
    RiverGameModel model;
    EXPECT_DOUBLE_EQ(model.hatchery_spawn_interval(), 8.0);
    model.hatchery_speed_level = 5;
    EXPECT_DOUBLE_EQ(model.hatchery_spawn_interval(), 2.0);

    const double tier_one = model.hatchery_fish_weight(1);
    const double tier_two = model.hatchery_fish_weight(2);
    model.hatchery_quality_level = 2;
    EXPECT_DOUBLE_EQ(model.hatchery_fish_weight(1), tier_one);
    EXPECT_DOUBLE_EQ(model.hatchery_fish_weight(2), tier_two * 1.28);

    EXPECT_TRUE(model.hatchery_available_fish_types().empty());
    // A discovered fish of a tier the inlet has not unlocked, and one of another watershed, breed nowhere.
    model.discovered_fish_ids = {"whitebait", "carp", "yellow_perch", "sturgeon"};
    model.inlet_level = 2;
    std::vector<std::string> ids;
    for (const FishTypeRecord* type : model.hatchery_available_fish_types()) ids.push_back(type->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"whitebait", "carp"}));
}

TEST(FacilityLevels, IntervalsAndCapacitiesByLevel) {
    struct Case {
        int level;
        double hatchery_interval;
        double ice_gather_interval;
        int ice_hole_capacity;
        int basket_capacity;
        int warehouse_capacity_per_wheel;
    };
    const Case cases[] = {
            {1, 8.0, 8.0, 3, 6, 8},   {2, 6.0, 6.0, 5, 8, 10},   {3, 4.5, 4.5, 7, 10, 12},
            {4, 3.0, 3.3, 9, 12, 14}, {5, 2.0, 2.4, 12, 14, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        RiverGameModel model;
        model.hatchery_speed_level = c.level;
        model.ice_bait_level = c.level;
        model.ice_net_level = c.level;
        model.net_level = c.level;
        model.rod_quality_level = c.level;
        // Three wheels make the product visible: at level 2 the capacity is 3 × 10 = 30, where one
        // wheel could not tell a per-wheel value from a total.
        model.rod_count = 3;
        EXPECT_DOUBLE_EQ(model.hatchery_spawn_interval(), c.hatchery_interval);
        EXPECT_DOUBLE_EQ(model.ice_gather_interval(), c.ice_gather_interval);
        EXPECT_EQ(model.ice_hole_capacity(), c.ice_hole_capacity);
        EXPECT_EQ(model.basket_capacity(), c.basket_capacity);
        EXPECT_EQ(model.waterwheel_capacity(), 3 * c.warehouse_capacity_per_wheel);
    }
}

// The intervals fit 10 / (1 + 0.35 × (level - 1)); level 3 gives 10 / 1.7 = 5.88. The table is
// rounded to two decimals, hence the tolerance of 0.005. The value factor is linear and reaches
// 1.8 at level 5.
TEST(Geothermal, IntervalAndValueByLevel) {
    RiverGameModel model;
    EXPECT_FALSE(model.geothermal_is_available());
    model.current_watershed_id = "wetland_reach";
    EXPECT_TRUE(model.geothermal_is_available());
    const double intervals[] = {10.0, 7.41, 5.88, 4.88, 4.17};
    for (int level = 1; level <= 5; ++level) {
        model.rod_speed_level = level;
        model.rod_quality_level = level;
        EXPECT_NEAR(model.geothermal_interval(), intervals[level - 1], 0.005) << level;
        EXPECT_DOUBLE_EQ(model.geothermal_value_multiplier(), 1.0 + 0.2 * (level - 1)) << level;
    }
}

class IceHoles : public ::testing::Test {
protected:
    IceHoles() { model.current_watershed_id = "snow_source"; }
    RiverGameModel model;
};

// A gather adds one fish to each hole with room and returns how many it added, which also raises
// fish_spawned. Gathers that add nothing return 0 and stay silent.
TEST_F(IceHoles, GatherFillsEachHoleUpToCapacityAndCountsSpawns) {
    ChangeCounter changes(model);
    EXPECT_EQ(model.gather_ice_hole_fish(), 0);
    EXPECT_EQ(changes.count, 0);

    model.coins = 3920;
    ASSERT_TRUE(model.purchase_ice_hole_at({400, 300}));
    EXPECT_EQ(model.gather_ice_hole_fish(), 1);
    EXPECT_EQ(model.fish_spawned, 1);
    EXPECT_EQ(changes.count, 2);

    model.ice_hole_stocks[0] = model.ice_hole_capacity();
    EXPECT_EQ(model.gather_ice_hole_fish(), 0);
    EXPECT_EQ(model.fish_spawned, 1);
    EXPECT_EQ(changes.count, 2);

    EXPECT_EQ(model.pull_ice_hole(0), 3);
    EXPECT_EQ(model.ice_hole_stocks[0], 0);
    // An index without a hole and a hole already empty both return 0 without a signal, so only the
    // first pull raises the count.
    EXPECT_EQ(model.pull_ice_hole(5), 0);
    EXPECT_EQ(model.pull_ice_hole(0), 0);
    EXPECT_EQ(changes.count, 3);
}

TEST_F(IceHoles, GatherGivesEveryHoleAStockAndPullAllEmptiesThem) {
    model.ice_hole_positions = {{100, 100}, {200, 100}, {300, 100}};
    // Fewer stocks than holes: the gather counts the missing ones as 0 and adds one fish to each,
    // so {2} stands for {2, 0, 0} and becomes {3, 1, 1}. Pulling them all returns the sum, 5, and
    // emits once.
    model.ice_hole_stocks = {2};
    EXPECT_EQ(model.gather_ice_hole_fish(), 3);
    EXPECT_EQ(model.ice_hole_stocks, (std::vector<int>{3, 1, 1}));
    ChangeCounter changes(model);
    EXPECT_EQ(model.pull_ice_holes(), 5);
    EXPECT_EQ(model.ice_hole_stocks, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(model.pull_ice_holes(), 0);
    EXPECT_EQ(changes.count, 1);

    model.current_watershed_id = "valley_stream";
    EXPECT_EQ(model.gather_ice_hole_fish(), 0);
}

// Surplus stocks have to go before the new hole gets its own. With two holes {4, 2, 5, 1} is cut
// to {4, 2} and then gains a 0; cutting to three afterwards would hand the stray 5 to the new
// hole.
TEST_F(IceHoles, ANewHoleKeepsStocksExactlyAsLongAsPositions) {
    struct Case {
        const char* label;
        std::vector<int> loaded_stocks;
        std::vector<int> expected;
    };
    const Case cases[] = {
            {"fewer stocks than holes", {4}, {4, 0, 0}},
            {"more stocks than holes", {4, 2, 5, 1}, {4, 2, 0}},
            {"as many", {4, 2}, {4, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RiverGameModel snow;
        snow.current_watershed_id = "snow_source";
        snow.ice_hole_positions = {{100, 100}, {200, 100}};
        snow.ice_hole_stocks = c.loaded_stocks;
        snow.coins = 1'000'000;
        ASSERT_TRUE(snow.purchase_ice_hole_at({300, 100}));
        EXPECT_EQ(snow.ice_hole_positions.size(), 3u);
        EXPECT_EQ(snow.ice_hole_stocks, c.expected);
    }
}

TEST_F(IceHoles, AutomationIsBoughtOnce) {
    // Enough for the price of 15400 several times over, so the second unlock fails on the cap.
    model.coins = 100'000;
    ASSERT_TRUE(model.unlock_ice_automation());
    EXPECT_EQ(model.ice_auto_level, 1);
    EXPECT_EQ(model.ice_auto_upgrade_cost(), 0);
    EXPECT_FALSE(model.unlock_ice_automation());
    EXPECT_DOUBLE_EQ(model.ice_gather_interval(), 8.0);
    model.ice_bait_level = 5;
    model.ice_net_level = 5;
    EXPECT_DOUBLE_EQ(model.ice_gather_interval(), 2.4);
    EXPECT_EQ(model.ice_hole_capacity(), 12);
}

// Builds a record in which only value and name vary, so two calls with the same value compare
// equal and the value identifies a fish in the checks below.
StoredFishRecord fish(std::int64_t value, const char* name = "黄鲈") { return {value, false, name, 0.4, false}; }

TEST(ForestBaskets, HoldUpToCapacityAndEmptyOnTake) {
    RiverGameModel model;
    model.current_watershed_id = "forest_bend";
    place_nets(model, 2);
    EXPECT_EQ(model.basket_capacity(), 6);
    ChangeCounter changes(model);
    // The values run from 3 to 8, so fish(3) at the front later shows that the order of storing is
    // kept. The capacity holds for one basket: basket 1 is full while basket 0 is empty. The
    // refused calls below hit the full basket and indexes outside the two nets.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(model.store_basket_fish(1, fish(3 + i)));
    EXPECT_FALSE(model.store_basket_fish(1, fish(99)));
    EXPECT_FALSE(model.store_basket_fish(2, fish(5)));
    EXPECT_FALSE(model.store_basket_fish(-1, fish(5)));
    EXPECT_EQ(changes.count, 6);
    EXPECT_EQ(model.basket_stock_count(0), 0);
    EXPECT_EQ(model.basket_stock_count(1), 6);

    const std::vector<StoredFishRecord> taken = model.take_basket_stock(1);
    ASSERT_EQ(taken.size(), 6u);
    EXPECT_EQ(taken.front(), fish(3));
    EXPECT_EQ(model.basket_stock_count(1), 0);
    EXPECT_EQ(changes.count, 7);
    // The scene repaints an emptied basket, so even an empty take is news.
    EXPECT_TRUE(model.take_basket_stock(0).empty());
    EXPECT_EQ(changes.count, 8);
    // Index 5 has no basket, so nothing is signalled, unlike the empty but existing basket 0.
    EXPECT_TRUE(model.take_basket_stock(5).empty());
    EXPECT_EQ(changes.count, 8);

    model.net_level = 5;
    EXPECT_EQ(model.basket_capacity(), 14);
}

TEST(ForestBaskets, RefuseOutsideTheForestAndKeepTheirStock) {
    RiverGameModel model;
    model.current_watershed_id = "forest_bend";
    place_nets(model, 1);
    ASSERT_TRUE(model.store_basket_fish(0, fish(4)));
    // Assigning the id moves the model without touching the stock. Store and take refuse in the
    // valley, but basket_stock_count still reads the 1 fish left behind.
    model.current_watershed_id = "valley_stream";
    ChangeCounter changes(model);
    EXPECT_FALSE(model.store_basket_fish(0, fish(4)));
    EXPECT_TRUE(model.take_basket_stock(0).empty());
    EXPECT_EQ(model.basket_stock_count(0), 1);
    EXPECT_EQ(changes.count, 0);
}

TEST(GorgeWarehouse, HoldsByWheelsAndQualityAndSellsOldestFirst) {
    RiverGameModel model;
    model.current_watershed_id = "stone_gorge";
    EXPECT_FALSE(model.store_waterwheel_fish(fish(1)));
    model.rod_owned = true;
    model.rod_count = 2;
    model.rod_quality_level = 2;
    ASSERT_EQ(model.waterwheel_capacity(), 20);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(model.store_waterwheel_fish(fish(i + 1)));
    EXPECT_FALSE(model.store_waterwheel_fish(fish(50)));

    ChangeCounter changes(model);
    // Comparing the optional with a record fails when it is empty, so this checks both that a fish
    // came out and that it is the oldest.
    ASSERT_EQ(model.take_waterwheel_fish(), fish(1));
    ASSERT_EQ(model.take_waterwheel_fish(), fish(2));
    EXPECT_EQ(model.gorge_wheel_stock.size(), 18u);
    EXPECT_EQ(changes.count, 2);

    model.current_watershed_id = "valley_stream";
    // The store has 18 fish and room for 2, so both refusals come from the watershed and not from
    // an empty or full store.
    EXPECT_FALSE(model.take_waterwheel_fish().has_value());
    EXPECT_FALSE(model.store_waterwheel_fish(fish(3)));
    EXPECT_EQ(model.gorge_wheel_stock.size(), 18u);
    EXPECT_EQ(changes.count, 2);

    model.current_watershed_id = "stone_gorge";
    model.gorge_wheel_stock.clear();
    EXPECT_FALSE(model.take_waterwheel_fish().has_value());
    EXPECT_EQ(changes.count, 2);
}

} // namespace
