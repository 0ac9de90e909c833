// The snow source's migration runs into the ice holes, the lane preview and the ice block, driven through the
// scene harness.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "watershed_activity_fixture.h"

namespace scene_test {
namespace {

using engine::Vector2;

// Gives the snow tests a river already opened on the snow watershed. snow() returns a reference
// into the running game, so tests read live state through it and may also write fields such as the
// lane straight into it.
class SnowRiver : public WatershedRiver {
public:
    SnowRiver() : WatershedRiver(RiverGameModel::WATERSHED_SNOW_SOURCE) {}
    SnowActivity& snow() { return game().snow_activity; }
    // Positions and stocks are parallel lists matched by index, so both are replaced together and
    // the caller must pass the same number of entries in each.
    void set_holes(std::vector<Vector2> holes, std::vector<int> stocks) {
        game().model.ice_hole_positions = std::move(holes);
        game().model.ice_hole_stocks = std::move(stocks);
    }
    int total_stock() {
        const std::vector<int>& stocks = game().model.ice_hole_stocks;
        return std::accumulate(stocks.begin(), stocks.end(), 0);
    }
    // Steps to the next run's start and sets its lane, before any ghost has reached the river.
    void start_run_on_lane(double lane) {
        // A failed ASSERT returns from this helper only, not from the calling test, so after a
        // timeout the lane is left as it was and the test carries on. The budget of 2400 steps is
        // 40 seconds at 60 steps a second, enough for the wait between two runs.
        ASSERT_TRUE(step_until([&] { return snow().running; }, 60 * 40));
        snow().lane = lane;
    }
    void run_to_end() {
        ASSERT_TRUE(step_until([&] { return !snow().running; }, 60 * 25));
    }
};

TEST(SnowRun, AppearsEveryThirtyFiveSecondsWithAFreshIceBlock) {
    SnowRiver h;
    std::vector<double> starts;
    double time = 0.0;
    bool was_running = false;
    // Eighty seconds hold exactly three starts, at about 6, 41 and 76 seconds; a fourth would come
    // at 111.
    while (time < 80.0) {
        h.step();
        time += FRAME;
        // Comparing with the previous step catches only the change from waiting to running, so
        // each run is recorded once. The block is checked in that same step, before its time has
        // begun to drain.
        if (h.snow().running && !was_running) {
            starts.push_back(time);
            EXPECT_DOUBLE_EQ(h.snow().ice_time, SnowActivity::ICE_DURATION);
            EXPECT_FALSE(h.snow().broken);
            EXPECT_EQ(h.snow().ice_hits, 0);
            EXPECT_TRUE(h.snow().taken.none());
        }
        was_running = h.snow().running;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0], 6.0, 2.0 * FRAME);
    EXPECT_NEAR(starts[1] - starts[0], 35.0, 2.0 * FRAME);
    EXPECT_NEAR(starts[2] - starts[1], 35.0, 2.0 * FRAME);
}

// One setup of holes and net level, with the number of fish the run should add over all holes. A
// single level 5 hole ends at 12. Two of them could take 24, but the school has only 16, so 16 is
// the expected total.
struct RunCase {
    const char* name;
    int ice_net_level;
    std::vector<double> hole_progress;
    int added;
};

class SnowRunIntoHoles : public ::testing::TestWithParam<RunCase> {};

TEST_P(SnowRunIntoHoles, GhostsFillHolesOnTheLaneUpToTheirCapacity) {
    const RunCase& c = GetParam();
    SnowRiver h;
    TestRiverGame& game = h.game();
    game.model.ice_net_level = c.ice_net_level;
    std::vector<Vector2> holes;
    // The holes get the same offset, 20, that the run's lane is set to below, so the school passes
    // right over them.
    for (double p : c.hole_progress) holes.push_back(game.river_point(p, 20.0));
    h.set_holes(holes, std::vector<int>(holes.size(), 0));
    h.start_run_on_lane(20.0);
    // Both counters are read after the run has started, so whatever happened during the wait stays
    // out of the differences checked at the end.
    const std::int64_t spawned = game.model.fish_spawned;
    const std::int64_t coins = game.model.coins;
    int frames = 0;
    // Steps by hand instead of calling run_to_end so that the capacity limit is checked after
    // every step, not just on the final stocks.
    while (h.snow().running && frames < 60 * 25) {
        h.step();
        ++frames;
        for (int stock : game.model.ice_hole_stocks) EXPECT_LE(stock, game.model.ice_hole_capacity());
    }
    EXPECT_EQ(h.total_stock(), c.added);
    EXPECT_LE(h.total_stock(), SnowActivity::GHOST_COUNT);
    // Three counts have to agree: fish in the holes, ghosts marked as taken, and the rise in
    // fish_spawned. Coins stay level, so filling a hole pays nothing by itself.
    EXPECT_EQ(int(h.snow().taken.count()), c.added);
    EXPECT_EQ(game.model.fish_spawned - spawned, c.added);
    EXPECT_EQ(game.model.coins, coins);
    // Exact equality works because the loop stops on the first step without a run, when the new
    // wait has been set but not yet counted down.
    EXPECT_DOUBLE_EQ(h.snow().wait_time, SnowActivity::WAIT_BETWEEN_RUNS);
}

INSTANTIATE_TEST_SUITE_P(Holes, SnowRunIntoHoles,
                         ::testing::Values(RunCase{"SmallHole", 1, {0.4}, 3}, RunCase{"LargeHole", 5, {0.4}, 12},
                                           RunCase{"TwoLargeHolesTakeTheWholeSchool", 5, {0.4, 0.6}, 16},
                                           RunCase{"NoHoles", 5, {}, 0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The distances sit on either side of the reach: at level 1 a spare hole 170 away fills and one
// 190 away does not. At level 8 a hole 310 away stays empty, just beyond the 300 reached at level
// 3.
struct OverflowCase {
    const char* name;
    int spawning_bed_level;
    double spare_hole_distance;
    bool spare_fills;
};

class SnowOverflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(SnowOverflow, AFullHoleSendsGhostsOnOnlyWithTheSpawningBeds) {
    const OverflowCase& c = GetParam();
    SnowRiver h;
    TestRiverGame& game = h.game();
    game.model.ecology_project_levels[std::string(RiverGameModel::PROJECT_SPAWNING_BED)] = c.spawning_bed_level;
    const int capacity = game.model.ice_hole_capacity();
    // The full hole sits on the lane; the spare one lies across the river from it, out of the school's way.
    const Vector2 full = game.river_point(0.4, -80.0);
    const Vector2 spare = full + game.river_normal() * c.spare_hole_distance;
    h.set_holes({full, spare}, {capacity, 0});
    h.start_run_on_lane(-80.0);
    h.run_to_end();
    // The full hole must stay at capacity in every case, so the ghosts it turns away are never
    // piled on top of its stock.
    EXPECT_EQ(game.model.ice_hole_stocks[0], capacity);
    EXPECT_EQ(game.model.ice_hole_stocks[1], c.spare_fills ? capacity : 0);
}

INSTANTIATE_TEST_SUITE_P(SpawningBeds, SnowOverflow,
                         ::testing::Values(OverflowCase{"NoBeds", 0, 170.0, false},
                                           OverflowCase{"OneBedReaches180", 1, 170.0, true},
                                           OverflowCase{"OneBedTooFar", 1, 190.0, false},
                                           OverflowCase{"ThreeBedsReach300", 3, 290.0, true},
                                           OverflowCase{"BedsCountUpToThree", 8, 310.0, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SnowLanePreview, ReedBuffersShowTheLaneEarlyAndTheRunFollowsIt) {
    SnowRiver h;
    TestRiverGame& game = h.game();
    game.model.ecology_project_levels[std::string(RiverGameModel::PROJECT_REED_BUFFER)] = 3;
    h.step();
    // Six seconds of lead at level 3: the first run's lane shows from the first frame of its wait.
    ASSERT_TRUE(h.snow().preview);
    EXPECT_FALSE(h.snow().running);
    // Copied during the wait so the later comparison shows that the start of the run keeps the
    // previewed lane and does not pick a new one.
    const double lane = h.snow().lane;
    EXPECT_LE(std::abs(lane), 0.6 * game.river_half_width());
    ASSERT_TRUE(h.step_until([&] { return h.snow().running; }, 60 * 7));
    EXPECT_FALSE(h.snow().preview);
    EXPECT_DOUBLE_EQ(h.snow().lane, lane);

    // Level 1 gives two seconds of lead before the next run.
    game.model.ecology_project_levels[std::string(RiverGameModel::PROJECT_REED_BUFFER)] = 1;
    h.run_to_end();
    ASSERT_TRUE(h.step_until([&] { return h.snow().preview; }, 60 * 13));
    // Stepping stops on the first step that shows the preview, so the remaining wait lies within
    // one frame of the lead time; the tiny extra allows for rounding.
    EXPECT_NEAR(h.snow().wait_time, 2.0, FRAME + 1e-9);
}

TEST(SnowLanePreview, WithoutReedBuffersNothingShowsBeforeTheRun) {
    SnowRiver h;
    int previewed = 0;
    ASSERT_TRUE(h.step_until(
            [&] {
                // Counting inside the predicate catches a preview that lasts a single step, which
                // a check after the loop would miss.
                previewed += h.snow().preview ? 1 : 0;
                return h.snow().running;
            },
            60 * 7));
    EXPECT_EQ(previewed, 0);
}

TEST(SnowIceBlock, StaysClearOfTheHolesWhereTheRiverAllows) {
    SnowRiver h;
    TestRiverGame& game = h.game();
    h.set_holes({game.river_point(0.35, 0.0), game.river_point(0.55, 60.0)}, {0, 0});
    // Repeats the check over three runs, since the block may lie elsewhere each time. The 40
    // second budget covers the short first wait as well as the longer later ones.
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(h.step_until([&] { return h.snow().running; }, 60 * 40));
        for (const Vector2 hole : game.model.ice_hole_positions) {
            EXPECT_GE(h.snow().ice_center.distance_to(hole), SnowActivity::ICE_HOLE_CLEARANCE) << run;
        }
        h.run_to_end();
    }
}

struct IceClickCase {
    const char* name;
    double distance;
    bool hit;
};

class SnowIceClick : public ::testing::TestWithParam<IceClickCase> {};

TEST_P(SnowIceClick, OnlyClicksOnTheBlockCount) {
    const IceClickCase& c = GetParam();
    SnowRiver h;
    TestRiverGame& game = h.game();
    ASSERT_TRUE(h.step_until([&] { return h.snow().running; }, 60 * 7));
    // The click is sent straight to the handler with no step after it, so the flash still has its
    // full duration when it is compared.
    EXPECT_EQ(game._snow_activity_click(h.snow().ice_center + Vector2{0.0, c.distance}), c.hit);
    EXPECT_EQ(h.snow().ice_hits, c.hit ? 1 : 0);
    EXPECT_DOUBLE_EQ(h.snow().hit_flash, c.hit ? SnowActivity::HIT_FLASH_DURATION : 0.0);
}

// The edge belongs to the block: a click 65 away counts, one 66 away does not.
INSTANTIATE_TEST_SUITE_P(Radius, SnowIceClick,
                         ::testing::Values(IceClickCase{"Centre", 0.0, true}, IceClickCase{"Rim", 65.0, true},
                                           IceClickCase{"JustOff", 66.0, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SnowIceBlock, TheThirdHitReleasesExactlySixFishAndPaysNothing) {
    SnowRiver h;
    TestRiverGame& game = h.game();
    ASSERT_TRUE(h.step_until([&] { return h.snow().running; }, 60 * 7));
    const Vector2 centre = h.snow().ice_center;
    const std::int64_t coins = game.model.coins;
    const std::size_t fish_before = h.live_fish().size();

    EXPECT_TRUE(game._snow_activity_click(centre));
    EXPECT_TRUE(game._snow_activity_click(centre));
    EXPECT_EQ(h.live_fish().size(), fish_before);
    EXPECT_FALSE(h.snow().broken);

    EXPECT_TRUE(game._snow_activity_click(centre));
    EXPECT_TRUE(h.snow().broken);
    const std::vector<RiverFish*> fish = h.live_fish();
    ASSERT_EQ(fish.size(), fish_before + 6);
    ASSERT_EQ(h.snow().released.size(), 6u);
    const auto types = game.model.unlocked_fish_types();
    // New fish are appended to the live list, so the released ones start at fish_before. Their
    // types cycle through the unlocked ones: with four unlocked, the six fish take types 0, 1, 2,
    // 3, 0, 1. No step has run since the last click, so they are still on the release ring.
    for (std::size_t k = 0; k < 6; ++k) {
        RiverFish* released = fish[fish_before + k];
        EXPECT_EQ(released->get_instance_id(), h.snow().released[k]);
        EXPECT_EQ(released->fish_id, types[k % types.size()]->id);
        EXPECT_NEAR(released->get_position().distance_to(centre), SnowActivity::RELEASE_RING_RADIUS, 1e-6);
    }
    EXPECT_EQ(game.model.coins, coins);
    // A broken block takes no further clicks.
    EXPECT_FALSE(game._snow_activity_click(centre));
    EXPECT_EQ(h.live_fish().size(), fish_before + 6);
}

struct StayCase {
    const char* name;
    int fish_pass_level;
    double stay;
};

class SnowReleasedStay : public ::testing::TestWithParam<StayCase> {};

TEST_P(SnowReleasedStay, ReleasedFishCircleTheSpotForFourSecondsPerFishPassLevel) {
    const StayCase& c = GetParam();
    SnowRiver h;
    TestRiverGame& game = h.game();
    game.model.ecology_project_levels[std::string(RiverGameModel::PROJECT_FISH_PASS)] = c.fish_pass_level;
    ASSERT_TRUE(h.step_until([&] { return h.snow().running; }, 60 * 7));
    for (int hit = 0; hit < 3; ++hit) game._snow_activity_click(h.snow().ice_center);
    // A broken block's time is set to the fishes' stay but to no less than 8 seconds: levels 0 and
    // 1 give 8, level 3 gives 12.
    EXPECT_DOUBLE_EQ(h.snow().ice_time, std::max(8.0, c.stay));
    // Taking all live fish as the released ones works only while no others are in the river, which
    // the count of six confirms.
    const std::vector<RiverFish*> released = h.live_fish();
    ASSERT_EQ(released.size(), 6u);
    int held_frames = 0;
    // Fourteen seconds outlast the longest stay of 12, so the count of held steps also shows that
    // the fish are let go.
    for (int frame = 0; frame < 60 * 14; ++frame) {
        h.step();
        const bool held = released.front()->feeding_orbit_time > 0.0;
        if (held) {
            EXPECT_EQ(released.front()->feeding_orbit_center, h.snow().ice_center);
            ++held_frames;
        }
    }
    EXPECT_NEAR(held_frames * FRAME, c.stay, 0.3);
}

INSTANTIATE_TEST_SUITE_P(FishPass, SnowReleasedStay,
                         ::testing::Values(StayCase{"NoPass", 0, 0.0}, StayCase{"LevelOne", 1, 4.0},
                                           StayCase{"LevelThree", 3, 12.0},
                                           StayCase{"AboveTheCapCountsAsThree", 6, 12.0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SnowActivity, AnUnbrokenBlockMeltsASecondAfterTheRun) {
    SnowRiver h;
    ASSERT_TRUE(h.step_until([&] { return h.snow().running; }, 60 * 7));
    h.run_to_end();
    EXPECT_NEAR(h.snow().ice_time, 1.0, 2.0 * FRAME);
    // About one second of ice is left, so 62 steps carry it just past the end. The time must then
    // be exactly zero, not slightly negative.
    h.step_frames(62);
    EXPECT_EQ(h.snow().ice_time, 0.0);
    EXPECT_FALSE(h.game()._snow_activity_click(h.snow().ice_center));
}

TEST(SnowActivity, LeavingTheSnowStopsTheRunAndRemovesTheBlockAtOnce) {
    SnowRiver h;
    TestRiverGame& game = h.game();
    ASSERT_TRUE(h.step_until([&] { return h.snow().running; }, 60 * 7));
    // One hit is landed first so that the later check for zero hits proves a reset.
    game._snow_activity_click(h.snow().ice_center);
    h.change_model([](RiverGameModel& m) { m.switch_watershed(RiverGameModel::WATERSHED_VALLEY_STREAM); });
    game._clear_runtime_entities();
    EXPECT_FALSE(h.snow().running);
    EXPECT_EQ(h.snow().ice_time, 0.0);
    EXPECT_EQ(h.snow().ice_hits, 0);
    EXPECT_DOUBLE_EQ(h.snow().wait_time, SnowActivity::FIRST_WAIT);
    // Away from the snow the activity holds still.
    h.step_frames(60 * 8);
    // Eight seconds is longer than the first wait of six, so a countdown still going in the other
    // watershed would have started a run by now.
    EXPECT_FALSE(h.snow().running);
}

} // namespace
} // namespace scene_test
