// The river's own catching machinery through the scene harness: debris spawning, escape and the hand net's
// contact with it; barrier nets against fish and debris; the forest's baskets; net upkeep; the shore rods
// and the ice holes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "river_facilities_fixture.h"

namespace scene_test {
namespace {

using engine::Vector2;

// ---- Debris ---------------------------------------------------------------------------------------------

TEST(DebrisSpawning, AtTheCapTheRiverWaitsAndOnePieceFollowsTheFirstFrameThereIsRoom) {
    // Everything from here is driven by hand through the harness: no time passes unless a step
    // call is made, so the piece counts below change only on those steps.
    FacilityRiver h;
    TestRiverGame& game = h.game();
    // The container is filled straight to the cap, so a timer that has run out finds no room and
    // has to hold its backlog.
    for (int i = 0; i < DebrisSpawnRules::MAX_ACTIVE_DEBRIS; ++i) h.debris_at(game.river_point(0.3, 0.0));
    game.debris_elapsed = 0.0;
    // Thirty steps of 1.0 s would save up many intervals if the timer kept running at the cap.
    // Without the hold, a burst of pieces would follow as soon as room appeared.
    h.step_frames(30, 1.0);
    EXPECT_EQ(game.debris_container->get_child_count(), DebrisSpawnRules::MAX_ACTIVE_DEBRIS);
    EXPECT_LE(game.debris_elapsed, game._debris_spawn_interval() + 1e-9) << "the backlog is held at one interval";
    // Two pieces leave; the held backlog lets exactly one follow on the first frame with room.
    game.debris_container->get_child(0)->as<RiverDebris>()->caught_by_net();
    game.debris_container->get_child(1)->as<RiverDebris>()->caught_by_net();
    // The first step only takes the two caught pieces out of the container. The replacement is
    // visible one step later, which is why the expected count goes from the cap minus 2 to the cap
    // minus 1.
    h.step();
    EXPECT_EQ(game.debris_container->get_child_count(), DebrisSpawnRules::MAX_ACTIVE_DEBRIS - 2);
    // Two places are free but only one is filled, because the held backlog of one interval pays
    // for one piece.
    h.step();
    EXPECT_EQ(game.debris_container->get_child_count(), DebrisSpawnRules::MAX_ACTIVE_DEBRIS - 1);
}

TEST(DebrisSpawning, APieceStartsAboveTheRiverWithinItsBanksAtItsSpeed) {
    FacilityRiver h("stone_gorge");
    TestRiverGame& game = h.game();
    // Place and speed vary from piece to piece, so forty are spawned and each is checked against a
    // range. Calling the spawner directly leaves the timer out of the test.
    for (int i = 0; i < 40; ++i) game._spawn_debris();
    for (engine::Node* node : game.debris_container->get_children()) {
        const auto* piece = node->as<RiverDebris>();
        // Progress runs along the river as a fraction of its length, so -0.025 lies 2.5% of the
        // length above the start.
        EXPECT_NEAR(game.river_progress(piece->get_spawn_position()), -0.025, 1e-9);
        EXPECT_LE(std::abs(game.river_lateral_offset(piece->get_spawn_position())), game.river_half_width() - 25.0);
        // The watershed's factor scales both ends of the 58 to 88 speed range, so it has to be
        // applied to the bounds too.
        const double factor = game.model.watershed_debris_speed_multiplier();
        EXPECT_GE(piece->drift_speed, 58.0 * factor - 1e-9);
        EXPECT_LE(piece->drift_speed, 88.0 * factor + 1e-9);
        EXPECT_NEAR(piece->get_exit_distance(), 1.06 * game.river_length(), 1e-9);
    }
}

TEST(DebrisSpawning, EventsSeedTheirBurstCutToTheRoomLeft) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    // Thirty pieces leave two places under this event's limit of 32, so the burst is cut to two
    // instead of going over it.
    for (int i = 0; i < 30; ++i) h.debris_at(game.river_point(0.5, 0.0));
    game.model.current_event = RiverGameModel::EVENT_TRASH_SURGE;
    game._seed_event_debris(RiverGameModel::EVENT_TRASH_SURGE);
    EXPECT_EQ(game.debris_container->get_child_count(), 32);
    for (int i = 30; i < 32; ++i) {
        const auto* piece = game.debris_container->get_child(i)->as<RiverDebris>();
        // Seeded pieces are staggered along the river so that they do not arrive as one clump: the
        // first starts at -0.015, the second at -0.015 + 0.018 = 0.003.
        EXPECT_NEAR(game.river_progress(piece->get_spawn_position()), -0.015 + 0.018 * (i - 30), 1e-9);
        EXPECT_TRUE(piece->debris_id == "bottle" || piece->debris_id == "boot" || piece->debris_id == "glove" ||
                    piece->debris_id == "armor")
                << piece->debris_id;
    }
    // The burst size is looked up by event id. An event without debris of its own answers 0, so
    // seeding it adds nothing.
    EXPECT_EQ(RiverGame::_event_debris_burst_count("gorge_rockfall"), 12);
    EXPECT_EQ(RiverGame::_event_debris_burst_count("fish_surge"), 0);
}

TEST(DebrisSpawning, EachEventBringsOnlyItsOwnDebris) {
    struct EventCase {
        std::string_view event;
        std::set<std::string> allowed;
    };
    const EventCase cases[] = {{RiverGameModel::EVENT_GORGE_ROCKFALL, {"gorge_rock"}},
                               {RiverGameModel::EVENT_FOREST_BRANCH_DRIFT, {"branch", "leaf"}}};
    for (const EventCase& c : cases) {
        FacilityRiver h;
        h.game().model.current_event = std::string(c.event);
        EXPECT_EQ(h.game()._active_debris_limit(), DebrisSpawnRules::active_limit(c.event));
        // The choice is random, so one draw would prove little. Two hundred draws make it very
        // unlikely that a wrongly allowed type stays unseen.
        for (int i = 0; i < 200; ++i) {
            const DebrisTypeRecord& row = h.game()._choose_debris_type_for_event();
            EXPECT_EQ(c.allowed.count(std::string(row.id)), 1u) << c.event << ": " << row.id;
            // The blockage is checked on the row that was drawn, because this value is what a
            // barrier net takes on when the rock hits it.
            if (row.id == "gorge_rock") {
                EXPECT_EQ(row.blockage, 30.0);
            }
        }
    }
}

TEST(DebrisSpawning, ADamagedInletLevelStillGivesAFiniteInterval) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    // Ecology is one of the inputs of the interval, so it is pinned to keep the 4.5 s baseline
    // exact.
    game.model.ecology_value = 30.0;
    const double normal = game._debris_spawn_interval();
    EXPECT_NEAR(normal, 4.5, 1e-9) << "valley, inlet 1, ecology 30, no research, no event";
    // A level below the range counts as level 1. Used raw in the formula, -40 would give a divisor
    // of 1 + 0.12 * -41 = -3.92 and so a negative interval.
    game.model.inlet_level = -40;
    EXPECT_NEAR(game._debris_spawn_interval(), normal, 1e-9);
    // A level above the range counts as five steps over level 1: 4.5 / 1.6 = 2.8125 s. The
    // interval therefore has a lower bound however large the stored level is.
    game.model.inlet_level = 99;
    EXPECT_NEAR(game._debris_spawn_interval(), 4.5 / (1.0 + 0.12 * 5), 1e-9);
}

