// The gorge's waterwheels: which fish a wheel scoops, the warehouse filling and emptying one fish at a time,
// and the guide's sideways current, driven through the scene harness.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "watershed_activity_fixture.h"

namespace scene_test {
namespace {

using engine::Vector2;

// Sets up the gorge with the rod owned, since the wheels depend on it. A test that needs a river
// without wheels switches it off again.
class GorgeRiver : public WatershedRiver {
public:
    GorgeRiver() : WatershedRiver(RiverGameModel::WATERSHED_STONE_GORGE) {
        change_model([](RiverGameModel& m) { m.rod_owned = true; });
    }
    GorgeWaterworks& works() { return game().gorge_works; }
    Vector2 wheel(int index) { return works().wheel_position(game(), index); }
    // A record for filling the warehouse without catching anything. Only the value can vary; the
    // other fields stay fixed, and the fish is not a king.
    StoredFishRecord stored(std::int64_t value = 10) { return {value, false, "溪红点鲑", 1.0, false}; }
};

// The fish's distance downstream of the first wheel, its tier and kind, the wheel's quality level,
// and whether it should be taken.
struct ScoopCase {
    const char* name;
    double distance;
    int tier;
    bool king;
    int quality;
    bool scooped;
};

class GorgeScoop : public ::testing::TestWithParam<ScoopCase> {};

// The scoop is called directly, so neither the wheel's clock nor the current affects the outcome.
// Every result must agree: the captured flag, the stock and the lift.
TEST_P(GorgeScoop, TakesOnlyFishInReachOfTheWheelAndItsTiers) {
    const ScoopCase& c = GetParam();
    GorgeRiver h;
    TestRiverGame& game = h.game();
    game.model.rod_quality_level = c.quality;
    RiverFish* fish = h.fish_at(h.wheel(0) + game.river_direction() * c.distance);
    fish->fish_tier = c.tier;
    fish->is_fish_king = c.king;
    const std::int64_t rod_catches = game.model.rod_catches;
    const std::int64_t coins = game.model.coins;

    h.works().scoop(game);

    EXPECT_EQ(fish->is_captured(), c.scooped);
    EXPECT_EQ(game.model.gorge_wheel_stock.size(), c.scooped ? 1u : 0u);
    EXPECT_EQ(h.works().lifts.size(), c.scooped ? 1u : 0u);
    // Nothing is sold yet: a scooped fish is paid and counted when the warehouse sells it.
    EXPECT_EQ(game.model.rod_catches, rod_catches);
    EXPECT_EQ(game.model.coins, coins);
    if (c.scooped) {
        // The record keeps the fish's own coin value, which is needed later because the fish
        // itself is gone by the time the warehouse sells.
        EXPECT_EQ(game.model.gorge_wheel_stock.front().value, fish->coin_value);
        EXPECT_FALSE(game.model.gorge_wheel_stock.front().king);
        // A captured fish is still in the scene right after the scoop and leaves it with the next
        // step.
        h.step();
        EXPECT_TRUE(h.live_fish().empty());
    }
}

// At quality 1 the reach ends between 107 and 109 px, while at quality 4 a fish 130 px away is
// taken. The tier cases fit a limit of one above the quality: quality 1 takes tier 2 but not tier
// 3, and quality 2 takes tier 3. A king is refused even close by at quality 5.
INSTANTIATE_TEST_SUITE_P(DistanceTierAndKing, GorgeScoop,
                         ::testing::Values(ScoopCase{"Near", 15.0, 1, false, 1, true},
                                           ScoopCase{"FarAway", 500.0, 1, false, 1, false},
                                           ScoopCase{"AtTheEdgeOfReach", 107.0, 1, false, 1, true},
                                           ScoopCase{"JustOutOfReach", 109.0, 1, false, 1, false},
                                           ScoopCase{"ReachGrowsWithQuality", 130.0, 1, false, 4, true},
                                           ScoopCase{"TierOneAbove", 15.0, 2, false, 1, true},
                                           ScoopCase{"TierTwoAbove", 15.0, 3, false, 1, false},
                                           ScoopCase{"TierThreeAtQualityTwo", 15.0, 3, false, 2, true},
                                           ScoopCase{"FishKing", 15.0, 1, true, 5, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Four fish wait within 30 px of each wheel, all within reach. Two wheels at quality 2 take two
// each, so four of the eight are stored.
TEST(GorgeScoop, EachWheelTakesAsManyFishAsTheQualityLevel) {
    GorgeRiver h;
    TestRiverGame& game = h.game();
    game.model.rod_count = 2;
    game.model.rod_quality_level = 2;
    for (int k = 0; k < 4; ++k) h.fish_at(h.wheel(0) + game.river_direction() * (10.0 * k));
    for (int k = 0; k < 4; ++k) h.fish_at(h.wheel(1) + game.river_direction() * (10.0 * k));
    h.works().scoop(game);
    EXPECT_EQ(game.model.gorge_wheel_stock.size(), 4u);
    ASSERT_EQ(h.works().lifts.size(), 4u);
    // The wheels work in index order: the first two lifts belong to wheel 0 and the next two to
    // wheel 1.
    EXPECT_EQ(h.works().lifts[0].wheel, h.wheel(0));
    EXPECT_EQ(h.works().lifts[2].wheel, h.wheel(1));
}

// How full the warehouse is before the scoop and how full it should be after it, with six fish on
// offer.
struct FullWarehouseCase {
    const char* name;
    int stock_before;
    std::size_t stock_after;
};

class GorgeFullWarehouse : public ::testing::TestWithParam<FullWarehouseCase> {};

// Three wheels with two fish each offer six. With 27 stored, the first wheel adds two and the
// second adds one, reaching 30; the refusal of its other fish also stops the third wheel.
TEST_P(GorgeFullWarehouse, ARefusedFishEndsTheScoopForEveryWheel) {
    const FullWarehouseCase& c = GetParam();
    GorgeRiver h;
    TestRiverGame& game = h.game();
    game.model.rod_count = 3;
    game.model.rod_quality_level = 2;
    const int capacity = game.model.waterwheel_capacity();
    // The stock figures in the cases are written for a capacity of 30, so a change to the formula
    // stops the test here and not with a puzzling count further down.
    ASSERT_EQ(capacity, 3 * (6 + 2 * 2));
    for (int k = 0; k < c.stock_before; ++k) game.model.gorge_wheel_stock.push_back(h.stored());
    for (int w = 0; w < 3; ++w) {
        for (int k = 0; k < 2; ++k) h.fish_at(h.wheel(w) + game.river_direction() * (12.0 * k));
    }
    h.works().scoop(game);
    EXPECT_EQ(game.model.gorge_wheel_stock.size(), c.stock_after);
    EXPECT_LE(int(game.model.gorge_wheel_stock.size()), capacity);
    // There is one lift for each fish newly stored, and none for the stock that was put in
    // beforehand.
    EXPECT_EQ(h.works().lifts.size(), c.stock_after - std::size_t(c.stock_before));
    // The refused fish and every fish of the later wheels swim on.
    int swimming = 0;
    // Captured fish are still listed until the next step, so they have to be left out of the
    // count.
    for (RiverFish* fish : h.live_fish()) swimming += fish->is_captured() ? 0 : 1;
    EXPECT_EQ(swimming, 6 - int(c.stock_after - std::size_t(c.stock_before)));
}

// RoomForOne stops in the middle of the first wheel's pair, and Full refuses the very first fish.
INSTANTIATE_TEST_SUITE_P(Stock, GorgeFullWarehouse,
                         ::testing::Values(FullWarehouseCase{"Empty", 0, 6}, FullWarehouseCase{"RoomForThree", 27, 30},
                                           FullWarehouseCase{"RoomForOne", 29, 30}, FullWarehouseCase{"Full", 30, 30}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Ties the two clocks together: the wheel turns through one full circle in the same 3.5 s that lie
// between scoops.
TEST(GorgeWheels, ScoopOnTheRodIntervalAndTurnOncePerCycle) {
    GorgeRiver h;
    TestRiverGame& game = h.game();
    game.model.rod_speed_level = 3;
    ASSERT_DOUBLE_EQ(game.model.rod_interval(), 3.5);
    h.step();
    // Taken after a first step, so the turn measured below covers exactly the frames that the loop
    // counts.
    const double phase_start = h.works().phase;
    RiverFish* fish = h.fish_at(h.wheel(0));
    // A fish held at the wheel waits for the cycle: it is taken on the frame the scoop clock reaches 3.5 s. The
    // scoop frees the fish, so the warehouse tells when it went.
    int frames = 0;
    // The stock is checked before the fish is touched again. Once the scoop has freed the fish,
    // the pointer may no longer be used.
    while (game.model.gorge_wheel_stock.empty() && frames < 400) {
        // Moves the fish back onto the wheel before each step, or the current would carry it out
        // of reach long before the scoop.
        fish->apply_current_drift(h.wheel(0) - fish->get_position());
        h.step();
        ++frames;
    }
    EXPECT_NEAR(frames * FRAME, 3.5, 2.0 * FRAME);
    // The expected angle is a full circle times the share of the interval that has passed. It
    // grows without being wrapped back, so the plain difference holds even when the turn is
    // complete.
    EXPECT_NEAR(h.works().phase - phase_start, engine::TAU * frames * FRAME / 3.5, 1e-6);
}

// Follows one fish from the wheel to the coins. The click is accepted while the lift is still
// running, but the sale has to wait for it.
TEST(GorgeWarehouse, AClickWaitsForTheLiftThenSellsOneFishAfterAnUnloadStep) {
    GorgeRiver h;
    TestRiverGame& game = h.game();
    h.fish_at(h.wheel(0));
    h.works().scoop(game);
    ASSERT_EQ(h.works().lifts.size(), 1u);
    // The point 30 px beside the warehouse still lies within its click radius of 45 px.
    EXPECT_TRUE(game.gorge_works.click(game, h.works().warehouse_position(game) + Vector2{30.0, 0.0}));
    EXPECT_TRUE(h.works().unloading);

    const std::int64_t coins = game.model.coins;
    // The lift lasts 1.5 s: nothing is sold while it is in the air.
    h.step_frames(88);
    EXPECT_EQ(game.model.rod_catches, 0);
    // The 88 frames above end just short of 1.5 s, so the lift must be gone within a few more. Its
    // end alone sells nothing; an unload step has to pass first.
    ASSERT_TRUE(h.step_until([&] { return h.works().lifts.empty(); }, 10));
    EXPECT_EQ(game.model.rod_catches, 0);
    ASSERT_TRUE(h.step_until([&] { return game.model.rod_catches == 1; }, 20));
    // The unload clock restarts from zero on a sale and carries no remainder into the next fish.
    EXPECT_NEAR(h.works().unload_elapsed, 0.0, 1e-12);
    EXPECT_TRUE(game.model.gorge_wheel_stock.empty());
    EXPECT_EQ(game.model.gorge_wheel_harvested, 1);
    EXPECT_GT(game.model.coins, coins);
    // The next step finds the warehouse empty and ends the unloading.
    ASSERT_TRUE(h.step_until([&] { return !h.works().unloading; }, 20));
}

// A click's distance below the warehouse position, whether the wheels are owned, and whether it
// should start the unloading.
struct WarehouseClickCase {
    const char* name;
    double distance;
    bool rod_owned;
    bool accepted;
};

class GorgeWarehouseClick : public ::testing::TestWithParam<WarehouseClickCase> {};

TEST_P(GorgeWarehouseClick, StartsUnloadingOnlyOnTheWarehouse) {
    const WarehouseClickCase& c = GetParam();
    GorgeRiver h;
    TestRiverGame& game = h.game();
    // Overrides the ownership set by the fixture, for the case without wheels.
    game.model.rod_owned = c.rod_owned;
    const Vector2 at = h.works().warehouse_position(game) + Vector2{0.0, c.distance};
    EXPECT_EQ(game._gorge_works_click(at), c.accepted);
    EXPECT_EQ(h.works().unloading, c.accepted);
}

// A click 45 px away still counts and one at 46 px does not. Without the rod even a click on the
// exact spot is refused.
INSTANTIATE_TEST_SUITE_P(Clicks, GorgeWarehouseClick,
                         ::testing::Values(WarehouseClickCase{"OnIt", 0.0, true, true},
                                           WarehouseClickCase{"AtItsEdge", 45.0, true, true},
                                           WarehouseClickCase{"JustOff", 46.0, true, false},
                                           WarehouseClickCase{"WithoutWheels", 0.0, false, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The length of every frame in the run, in seconds.
struct ShippingCase {
    const char* name;
    double frame;
};

class GorgeShipping : public ::testing::TestWithParam<ShippingCase> {};

// The same shipment runs at three frame lengths, because the limit on sales comes from the unload
// step when frames are short and from the frame itself when they are long.
TEST_P(GorgeShipping, SellsOneFishPerUnloadStepAndNeverTwoInAFrame) {
    const double frame = GetParam().frame;
    GorgeRiver h;
    TestRiverGame& game = h.game();
    game.model.gorge_transport_level = 1;
    // The fish are placed straight into the stock, so no lift holds back the first sale.
    for (int k = 0; k < 5; ++k) game.model.gorge_wheel_stock.push_back(h.stored(10 + k));
    h.works().ship_elapsed = 0.0;
    // The first shipment leaves 12 s after the clock starts.
    double time = 0.0;
    while (!h.works().unloading && time < 13.0) {
        h.step(frame);
        time += frame;
    }
    // The shipment can only start on a frame boundary, so it may come up to one frame late.
    EXPECT_NEAR(time, 12.0, frame + 1e-9);
    std::int64_t sold = game.model.rod_catches;
    int frames = 0;
    while (h.works().unloading && frames < 2000) {
        const std::int64_t before = game.model.rod_catches;
        h.step(frame);
        ++frames;
        // A frame of 0.5 s has room for three steps of 0.15 s, yet it may sell only one fish.
        EXPECT_LE(game.model.rod_catches - before, 1);
        sold = game.model.rod_catches;
    }
    EXPECT_EQ(sold, 5);
    EXPECT_TRUE(game.model.gorge_wheel_stock.empty());
    // One fish per 0.15 s at the least, and one per frame when the frames are longer.
    EXPECT_GE(frames * frame, 5 * 0.15 - 1e-9);
    EXPECT_GE(frames, 5);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, GorgeShipping,
                         ::testing::Values(ShippingCase{"Sixtieth", 1.0 / 60.0}, ShippingCase{"Tenth", 0.1},
                                           ShippingCase{"Half", 0.5}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The shipping clock also runs while no transport is owned, but it starts nothing until one is
// bought.
TEST(GorgeShipping, ShippingWaitsForTheTransportAndHigherLevelsShipSooner) {
    GorgeRiver h;
    TestRiverGame& game = h.game();
    game.model.gorge_wheel_stock.push_back(h.stored());
    h.step_frames(13 * 60);
    EXPECT_FALSE(h.works().unloading);
    EXPECT_EQ(game.model.gorge_wheel_stock.size(), 1u);
    // Bought after 13 s the clock has already run past 12 s: the first shipment leaves at once.
    game.model.gorge_transport_level = 1;
    h.step();
    EXPECT_TRUE(h.works().unloading);
    // Half a second covers the single unload step that the one stored fish needs.
    h.step_frames(30);
    EXPECT_TRUE(game.model.gorge_wheel_stock.empty());

    game.model.gorge_transport_level = 5;
    game.model.gorge_wheel_stock.push_back(h.stored());
    h.works().ship_elapsed = 0.0;
    // The limit of 400 frames is well short of the 12 s at level 1, so reaching it in time shows
    // that the higher level ships sooner.
    ASSERT_TRUE(h.step_until([&] { return h.works().unloading; }, 400));
    // The shipping clock starts again from zero as the shipment leaves.
    EXPECT_NEAR(h.works().ship_elapsed, 0.0, 1e-12);
}

// The seconds passed to a single push of the guide's current.
struct GuideCase {
    const char* name;
    double delta;
};

class GorgeGuide : public ::testing::TestWithParam<GuideCase> {};

// The fish starts on the river's middle line, 100 px upstream of the guide, and the guide stands
// 50 px from the bank. The current is applied alone, so nothing else moves the fish.
TEST_P(GorgeGuide, PushesFishSidewaysTowardItsLineAtMostSeventyTwoPixelsASecond) {
    const GuideCase& c = GetParam();
    GorgeRiver h;
    TestRiverGame& game = h.game();
    const double lateral = game.river_half_width() - 50.0;
    game.model.gorge_guide_progress = 0.3;
    game.model.gorge_guide_lateral = lateral;
    const Vector2 guide = h.works().guide_position(game);
    RiverFish* fish = h.fish_at(game.river_point(0.3, 0.0) - game.river_direction() * 100.0);
    const double progress = game.river_progress(fish->get_position());

    h.works().apply_guide_current(game, c.delta);

    // A long frame stops on the guide's line, never past it.
    const double expected_shift = std::min(72.0 * c.delta, lateral);
    // The push is 72 px per second: 1.2 px in a sixtieth, 7.2 px in a tenth, 72 px in a second.
    // Each is cut to the guide's own offset when that is smaller.
    EXPECT_NEAR(game.river_lateral_offset(fish->get_position()), expected_shift, 1e-6);
    // Progress has to stay the same, because the push acts only across the river and must not
    // speed up or hold back the fish.
    EXPECT_NEAR(game.river_progress(fish->get_position()), progress, 1e-9);
    EXPECT_LE(game.river_lateral_offset(fish->get_position()), game.river_lateral_offset(guide) + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, GorgeGuide,
                         ::testing::Values(GuideCase{"Sixtieth", 1.0 / 60.0}, GuideCase{"Tenth", 0.1},
                                           GuideCase{"Second", 1.0}, GuideCase{"ThreeSeconds", 3.0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The fish's position along the river relative to the guide, negative upstream, and whether the
// current should move it.
struct GuideReachCase {
    const char* name;
    double along;
    bool king;
    bool pushed;
};

class GorgeGuideReach : public ::testing::TestWithParam<GuideReachCase> {};

TEST_P(GorgeGuideReach, ActsFromUpstreamOfTheGuideToJustBelowItAndNeverOnKings) {
    const GuideReachCase& c = GetParam();
    GorgeRiver h;
    TestRiverGame& game = h.game();
    game.model.gorge_guide_progress = 0.3;
    // The guide stands well off the middle line, where the fish is placed. A fish already on the
    // guide's line would not move and would look like one out of reach.
    game.model.gorge_guide_lateral = 100.0;
    RiverFish* fish = h.fish_at(game.river_point(0.3, 0.0) + game.river_direction() * c.along);
    fish->is_fish_king = c.king;
    const Vector2 before = fish->get_position();
    h.works().apply_guide_current(game, 0.1);
    EXPECT_EQ(fish->get_position() != before, c.pushed);
}

// The reach is uneven: it starts 260 px upstream of the guide and ends 70 px below it. The king
// stands level with the guide, so only its kind can keep it still.
INSTANTIATE_TEST_SUITE_P(Reach, GorgeGuideReach,
                         ::testing::Values(GuideReachCase{"FarUpstream", -261.0, false, false},
                                           GuideReachCase{"UpstreamEdge", -259.0, false, true},
                                           GuideReachCase{"AbreastOfIt", 0.0, false, true},
                                           GuideReachCase{"DownstreamEdge", 69.0, false, true},
                                           GuideReachCase{"BelowIt", 71.0, false, false},
                                           GuideReachCase{"FishKing", 0.0, true, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A lift and a running unloading are set up first, so there is something to clear when the
// watershed changes.
TEST(GorgeWaterworks, OutsideTheGorgeTheGuidePushesNothingAndLiftsVanish) {
    GorgeRiver h;
    TestRiverGame& game = h.game();
    h.fish_at(h.wheel(0));
    h.works().scoop(game);
    h.works().unloading = true;
    ASSERT_EQ(h.works().lifts.size(), 1u);
    // The model's own switch, without the scene's clearing: the works notice on their next frame.
    game.model.switch_watershed(RiverGameModel::WATERSHED_VALLEY_STREAM);
    h.step();
    EXPECT_TRUE(h.works().lifts.empty());
    EXPECT_FALSE(h.works().unloading);
    // The scoop clock is reset too, so time gathered in the gorge does not count towards a later
    // scoop.
    EXPECT_EQ(h.works().scoop_elapsed, 0.0);

    RiverFish* fish = h.fish_at(game.river_point(0.18, 0.0));
    const Vector2 before = fish->get_position();
    // A whole second of current would move a fish in reach by a visible amount, so an unchanged
    // position shows that the guide does nothing here.
    h.works().apply_guide_current(game, 1.0);
    EXPECT_EQ(fish->get_position(), before);
    EXPECT_FALSE(game._gorge_works_click(h.works().warehouse_position(game)));
}

// Lifts, the unloading flag and the shipping clock belong to the scene and are dropped at once,
// without a step. The stock lives in the model, which this clearing leaves alone.
TEST(GorgeWaterworks, ANewGameClearsTheLiftsButTheWarehouseKeepsItsStock) {
    GorgeRiver h;
    TestRiverGame& game = h.game();
    h.fish_at(h.wheel(0));
    h.works().scoop(game);
    h.works().unloading = true;
    h.works().ship_elapsed = 5.0;
    game._clear_runtime_entities();
    EXPECT_TRUE(h.works().lifts.empty());
    EXPECT_FALSE(h.works().unloading);
    EXPECT_EQ(h.works().ship_elapsed, 0.0);
    EXPECT_EQ(game.model.gorge_wheel_stock.size(), 1u);
}

} // namespace
} // namespace scene_test
