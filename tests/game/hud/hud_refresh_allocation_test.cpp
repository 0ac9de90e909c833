// Every change of the model refreshes the HUD, and a busy river changes it many times a second: what that
// refresh asks of the model, and the accountant's tiles when their figures stayed the same, must not touch the
// heap. Every allocation of this test binary goes through the counting operator new of bench_allocations.h;
// it only counts while a test asks it to.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bench/bench_allocations.h"
#include "engine/ui/label.h"
#include "game/hud/accountant_records.h"
#include "game/model/river_game_model.h"
#include "tests/ui/ui_test_support.h"

using bench_allocations::allocations_during;

namespace {

// A valley well under way, in every respect the figures below read.
RiverGameModel furnished_valley() {
    RiverGameModel m;
    m.inlet_level = 4;
    m.net_owned = true;
    m.net_level = 3;
    m.milestone_index = 3;
    m.discovered_fish_ids = {"whitebait", "crucian", "carp"};
    m.fish_king_weights_by_id["crucian"] = 4.2;
    m.watershed_caught = 123'456;
    m.watershed_fishing_income = 3'000'000'000;
    m.trash_cleared = 100'000;
    m.fishing_order_index = 12;
    return m;
}

TEST(HudRefreshAllocation, TheWatershedFiguresAreComputedWithoutBuildingText) {
    const RiverGameModel m = furnished_valley();
    const std::string_view valley = RiverGameModel::WATERSHED_VALLEY_STREAM;
    ASSERT_GT(m.watershed_background_income_rate(valley), 0.0);
    double sum = 0.0;
    EXPECT_EQ(allocations_during([&] {
                  sum += m.watershed_completion(valley);
                  sum += m.watershed_collection_income_multiplier(valley);
                  sum += m.watershed_background_income_rate(valley);
                  sum += m.total_background_income_rate();
                  sum += m.watershed_completion_breakdown(valley).automation;
                  sum += m.watershed_collection_progress(valley).discovered;
              }),
              0);
    EXPECT_GT(sum, 0.0);
}

class AccountantRecordsAllocation : public ui_test::UiTest {};

TEST_F(AccountantRecordsAllocation, ARefreshWithTheSameFiguresAllocatesNothing) {
    auto* records = hud->make_child<AccountantRecords>();
    RiverGameModel m = furnished_valley();
    records->refresh(m);
    ASSERT_EQ(records->values.at("total")->get_text(), "12.3万");
    EXPECT_EQ(allocations_during([&] {
                  for (int k = 0; k < 3; ++k) records->refresh(m);
              }),
              0);
    // A changed figure is still written at the next refresh.
    m.watershed_caught = 124'999;
    m.watershed_income_complete = false;
    records->refresh(m);
    EXPECT_EQ(records->values.at("total")->get_text(), "12.5万");
    EXPECT_EQ(records->captions.at("income")->get_text(), AccountantRecords::PARTIAL_INCOME_CAPTION);
}

} // namespace