TEST(DebrisEscape, TrashPollutesAndEveryFifthCostsEcologyWhileTreasureFloatsAwayFreely) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    game.model.ecology_value = 50.0;
    const std::int64_t escaped = game.model.debris_escaped_downstream;
    // The second argument decides the outcome: the treasure id takes the early way out, with no
    // pollution pulse and no change to the escaped count.
    game._on_debris_escaped("漂木箱", DebrisTypeRecord::DRIFT_TREASURE_ID);
    EXPECT_TRUE(game.pollution_pulses.empty());
    EXPECT_EQ(game.model.debris_escaped_downstream, escaped);
    // The ecology penalty depends on a running count of escaped trash. Pieces one to four leave
    // the value at 50, and the fifth takes off one whole point.
    for (int i = 1; i <= 4; ++i) {
        game._on_debris_escaped("碎木板", "leaf");
        EXPECT_EQ(game.model.ecology_value, 50.0) << i;
    }
    game._on_debris_escaped("碎木板", "leaf");
    EXPECT_EQ(game.model.ecology_value, 49.0);
    // Every trash piece leaves a pulse, including the four that cost no ecology. The ASSERT guards
    // the loop below, which would pass without checking anything on an empty list.
    ASSERT_EQ(game.pollution_pulses.size(), 5u);
    for (const PollutionPulseRecord& pulse : game.pollution_pulses) {
        // Pulses appear just before the river's end, at 96.5% of its length, and stay within 62%
        // of the half width so that they are drawn on the water.
        EXPECT_NEAR(game.river_progress(pulse.position), 0.965, 1e-9);
        EXPECT_LE(std::abs(game.river_lateral_offset(pulse.position)), 0.62 * game.river_half_width() + 1e-9);
        EXPECT_EQ(pulse.remaining, 2.6);
    }
}

TEST(DebrisEscape, APieceThatDriftsOutReachesTheSceneThroughItsSignal) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    // Starting at progress 1.04, already past the river's end, leaves only a short drift before
    // the piece counts as escaped.
    game._spawn_debris(1.04);
    const std::int64_t escaped = game.model.debris_escaped_downstream;
    // The wait is bounded, so a signal that never reaches the scene fails the test instead of
    // hanging it.
    ASSERT_TRUE(h.step_until([&] { return game.model.debris_escaped_downstream > escaped; }, 400, 0.25));
    EXPECT_EQ(game.pollution_pulses.size(), 1u);
}

