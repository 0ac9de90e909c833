// The forest's feeding zone: when it opens and for how long, the bait click, the pull and the circling, and
// where it chooses to open, driven through the scene harness.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "watershed_activity_fixture.h"

namespace scene_test {
namespace {

using engine::Vector2;

// Every test builds its own river in the forest watershed. The zone's fields are reached directly,
// which lets a test set up a state in one line and check it without playing the frames that lead
// there.
class ForestRiver : public WatershedRiver {
public:
    ForestRiver() : WatershedRiver(RiverGameModel::WATERSHED_FOREST_BEND) {}
    ForestFeeding& feeding() { return game().forest_feeding; }
    // A zone open at `at` from this frame on, unbaited.
    void open_zone_at(Vector2 at) {
        // Writing the fields skips both the opening delay and the random choice of place. The
        // duration is read from the model at this moment, so shelter levels must be set before the
        // call. The waiting clock is left as it was.
        feeding().center = at;
        feeding().remaining = ForestFeeding::zone_duration(game().model);
        feeding().baited = false;
    }
};

// Pairs a level of the shelter project with the seconds a zone then stays open.
struct ZoneTimeCase {
    const char* name;
    int shelter_level;
    double zone_time;
};

class ForestZoneTime : public ::testing::TestWithParam<ZoneTimeCase> {};

// The project level is set before the first step, because the opening takes its duration from the
// model. The limit of 400 frames leaves room beyond the 4 s expected.
TEST_P(ForestZoneTime, OpensFourSecondsInForItsShelterTime) {
    const ZoneTimeCase& c = GetParam();
    ForestRiver h;
    TestRiverGame& game = h.game();
    game.model.ecology_project_levels[std::string(RiverGameModel::PROJECT_FOREST_SHELTER)] = c.shelter_level;
    int frames = 0;
    ASSERT_TRUE(h.step_until(
            [&] {
                // This counts calls of the predicate, not steps, so one is taken off below before
                // the count is turned into seconds.
                ++frames;
                return h.feeding().is_open();
            },
            400));
    EXPECT_NEAR((frames - 1) * FRAME, 4.0, 2.0 * FRAME);
    // An exact comparison works because the stepping stops on the opening frame, before any of the
    // zone's time has been spent.
    EXPECT_DOUBLE_EQ(h.feeding().remaining, c.zone_time);
    EXPECT_FALSE(h.feeding().baited);
    EXPECT_TRUE(game._is_point_in_river(h.feeding().center));
}

// The cases fit 30 s plus 6 s per level up to level three: level 1 gives 36, level 3 gives 48, and
// level 7 still gives 48.
INSTANTIATE_TEST_SUITE_P(ShelterLevels, ForestZoneTime,
                         ::testing::Values(ZoneTimeCase{"NoShelter", 0, 30.0}, ZoneTimeCase{"LevelOne", 1, 36.0},
                                           ZoneTimeCase{"LevelThree", 3, 48.0},
                                           ZoneTimeCase{"AboveTheCapCountsAsThree", 7, 48.0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Follows one zone through bait, closing and the next opening, so that state left over from the
// first zone would show up in the second.
TEST(ForestZoneTime, AClosedZoneTakesNoClickAndTheNextOpensTenSecondsLaterUnbaited) {
    ForestRiver h;
    TestRiverGame& game = h.game();
    h.open_zone_at(game.river_point(0.3, 0.0));
    // Half a second instead of the full 30 s lets the zone run out within the 60 frames allowed
    // below.
    h.feeding().remaining = 0.5;
    // Baiting this zone gives the later unbaited check its meaning: the flag has to be reset
    // between the two zones.
    ASSERT_TRUE(h.feeding().click(game, h.feeding().center));
    ASSERT_TRUE(h.step_until([&] { return !h.feeding().is_open(); }, 60));
    EXPECT_FALSE(h.feeding().click(game, h.feeding().center));
    // The pause after a zone has run out is 10 s, unlike the 4 s before the first one.
    EXPECT_DOUBLE_EQ(h.feeding().wait_time, 10.0);
    int frames = 0;
    ASSERT_TRUE(h.step_until(
            [&] {
                ++frames;
                return h.feeding().is_open();
            },
            700));
    EXPECT_NEAR((frames - 1) * FRAME, 10.0, 2.0 * FRAME);
    EXPECT_FALSE(h.feeding().baited);
    // No shelter was built here, so the new zone gets the plain 30 s and not the shortened time of
    // the first.
    EXPECT_DOUBLE_EQ(h.feeding().remaining, 30.0);
}

// A click's distance from the zone's centre in pixels, and whether it should bait the zone.
struct BaitCase {
    const char* name;
    double distance;
    bool accepted;
};

class ForestBait : public ::testing::TestWithParam<BaitCase> {};

TEST_P(ForestBait, AClickWithinTheZoneBaitsItOnce) {
    const BaitCase& c = GetParam();
    ForestRiver h;
    TestRiverGame& game = h.game();
    h.open_zone_at(game.river_point(0.3, 0.0));
    // A slanted direction makes the distance count along both axes, so a square zone tested per
    // axis would not pass as a round one.
    const Vector2 at = h.feeding().center + Vector2::from_angle(0.7) * c.distance;
    EXPECT_EQ(game._forest_feeding_click(at), c.accepted);
    EXPECT_EQ(h.feeding().baited, c.accepted);
    // A baited zone lets the next click go on to the hand net.
    if (c.accepted) {
        EXPECT_FALSE(game._forest_feeding_click(h.feeding().center));
    }
}

// The rim itself belongs to the zone: 115 px is accepted and 116 px is not.
INSTANTIATE_TEST_SUITE_P(Radius, ForestBait,
                         ::testing::Values(BaitCase{"AtTheCentre", 0.0, true}, BaitCase{"AtTheRim", 115.0, true},
                                           BaitCase{"JustOutside", 116.0, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Two separate reasons to refuse a click on the very centre: first the zone has a place but no
// time left, then it has time left but the model is in another watershed.
TEST(ForestBait, NoZoneOrAnotherWatershedTakesNoClick) {
    ForestRiver h;
    TestRiverGame& game = h.game();
    h.feeding().center = game.river_point(0.3, 0.0);
    EXPECT_FALSE(game._forest_feeding_click(h.feeding().center));
    h.open_zone_at(h.feeding().center);
    // Only the model changes here, and no frame has run since, so the zone still has its time and
    // the refusal must come from the watershed.
    game.model.switch_watershed(RiverGameModel::WATERSHED_VALLEY_STREAM);
    EXPECT_FALSE(game._forest_feeding_click(h.feeding().center));
    // The zone closes on the next frame there, and the painter shows nothing of it.
    h.step();
    EXPECT_FALSE(h.feeding().is_open());
    // Closing by leaving the forest sets the first-opening wait of 4 s, not the 10 s that follow a
    // zone that ran out.
    EXPECT_DOUBLE_EQ(h.feeding().wait_time, 4.0);
}

// The fish starts 200 px upstream, inside the reach of an unbaited zone. Whole scene steps are
// used, so the distances include the fish's own movement as well as the pull.
TEST(ForestPull, AFishInReachGetsNearerEveryFrameAndBaitPullsHarder) {
    ForestRiver h;
    TestRiverGame& game = h.game();
    const Vector2 centre = game.river_point(0.35, 0.0);
    h.open_zone_at(centre);
    RiverFish* fish = h.fish_at(centre - game.river_direction() * 200.0);
    double distance = fish->get_position().distance_to(centre);
    for (int frame = 0; frame < 6; ++frame) {
        h.step();
        const double now = fish->get_position().distance_to(centre);
        // The comparison is with the previous frame, so a single frame of standing still or
        // drifting away fails the test.
        EXPECT_LT(now, distance) << frame;
        distance = now;
    }
    ASSERT_TRUE(h.feeding().click(game, centre));
    const double before = fish->get_position().distance_to(centre);
    h.step_frames(6);
    // Six frames must now bring the fish more than 10 px closer.
    EXPECT_GT(before - fish->get_position().distance_to(centre), 10.0);
}

// One fish distance upstream of the centre, the state of the bait and beds, and whether the zone
// should move that fish.
struct PullReachCase {
    const char* name;
    double distance;
    bool baited;
    int spawning_bed_level;
    bool moved;
};

class ForestPullReach : public ::testing::TestWithParam<PullReachCase> {};

TEST_P(ForestPullReach, ReachesFartherWhenBaitedAndWithSpawningBeds) {
    const PullReachCase& c = GetParam();
    ForestRiver h;
    TestRiverGame& game = h.game();
    game.model.ecology_project_levels[std::string(RiverGameModel::PROJECT_SPAWNING_BED)] = c.spawning_bed_level;
    const Vector2 centre = game.river_point(0.4, 0.0);
    h.open_zone_at(centre);
    h.feeding().baited = c.baited;
    RiverFish* fish = h.fish_at(centre - game.river_direction() * c.distance);
    const double progress = game.river_progress(fish->get_base_position());
    // Calling the zone's update alone, without a scene step, keeps swimming out of the result. The
    // fish is upstream, so a pull towards the centre shows as a gain in river progress.
    h.feeding().update(game, FRAME);
    EXPECT_EQ(game.river_progress(fish->get_base_position()) > progress, c.moved);
}

// Each pair brackets a limit: 230 px plain, 340 px baited, and 520 px baited with three beds. The
// last case has nine beds and still fails at 521 px, so beds beyond the third add no reach.
INSTANTIATE_TEST_SUITE_P(Reach, ForestPullReach,
                         ::testing::Values(PullReachCase{"PlainInside", 229.0, false, 0, true},
                                           PullReachCase{"PlainOutside", 231.0, false, 0, false},
                                           PullReachCase{"BaitedInside", 339.0, true, 0, true},
                                           PullReachCase{"BaitedOutside", 341.0, true, 0, false},
                                           PullReachCase{"BaitedWithThreeBeds", 519.0, true, 3, true},
                                           PullReachCase{"BedsCountUpToThree", 521.0, true, 9, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A fish 70 px from the centre must keep that distance while moving round it for 90 frames.
TEST(ForestOrbit, AFishInTheZoneCirclesAtItsDistance) {
    ForestRiver h;
    TestRiverGame& game = h.game();
    const Vector2 centre = game.river_point(0.35, 0.0);
    h.open_zone_at(centre);
    RiverFish* fish = h.fish_at(centre + Vector2::from_angle(1.0) * 70.0, 90.0);
    // Held from where it was put, before it has swum a stroke.
    h.feeding().update(game, FRAME);
    const Vector2 start = fish->get_position();
    double travelled = 0.0;
    Vector2 last = start;
    for (int frame = 0; frame < 90; ++frame) {
        h.step();
        // The allowance of 2 px covers the small changes in radius from stepping along a circle.
        EXPECT_NEAR(fish->get_position().distance_to(centre), 70.0, 2.0) << frame;
        travelled += fish->get_position().distance_to(last);
        last = fish->get_position();
    }
    // Path length alone could come from trembling on the spot, and displacement alone from one
    // jump. Together with the steady radius they show a real movement around the centre.
    EXPECT_GT(travelled, 25.0);
    EXPECT_GT(fish->get_position().distance_to(start), 25.0);
    EXPECT_GT(fish->feeding_orbit_time, 0.0);
}

// Which of the two exemptions the fish carries; each case sets just one of them.
struct ExemptCase {
    const char* name;
    bool king;
    bool basket_bound;
};

class ForestExempt : public ::testing::TestWithParam<ExemptCase> {};

// One fish lies 40 px from the centre, where others would circle, and one 200 px upstream, where
// others would be pulled. Both get the same exemption, so each case covers both effects.
TEST_P(ForestExempt, KingsAndBasketBoundFishAreNeverMovedOrMadeToCircle) {
    const ExemptCase& c = GetParam();
    ForestRiver h;
    TestRiverGame& game = h.game();
    const Vector2 centre = game.river_point(0.35, 0.0);
    h.open_zone_at(centre);
    h.feeding().baited = true;
    RiverFish* near = h.fish_at(centre + Vector2{40.0, 0.0});
    RiverFish* far = h.fish_at(centre - game.river_direction() * 200.0);
    for (RiverFish* fish : {near, far}) {
        fish->is_fish_king = c.king;
        // Zero is a real basket index, so a fish bound to the first basket must count as bound.
        if (c.basket_bound) fish->basket_target_id = 0;
    }
    const Vector2 far_before = far->get_position();
    // A step of half a second makes even a weak pull large enough to break the exact comparison
    // below.
    h.feeding().update(game, 0.5);
    EXPECT_EQ(near->feeding_orbit_time, 0.0);
    EXPECT_EQ(far->get_position(), far_before);
}

INSTANTIATE_TEST_SUITE_P(Fish, ForestExempt,
                         ::testing::Values(ExemptCase{"FishKing", true, false}, ExemptCase{"BasketBound", false, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Each trial puts a single basket exactly where the zone was last placed, then asks for a new
// place. The generator moves on between calls, so the forty trials try different places.
TEST(ForestZonePlace, KeepsClearOfTheBasketsWheneverACandidateAllows) {
    ForestRiver h;
    TestRiverGame& game = h.game();
    for (int trial = 0; trial < 40; ++trial) {
        const Vector2 previous = h.feeding().choose_position(game);
        // The assignment replaces the list, so baskets do not pile up and a clear candidate stays
        // likely.
        game.model.net_positions = {previous};
        const Vector2 next = h.feeding().choose_position(game);
        EXPECT_GE(next.distance_to(previous), ForestFeeding::BASKET_CLEARANCE) << trial;
        const double lateral = std::abs(game.river_lateral_offset(next));
        // The lateral limit keeps the zone off both banks, and the progress limits below keep it
        // away from the ends of the river. The tiny margins only absorb rounding.
        EXPECT_LE(lateral, game.river_half_width() - ForestFeeding::BANK_CLEARANCE + 1e-6);
        const double progress = game.river_progress(next);
        EXPECT_GE(progress, 0.18 - 1e-9);
        EXPECT_LE(progress, 0.8 + 1e-9);
    }
}

TEST(ForestZonePlace, BasketsEverywhereLeaveTheFarthestCandidate) {
    ForestRiver h;
    TestRiverGame& game = h.game();
    // Baskets all along the river: no candidate can keep 300 px away, so the farthest of the forty wins.
    for (double p = 0.1; p <= 0.9; p += 0.05) game.model.net_positions.push_back(game.river_point(p, 0.0));
    // The copy must be taken before the zone draws anything; from here it yields the same numbers
    // that the real choice will use.
    engine::RandomNumberGenerator replay = game.rng;
    const Vector2 chosen = h.feeding().choose_position(game);
    const double lateral_reach = std::max(0.0, game.river_half_width() - ForestFeeding::BANK_CLEARANCE);
    double best = -1.0;
    Vector2 expected;
    for (int i = 0; i < ForestFeeding::POSITION_CANDIDATES; ++i) {
        // Progress is drawn before the lateral position, as two separate statements. Swapping the
        // draws, or adding one, in the code under test would shift the sequence and change the
        // expected place.
        const double progress = replay.randf_range(0.18, 0.8);
        const Vector2 candidate = game.river_point(progress, replay.randf_range(-1.0, 1.0) * lateral_reach);
        double nearest = 1.0e9;
        for (const Vector2 basket : game.model.net_positions)
            nearest = std::min(nearest, candidate.distance_to(basket));
        // The strict comparison keeps the earlier candidate on a tie.
        if (nearest > best) {
            best = nearest;
            expected = candidate;
        }
    }
    // Same draws and same arithmetic, so the positions can be compared exactly.
    EXPECT_EQ(chosen, expected);
}

// The scene's clearing is called directly and no frame follows, so the zone must be reset by the
// call itself, bait and waiting clock included.
TEST(ForestFeeding, AWatershedSwitchClosesTheZoneAtOnce) {
    ForestRiver h;
    TestRiverGame& game = h.game();
    h.open_zone_at(game.river_point(0.3, 0.0));
    h.feeding().baited = true;
    game._clear_runtime_entities();
    EXPECT_FALSE(h.feeding().is_open());
    EXPECT_FALSE(h.feeding().baited);
    EXPECT_DOUBLE_EQ(h.feeding().wait_time, 4.0);
}

} // namespace
} // namespace scene_test
