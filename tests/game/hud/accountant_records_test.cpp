/*
 * Checks how game figures become short texts and how the records panel shows them. A table of
 * numbers is run through both compact_number and AccountantRecords::_compact, which must agree.
 * The panel tests then follow its life in order: a refresh before it is in the interface does
 * nothing, joining the hud builds tiles reading "0", and a later refresh fills them from a
 * RiverGameModel.
 */
#include "game/hud/accountant_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "game/hud/hud_number_format.h"
#include "game/model/river_game_model.h"
#include "tests/ui/ui_test_support.h"

namespace {

// The value is 64 bits wide because the table runs up to INT64_MAX.
struct CompactCase {
    std::int64_t value;
    const char* text;
};

// Below 100,000 the digits stay plain; from there the value is divided by 10,000, and from
// 100,000,000 by 100,000,000, with one rounded decimal. So 123,456 gives 12.3456 and reads 12.3万.
// The unit is chosen from the value before rounding.
TEST(CompactNumbers, SwitchUnitAtOneHundredThousandAndOneHundredMillion) {
    for (const CompactCase& c : {
                 CompactCase{0, "0"},
                 CompactCase{386, "386"},
                 CompactCase{2840, "2840"},
                 CompactCase{99'999, "99999"},
                 CompactCase{100'000, "10.0万"},
                 CompactCase{123'456, "12.3万"},
                 // Just below the 亿: it rounds to read 10000.0 but stays in 万.
                 CompactCase{99'999'999, "10000.0万"},
                 CompactCase{100'000'000, "1.0亿"},
                 CompactCase{123'456'789, "1.2亿"},
                 // Past what 32 bits hold, as a long game's income gets.
                 CompactCase{2'147'483'648, "21.5亿"},
                 CompactCase{987'654'321'000, "9876.5亿"},
                 CompactCase{INT64_MAX, "92233720368.5亿"},
                 CompactCase{-250, "-250"},
         }) {
        // All cases share the same two checks, so the trace tells which value failed.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(compact_number(c.value), c.text);
        EXPECT_EQ(AccountantRecords::_compact(c.value), c.text);
    }
}

class AccountantRecordsTest : public ui_test::UiTest {
protected:
    // Looks the key up with at(), so a wrong key throws instead of reading as an empty text.
    std::string value(const AccountantRecords& records, const char* key) { return records.values.at(key)->get_text(); }
};

// The panel here is a plain local with no parent, so it has no labels yet for refresh to write to.
TEST_F(AccountantRecordsTest, RefreshBeforeEnteringTheInterfaceTouchesNothing) {
    AccountantRecords records;
    records.refresh(RiverGameModel{});
    EXPECT_TRUE(records.values.empty());
    EXPECT_TRUE(records.captions.empty());
    EXPECT_EQ(records.get_child_count(), 0);
}

TEST_F(AccountantRecordsTest, BuildsSixTilesInTwoColumnsOnEntering) {
    auto* records = hud->make_child<AccountantRecords>();
    EXPECT_EQ(records->get_name(), "AccountantRecords");
    ASSERT_EQ(records->values.size(), 6u);
    auto* grid = records->get_child(0)->as<engine::GridContainer>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->get_columns(), 2);
    // Must hold before the loop below, which fetches children by index.
    ASSERT_EQ(grid->get_child_count(), 6);
    for (int i = 0; i < 6; ++i) {
        // Grid children are expected in the order of TILES, each named after its tile's key.
        const AccountantRecords::Tile& tile = AccountantRecords::TILES[std::size_t(i)];
        SCOPED_TRACE(std::string(tile.key));
        EXPECT_EQ(grid->get_child(i)->get_name(), tile.key);
        EXPECT_EQ(records->captions.at(std::string(tile.key))->get_text(), tile.caption);
        EXPECT_EQ(records->values.at(std::string(tile.key))->get_text(), "0");
        EXPECT_EQ(grid->get_child(i)->as<engine::Control>()->get_mouse_filter(), engine::MouseFilter::Ignore);
    }
}

TEST_F(AccountantRecordsTest, RefreshWritesTheWatershedsFigures) {
    auto* records = hud->make_child<AccountantRecords>();
    RiverGameModel m;
    m.watershed_caught = 386;
    // Too large for 32 bits; divided by 100,000,000 it reads 30.0亿.
    m.watershed_fishing_income = 3'000'000'000;
    m.trash_cleared = 100'000;
    m.fishing_order_index = 12;
    m.discovered_fish_ids = {"whitebait", "crucian", "carp"};
    // One weight entry counts as one king, hence "1 / 9" below, while the three discovered ids
    // give "3 / 9".
    m.fish_king_weights_by_id["crucian"] = 4.2;
    records->refresh(m);

    EXPECT_EQ(value(*records, "total"), "386");
    EXPECT_EQ(value(*records, "income"), "30.0亿");
    EXPECT_EQ(value(*records, "collection"), "3 / 9");
    EXPECT_EQ(value(*records, "kings"), "1 / 9");
    EXPECT_EQ(value(*records, "trash"), "10.0万");
    EXPECT_EQ(value(*records, "orders"), "12");
    EXPECT_EQ(records->captions.at("income")->get_text(), "本流域收入 · 金币");

    // A save from before the income was kept per watershed.
    m.watershed_income_complete = false;
    records->refresh(m);
    EXPECT_EQ(records->captions.at("income")->get_text(), "本区收入 · 更新后");
    // Setting the flag back shows that refresh chooses the caption anew each time, in both
    // directions.
    m.watershed_income_complete = true;
    records->refresh(m);
    EXPECT_EQ(records->captions.at("income")->get_text(), "本流域收入 · 金币");
}

} // namespace