// Builds a cast that is already in its active phase, so a test can judge contact directly without
// throwing the net and waiting for it to open. The attempted list starts empty, which means each
// new record may roll once for every piece.
HandNetCastRecord open_cast(Vector2 at, bool automatic) {
    HandNetCastRecord cast;
    cast.position = at;
    cast.origin = at;
    cast.phase = "active";
    cast.automatic = automatic;
    return cast;
}

TEST(HandNetDebris, TheAutomaticNetLeavesTreasureAloneAndTheManualOneClaimsIt) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    const Vector2 at = game.river_point(0.5, 0.0);
    // The third treasure row is used here, and its reward is asked for with tier 3 below.
    RiverDebris* chest = h.debris_at(at, DRIFT_TREASURE_TYPES[2]);
    HandNetCastRecord automatic = open_cast(at, true);
    game._judge_hand_net_debris(automatic);
    EXPECT_TRUE(automatic.attempted.empty()) << "not even marked";
    EXPECT_FALSE(chest->is_leaving());

    // Reward and coins are read before the first cast, because a successful cast pays out at once.
    const std::int64_t reward = game.model.drift_treasure_reward(3);
    const std::int64_t coins = game.model.coins;
    int casts = 0;
    // Declared outside the loop so that the cast which finally succeeded can still be inspected
    // afterwards.
    HandNetCastRecord manual;
    // A catch is a matter of chance and one cast rolls once per piece, so each try needs a fresh
    // record. The limit of 100 ends the loop if the chest is never caught.
    while (!chest->is_leaving() && casts++ < 100) {
        manual = open_cast(at, false);
        game._judge_hand_net_debris(manual);
        EXPECT_EQ(manual.attempted.size(), 1u);
        game._judge_hand_net_debris(manual);
        EXPECT_EQ(manual.attempted.size(), 1u) << "judged once per cast";
    }
    ASSERT_TRUE(chest->is_leaving());
    // The cast was judged twice, yet it counts one catch, because the attempted list blocks the
    // second pass.
    EXPECT_EQ(manual.caught_count, 1);
    EXPECT_EQ(game.model.coins, coins + reward);
    EXPECT_FALSE(game.coin_bursts.empty());
}

TEST(HandNetDebris, ClearedTrashIsBookedWithItsEcologyNote) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    const Vector2 at = game.river_point(0.5, 0.0);
    // The net reaches debris a little beyond its own radius. The two pieces stand exactly at that
    // limit and 1 px beyond it, which shows that the limit itself is included.
    const double reach = game.model.hand_net_radius() + RiverGame::HAND_NET_DEBRIS_REACH;
    RiverDebris* far = h.debris_at(at + game.river_normal() * (reach + 1.0));
    RiverDebris* trash = h.debris_at(at + game.river_normal() * reach);
    const std::int64_t cleared = game.model.trash_cleared;
    for (int casts = 0; !trash->is_leaving() && casts < 100; ++casts) {
        HandNetCastRecord cast = open_cast(at, false);
        game._judge_hand_net_debris(cast);
        EXPECT_EQ(cast.caught_count, 0) << "trash is no catch";
    }
    ASSERT_TRUE(trash->is_leaving());
    EXPECT_FALSE(far->is_leaving());
    EXPECT_EQ(game.model.trash_cleared, cleared + 1);
    const std::string note = game.activity_note_label->get_text();
    // The note has one wording with an ecology gain and one without. Calling rfind with position 0
    // is a prefix test, so the size of the gain is left open.
    EXPECT_TRUE(note == "清理垃圾 · 减少堵网风险" || note.rfind("清理垃圾 · 生态 +", 0) == 0) << note;
}

// ---- Barrier nets ---------------------------------------------------------------------------------------

// One valley net at progress 0.6, at the top level so an ordinary fish is always caught.
struct NetRiver : FacilityRiver {
    // The body runs after the base class has built the game, which net() needs in order to ask the
    // river for a point. Positions and blockages are parallel lists indexed by net id, so they
    // must keep the same length.
    NetRiver() {
        RiverGameModel& model = game().model;
        model.net_owned = true;
        model.net_level = 5;
        model.net_positions = {net()};
        model.net_blockages = {0.0};
    }
    Vector2 net() { return game().river_point(0.6, 0.0); }
    // A point just past the net's line, `across` from its centre.
    Vector2 past(Vector2 net_centre, double across) {
        // The 2 px downstream put the fish or debris beyond the net's line, since a net only deals
        // with what has reached it. The shift across runs along the normal and does not change
        // that.
        return net_centre + game().river_direction() * 2.0 + game().river_normal() * across;
    }
};

TEST(ChanceRolls, AChanceOfZeroOrLessNeverSucceedsWhateverTheDraw) {
    // The roll is a strict comparison, draw < chance. With <=, a draw of exactly 0.0 would beat a
    // chance of 0 and a fully clogged net could catch. Chances above 1, such as 1.06, simply
    // always succeed.
    const std::tuple<double, double, bool> cases[] = {{0.0, 0.0, false},  {0.0, -0.5, false}, {0.5, 0.5, false},
                                                      {0.499, 0.5, true}, {0.0, 0.01, true},  {0.9999, 1.0, true},
                                                      {0.2, 1.06, true}};
    for (const auto& [draw, chance, succeeds] : cases) {
        EXPECT_EQ(RiverGame::_chance_roll_succeeds(draw, chance), succeeds) << draw << " vs " << chance;
    }
}

TEST(BarrierNets, AFishIsRolledWithin62PxAcrossAndPassesBesideFrom63) {
    const std::pair<double, bool> cases[] = {{62.0, true}, {-62.0, true}, {63.0, false}, {-63.0, false}};
    for (const auto& [across, caught] : cases) {
        // A new river for each case keeps the catch counters and the fish's list of met nets from
        // carrying over.
        NetRiver h;
        TestRiverGame& game = h.game();
        RiverFish* fish = h.fish_at(h.past(h.net(), across));
        const std::int64_t net_catches = game.model.net_catches;
        game._check_net_catches();
        EXPECT_EQ(fish->is_captured(), caught) << across;
        EXPECT_EQ(game.model.net_catches, net_catches + (caught ? 1 : 0)) << across;
        // The net's id is recorded even when the fish passes beside it, so drifting sideways later
        // cannot earn a second look from the same net.
        EXPECT_EQ(fish->checked_net_ids.count(0), 1u) << "met either way";
        // Passing at 63 px is no attempt at all, so it does not count as a failure. Only a lost
        // roll does.
        EXPECT_EQ(game.model.capture_failures, 0);
    }
}

TEST(BarrierNets, EachFishAndNetPairIsRolledOnceAndACatchEndsTheRun) {
    NetRiver h;
    TestRiverGame& game = h.game();
    const Vector2 second = game.river_point(0.8, 0.0);
    game.model.net_positions = {h.net(), second};
    // Full blockage brings the first net's chance down to 0, which makes its miss certain. The
    // second net is clean and certain to catch.
    game.model.net_blockages = {100.0, 0.0};
    RiverFish* fish = h.fish_at(h.past(h.net(), 0.0));
    RiverFish* upstream = h.fish_at(h.net() - game.river_direction() * 5.0);
    game._check_net_catches();
    game._check_net_catches();
    EXPECT_EQ(game.model.capture_failures, 1) << "the clogged net rolls once, against a chance of 0";
    EXPECT_FALSE(fish->is_captured());
    EXPECT_TRUE(upstream->checked_net_ids.empty()) << "not there yet";
    // The net reacts visibly to a fish that it rolled for, even when the roll fails.
    EXPECT_GT(game.net_reaction_pulses[0], 0.0);

    // The fish is moved by hand past the second net. Net 0 is already in its list, so only net 1
    // rolls now.
    fish->set_position(h.past(second, 10.0));
    game._check_net_catches();
    EXPECT_TRUE(fish->is_captured()) << "the next net downstream meets it once";
    const std::int64_t catches = game.model.net_catches;
    game._check_net_catches();
    EXPECT_EQ(game.model.net_catches, catches) << "a caught fish meets no net";
}

TEST(BarrierNets, ACloggedNetNeverCatchesButStillTakesDebrisAndTreasurePasses) {
    NetRiver h;
    TestRiverGame& game = h.game();
    game.model.net_blockages = {100.0};
    // The fish stand from -50 to 47.5 px across, all inside the 62 px limit, so each one costs a
    // roll and the failures must add up to exactly 40.
    for (int i = 0; i < 40; ++i) h.fish_at(h.past(h.net(), -50.0 + 2.5 * i));
    // Debris is stopped up to 58 px from the centre, a narrower band than the 62 px for fish, so
    // the two limits must not be merged.
    RiverDebris* trash = h.debris_at(h.past(h.net(), 58.0), DEBRIS_TYPES[5]);
    RiverDebris* beside = h.debris_at(h.past(h.net(), 59.0), DEBRIS_TYPES[5]);
    RiverDebris* chest = h.debris_at(h.past(h.net(), 0.0), DRIFT_TREASURE_TYPES[0]);
    game._check_net_catches();
    game._check_debris_net();
    EXPECT_EQ(game.model.net_catches, 0);
    EXPECT_EQ(game.model.capture_failures, 40);
    EXPECT_TRUE(trash->is_leaving());
    // Blockage is capped at 100: the trash is taken out of the water but cannot push the value
    // higher.
    EXPECT_EQ(game.model.net_blockage_at(0), 100.0);
    EXPECT_FALSE(beside->is_leaving());
    // Debris that misses is marked as met, like a fish. Treasure is skipped before the marking and
    // keeps an empty list.
    EXPECT_EQ(beside->checked_net_ids.count(0), 1u);
    EXPECT_FALSE(chest->is_leaving());
    EXPECT_TRUE(chest->checked_net_ids.empty());
}

TEST(BarrierNets, DebrisAddsItsBlockageByTheNetsAndTheWatershedsFactors) {
    NetRiver h;
    TestRiverGame& game = h.game();
    game.model.net_level = 2;
    // This row has a base blockage of 22. The net starts at 0, so the result is that amount times
    // both factors with nothing else mixed in.
    h.debris_at(h.past(h.net(), 0.0), DEBRIS_TYPES[2]);
    game._check_debris_net();
    EXPECT_NEAR(game.model.net_blockage_at(0),
                22.0 * game.model.net_blockage_multiplier() * game.model.watershed_blockage_multiplier(), 1e-9);
}

// ---- Net upkeep -----------------------------------------------------------------------------------------

TEST(NetUpkeep, ClicksCleanAClogLeaveACleanNetAloneAndCastNoHandNet) {
    NetRiver h;
    TestRiverGame& game = h.game();
    game.model.ecology_value = 40.0;
    // The return value tells whether a net took the click, not whether anything was cleaned. A
    // clean net still answers true, which keeps the click from casting the hand net on top of it.
    EXPECT_TRUE(game._try_clean_clicked_net(h.net()));
    EXPECT_EQ(game.model.ecology_value, 40.0) << "a clean net gives nothing";
    game.model.net_blockages = {80.0};
    EXPECT_TRUE(game._try_clean_clicked_net(h.net()));
    // One click removes 50 points: 80 becomes 30, and the next click stops at 0 instead of going
    // to -20. Each click that removes something gives 1 ecology, hence 40 to 42.
    EXPECT_EQ(game.model.net_blockage_at(0), 30.0);
    EXPECT_EQ(game.activity_note_label->get_text(), "清理拦网 · 堵塞 30% · 生态 +1");
    EXPECT_TRUE(game._try_clean_clicked_net(h.net()));
    EXPECT_EQ(game.model.net_blockage_at(0), 0.0);
    EXPECT_EQ(game.model.ecology_value, 42.0);
    EXPECT_FALSE(game._try_clean_clicked_net(game.river_point(0.3, 0.0))) << "no net there";
}

TEST(NetUpkeep, TheTopMaintenanceLevelCleansEveryNetAndLowerOnesTheWorst) {
    // From 60, 90 and 30, level 5 takes 50 off each net and gives 10, 40 and 0. Level 4 only
    // treats the worst one, so 90 becomes 40 and the others stay.
    const std::pair<int, std::vector<double>> cases[] = {{5, {10.0, 40.0, 0.0}}, {4, {60.0, 40.0, 30.0}}};
    for (const auto& [level, expected] : cases) {
        NetRiver h;
        TestRiverGame& game = h.game();
        game.model.net_positions = {game.river_point(0.6, 0), game.river_point(0.7, 0), game.river_point(0.8, 0)};
        game.model.net_blockages = {60.0, 90.0, 30.0};
        game.model.manager_hired = true;
        game.model.manager_level = level;
        const double ecology = game.model.ecology_value;
        EXPECT_TRUE(game._run_net_maintenance_cycle());
        EXPECT_EQ(game.model.net_blockages, expected) << level;
        EXPECT_EQ(game.model.ecology_value, ecology) << "the automatic clear gives no ecology";
    }
    NetRiver h;
    h.game().model.manager_hired = true;
    // With all nets at 0 the cycle reports that it did nothing, even though a manager is hired.
    EXPECT_FALSE(h.game()._run_net_maintenance_cycle()) << "nothing to clean";
}

// ---- Forest baskets -------------------------------------------------------------------------------------

struct BasketRiver : FacilityRiver {
    // On this river the net slots act as baskets, so the basket under test is net 0 and uses the
    // same position and blockage lists.
    BasketRiver() : FacilityRiver("forest_bend") {
        RiverGameModel& model = game().model;
        model.net_owned = true;
        model.net_level = 1;
        model.net_positions = {basket()};
        model.net_blockages = {0.0};
    }
    Vector2 basket() { return game().river_point(0.5, 0.0); }
    int bound() {
        int count = 0;
        // A fish bound to no basket holds -1, so comparing with 0 counts only those heading for
        // the first basket.
        for (RiverFish* fish : live_fish()) count += fish->basket_target_id == 0 ? 1 : 0;
        return count;
    }
};

TEST(Baskets, TheBaitDecidesTheBatchAndTheChance) {
    struct BaitCase {
        int bait;
        int passes;
        int most;
    };
    for (const BaitCase& c : {BaitCase{5, 1, 3}, BaitCase{1, 1, 1}}) {
        BasketRiver h;
        TestRiverGame& game = h.game();
        game.model.forest_basket_bait_level = c.bait;
        // Five fish stand 30 px apart from -60 to 60 across the basket, more than the largest
        // batch of three, so the batch size is what limits the result.
        for (int i = 0; i < 5; ++i) h.fish_at(h.basket() + game.river_normal() * (30.0 * i - 60.0));
        h.fish_at(h.basket() + game.river_direction() * 181.0);
        // The lure timer adds up over calls: 1.49 s is not enough, and the 0.01 s that follows
        // completes the 1.5 s.
        game._update_forest_baskets(1.49);
        EXPECT_EQ(h.bound(), 0) << "the lure waits for its 1.5 s";
        game._update_forest_baskets(0.01);
        if (c.bait == 5) {
            EXPECT_EQ(h.bound(), 3) << "three with certainty";
        } else {
            EXPECT_LE(h.bound(), 1);
        }
        // Each lured fish makes one splash, so the splash count doubles as a check that no fish
        // was bound twice.
        EXPECT_EQ(int(game.water_splashes.size()), h.bound());
    }
    // At level 1 the chance is 0.23 a fish: over many passes about that share of single fish is lured.
    BasketRiver h;
    TestRiverGame& game = h.game();
    int lured = 0;
    // At a chance of 0.23, 2000 tries have a standard deviation of about 0.009, so the tolerance
    // of 0.03 is a little over three of them. Fewer passes would need a wider tolerance.
    constexpr int PASSES = 2000;
    for (int i = 0; i < PASSES; ++i) {
        RiverFish* fish = h.fish_at(h.basket());
        game._update_forest_baskets(1.5);
        lured += fish->basket_target_id == 0 ? 1 : 0;
        // No frame is stepped in this loop, so the binding is also cleared by hand. Bound fish
        // count towards the basket's capacity, and leftovers could fill it and stop the luring.
        fish->remove_silently();
        fish->basket_target_id = -1;
    }
    EXPECT_NEAR(lured / double(PASSES), 0.23, 0.03);
}

TEST(Baskets, FishAboveTheBaitAndFullBasketsAreNeverLured) {
    BasketRiver h;
    TestRiverGame& game = h.game();
    game.model.forest_basket_bait_level = 2;
    RiverFish* big = h.fish_at(h.basket(), FacilityRiver::catalog_index_of_tier(3));
    // Luring is a matter of chance, so a single pass without a bite would not show that a tier 3
    // fish ignores level 2 bait. Fifty passes do.
    for (int i = 0; i < 50; ++i) game._update_forest_baskets(1.5);
    EXPECT_EQ(big->basket_target_id, -1);

    game.model.forest_basket_bait_level = 5;
    for (int i = 0; i < game.model.basket_capacity(); ++i)
        ASSERT_TRUE(game.model.store_basket_fish(0, {5, false, "白条鱼"}));
    RiverFish* small = h.fish_at(h.basket());
    game._update_forest_baskets(1.5);
    EXPECT_EQ(small->basket_target_id, -1) << "stock plus bound fish at capacity";
    // The arrival is reported by hand, as if the basket had filled up while the fish was on its
    // way. The fish must be turned back downstream, or it would keep the heading it had towards
    // the basket.
    game._on_basket_fish_arrived(small, 0);
    EXPECT_FALSE(small->is_captured()) << "a full basket refuses";
    EXPECT_EQ(small->swim_direction, game.river_direction());
}

TEST(Baskets, AStoredFishIsCaughtOnlyWhenTheBasketIsHarvested) {
    BasketRiver h;
    TestRiverGame& game = h.game();
    RiverFish* fish = h.fish_at(h.basket());
    // The fish has to be bound before its arrival is reported. The ASSERT stops the test if the
    // binding is refused, since the stock checks would then mean nothing.
    ASSERT_TRUE(fish->attract_to_basket(0, h.basket()));
    const std::int64_t caught = game.model.total_caught;
    game._on_basket_fish_arrived(fish, 0);
    EXPECT_EQ(game.model.basket_stock_count(0), 1);
    EXPECT_EQ(game.model.total_caught, caught);
    // The stored fish leaves the river on the next step, so from then on it exists only as basket
    // stock.
    h.step();
    EXPECT_TRUE(h.live_fish().empty());
    const std::int64_t coins = game.model.coins;
    // The click that cleans a net elsewhere harvests a basket here. This is the moment when the
    // catch counters and the coins move.
    EXPECT_TRUE(game._try_clean_clicked_net(h.basket()));
    EXPECT_EQ(game.model.total_caught, caught + 1);
    EXPECT_EQ(game.model.net_catches, 1);
    EXPECT_GT(game.model.coins, coins);
    EXPECT_EQ(game.model.basket_stock_count(0), 0);
    EXPECT_TRUE(game._try_clean_clicked_net(h.basket())) << "an empty basket still takes the click";
    EXPECT_EQ(game.model.total_caught, caught + 1);
}

TEST(Baskets, TheFishPassHandsAFullBasketsFishToTheNextWithRoom) {
    BasketRiver h;
    TestRiverGame& game = h.game();
    // The second basket lies 230 px downstream. The fish starts 20 px beside the first one, which
    // is full, so being bound to id 1 shows that it was handed on.
    const Vector2 second = h.basket() + game.river_direction() * 230.0;
    game.model.net_positions = {h.basket(), second};
    game.model.net_blockages = {0.0, 0.0};
    game.model.ecology_project_levels[std::string(RiverGameModel::PROJECT_FISH_PASS)] = 1;
    for (int i = 0; i < game.model.basket_capacity(); ++i) game.model.store_basket_fish(0, {5, false, "白条鱼"});
    RiverFish* fish = h.fish_at(h.basket() + game.river_normal() * 20.0);
    game._update_forest_baskets(1.5);
    EXPECT_EQ(fish->basket_target_id, 1);
}

// ---- Rods -----------------------------------------------------------------------------------------------

TEST(Rods, GoForTheHighestTierFirstTheSlowestAmongEquals) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    game.model.rod_owned = true;
    game.model.rod_count = 3;
    game.model.rod_quality_level = 5;
    // The fish are added in an order that differs from the expected catch order, so simply walking
    // the list would fail the test.
    RiverFish* small = h.fish_at(game.river_point(0.3, 0.0));
    RiverFish* fast = h.fish_at(game.river_point(0.5, 0.0), FacilityRiver::catalog_index_of_tier(2));
    fast->swim_speed = 90.0;
    RiverFish* slow = h.fish_at(game.river_point(0.6, 0.0), FacilityRiver::catalog_index_of_tier(2));
    slow->swim_speed = 40.0;
    RiverFish* spare = h.fish_at(game.river_point(0.7, 0.0));
    game._try_rod_catches();
    EXPECT_TRUE(slow->is_captured());
    EXPECT_TRUE(fast->is_captured());
    EXPECT_TRUE(small->is_captured()) << "the river's order among equals";
    EXPECT_FALSE(spare->is_captured()) << "three rods, three attempts";
    // Reel effects are added in the order of the attempts, so their indices reveal the ranking:
    // the slow tier 2 fish first, then the fast one.
    ASSERT_EQ(game.rod_reel_effects.size(), 3u);
    EXPECT_EQ(game.rod_reel_effects[0].fish, slow->get_instance_id());
    EXPECT_EQ(game.rod_reel_effects[1].fish, fast->get_instance_id());
    // The row of rods stands 58 px outside the bank. With three rods the first is 34 px upstream
    // of the row's centre, and its tip is 78 px lower in y.
    const Vector2 row = game.river_point(RiverGame::ROD_PROGRESS, game.river_half_width() + 58.0);
    const Vector2 first_tip = row - game.river_direction() * 34.0 - Vector2{0.0, 78.0};
    EXPECT_EQ(game.rod_reel_effects[0].tip, first_tip);
    EXPECT_EQ(game.model.rod_catches, 3);
}

TEST(Rods, TwoFishMeanTwoAttemptsAndAnEmptyRiverStillRestartsTheTimer) {
    FacilityRiver h;
    TestRiverGame& game = h.game();
    game.model.rod_owned = true;
    game.model.rod_count = 3;
    game.model.rod_quality_level = 1;
    h.fish_at(game.river_point(0.3, 0.0));
    h.fish_at(game.river_point(0.4, 0.0));
    game._try_rod_catches();
    // At quality 1 either outcome is possible, so only the sum is fixed: two fish give two
    // attempts, and the third rod does not try one of them again.
    EXPECT_EQ(game.model.rod_catches + game.model.capture_failures, 2);

    FacilityRiver empty;
    TestRiverGame& quiet = empty.game();
    quiet.model.rod_owned = true;
    // The step of 0.01 s crosses the interval by 0.009 s. The check below 0.001 therefore also
    // shows that the remainder is dropped rather than carried over.
    quiet.rod_elapsed = quiet.model.rod_interval() - 0.001;
    empty.step(0.01);
    EXPECT_LT(quiet.rod_elapsed, 0.001) << "the interval passed with no fish to try";
    EXPECT_EQ(quiet.model.capture_failures, 0);
}

// ---- Ice holes ------------------------------------------------------------------------------------------

struct IceRiver : FacilityRiver {
    // Positions and stocks are parallel lists indexed by hole, so both get two entries.
    IceRiver() : FacilityRiver("snow_source") {
        game().model.ice_hole_positions = {game().river_point(0.3, 0.0), game().river_point(0.6, 0.0)};
        game().model.ice_hole_stocks = {0, 0};
        game().model.ice_net_level = 5;
    }
};

TEST(IceHoles, TheAutomaticPullTakesTheFullHolesOrElseTheFullest) {
    struct PullCase {
        std::vector<int> before;
        std::vector<int> after;
    };
    // A stock of 12 is full here. With 12 and 5 only the full hole is pulled; with 3 and 5 none is
    // full, so the fullest goes; with 12 and 12 both go.
    const PullCase cases[] = {{{12, 5}, {0, 5}}, {{3, 5}, {3, 0}}, {{12, 12}, {0, 0}}};
    for (const PullCase& c : cases) {
        IceRiver h;
        TestRiverGame& game = h.game();
        game.model.ice_auto_level = 1;
        game.model.ice_hole_stocks = c.before;
        // The gathering timer is set far into the past so that no new fish enter the holes during
        // the step and blur the expected stocks.
        game.ice_gather_elapsed = -1.0e6;
        // The pull timer already stands at its interval, so a single step of any length sets it
        // off.
        game.ice_auto_pull_elapsed = RiverGame::ICE_AUTO_PULL_INTERVAL;
        h.step();
        EXPECT_EQ(game.model.ice_hole_stocks, c.after) << c.before.front() << "/" << c.before.back();
        EXPECT_EQ(game.ice_auto_pull_elapsed, 0.0);
    }
}

TEST(IceHoles, APullSellsEachFishAtTheIcePricesWithCoinsAtTheHole) {
    IceRiver h;
    TestRiverGame& game = h.game();
    game.model.ice_hole_stocks = {7, 0};
    const std::int64_t income = game.model.ice_income;
    const std::int64_t catches = game.model.ice_catches;
    EXPECT_EQ(game._pull_ice_hole_at(1), 0) << "an empty hole changes nothing";
    EXPECT_EQ(game.model.ice_catches, catches);
    EXPECT_EQ(game._pull_ice_hole_at(0), 7);
    EXPECT_EQ(game.model.ice_hole_stocks[0], 0);
    EXPECT_EQ(game.model.ice_catches, catches + 7);
    EXPECT_FALSE(game.coin_bursts.empty());
    // One splash is made per fish, and all of them lie at the pulled hole, not at the empty one.
    EXPECT_EQ(game.water_splashes.size(), 7u);
    for (const WaterSplashRecord& splash : game.water_splashes)
        EXPECT_EQ(splash.position, game.model.ice_hole_positions[0]);
    // Each fish pays its type's scaled value times 2.5 (halves up), three times that when rare.
    std::set<std::int64_t> prices;
    for (const FishTypeRecord* type : game.model.unlocked_fish_types()) {
        // A scaled value of 3 gives 7.5 and so 8 coins. The rare factor is applied after the
        // rounding, giving 24, so the order of the two operations matters.
        const std::int64_t plain =
                std::int64_t(std::floor(double(game.model.scaled_fish_value(type->base_value)) * 2.5 + 0.5));
        prices.insert(game.model.catch_reward_value(plain));
        prices.insert(game.model.catch_reward_value(plain * 3));
    }
    const std::int64_t earned = game.model.ice_income - income;
    // Which types come out is random, so the total is only bounded. The set is sorted, so its
    // first and last entries are the lowest and highest price of a single fish.
    EXPECT_GE(earned, 7 * *prices.begin());
    EXPECT_LE(earned, 7 * *prices.rbegin());
}

TEST(IceHoles, PullingEveryHoleSpreadsTheCoinsOverTheHoles) {
    IceRiver h;
    TestRiverGame& game = h.game();
    game.model.ice_hole_stocks = {2, 2};
    const std::int64_t catches = game.model.ice_catches;
    // The panel's hidden pull-all button empties every hole in one pull.
    ASSERT_NE(game.ice_pull_button, nullptr);
    // Emitting the signal goes through the button's own connection, so the wiring is tested along
    // with the pull.
    game.ice_pull_button->pressed.emit();
    EXPECT_EQ(game.model.ice_catches, catches + 4);
    EXPECT_EQ(game._ice_stock_total(), 0);
    ASSERT_EQ(game.water_splashes.size(), 4u);
    // The splashes take turns between the holes, the first at hole 0 and the second at hole 1,
    // instead of finishing one hole before the next.
    EXPECT_EQ(game.water_splashes[0].position, game.model.ice_hole_positions[0]);
    EXPECT_EQ(game.water_splashes[1].position, game.model.ice_hole_positions[1]);
    // A second pull finds no stock and reports 0 fish.
    EXPECT_EQ(game._pull_ice_holes(), 0);
}

} // namespace
} // namespace scene_test
