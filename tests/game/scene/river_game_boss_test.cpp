// The scene's side of the watershed boss: when it swims in, what the hand net does to it, what its abilities
// leave in the river, and the win: the reward once, the result card, and no boss ever again in that
// watershed, also when the player leaves in the moment the boss dies.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/art/boss_skill_fx.h"
#include "game/hud/journey_result.h"
#include "game/scene/river_boss.h"
#include "river_game_harness.h"

namespace scene_test {
namespace {

using engine::Vector2;

// Runs the watershed boss through a whole game in a harness, either stepping frames or calling the
// scene's own functions, and then reads what the model and the scene hold. The shared fixture
// claims the milestones, steps so that the scene sends the boss in, and waits for the swim to end.
// The parameterised suites put the model or the boss into one condition first and compare the
// outcome with their row. Health, coins, current_boss, the boss container and the splashes are the
// state that the checks share. Travelling switches the model and then clears the scene, in that
// order.
HarnessOptions quiet() {
    HarnessOptions options;
    options.arrival_sequences = false;
    return options;
}

// An index equal to the count leaves no milestone open. That alone does not bring a boss, since
// the AlreadyBeaten row claims them too and still expects none.
void claim_every_milestone(RiverGameModel& model) { model.milestone_index = model.milestone_count(); }

class BossGlue : public ::testing::Test {
protected:
    // Sends the current watershed's boss in and waits until it has reached the arena.
    RiverBoss* boss_in_arena() {
        // The claim must come before the step, because the boss is sent in during a step.
        claim_every_milestone(game.model);
        h.step();
        RiverBoss* boss = game._live_boss();
        if (!boss) return nullptr;
        // A boss that never arrives gives a null pointer instead of a half-entered boss, so
        // callers assert on the result before using it.
        if (!h.step_until([boss] { return !boss->entering; }, 2000)) return nullptr;
        return boss;
    }

    void travel_to(std::string_view watershed_id) {
        // A failed ASSERT returns from this helper alone, and the calling test carries on.
        ASSERT_TRUE(game.model.switch_watershed(watershed_id));
        // The clear runs with the model already on the new watershed. BossClearedWhileDying
        // depends on this order to show that the win still goes to the watershed that was left.
        game._clear_runtime_entities();
    }

    // The harness must be declared before the reference below, since members are initialised in
    // declaration order and the reference is bound through it.
    RiverGameHarness h{quiet()};
    TestRiverGame& game = h.game();
};

// The prepare function changes the model before the first step; spawns says whether that step must
// bring a boss.
struct SpawnCase {
    const char* name;
    std::function<void(RiverGameModel&)> prepare;
    bool spawns;
};

// BossGlue already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BossSpawn : public BossGlue, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(BossSpawn, SwimsInFromUpstreamOnlyWhenTheModelAllows) {
    GetParam().prepare(game.model);
    h.step();
    RiverBoss* boss = game._live_boss();
    // Both outcomes are settled here, so a null boss below is an expected one and the early return
    // hides nothing.
    ASSERT_EQ(boss != nullptr, GetParam().spawns);
    if (!boss) {
        // Zero is the id that stands for no boss.
        EXPECT_EQ(game.current_boss, 0u);
        EXPECT_EQ(game.boss_container->get_child_count(), 0);
        return;
    }
    EXPECT_EQ(boss->get_parent(), game.boss_container);
    EXPECT_EQ(boss->boss_id, "valley_devourer");
    EXPECT_TRUE(boss->entering);
    EXPECT_TRUE(boss->untargetable);
    // The boss may already have moved during the step that created it, so the distance from its
    // entry point is bounded by one frame at speed 190 plus a rounding margin.
    EXPECT_LE(boss->get_position().distance_to(game.river_point(-0.14, 0.0)), 190.0 * FRAME + 1e-9);
    EXPECT_EQ(boss->arena_center, game.river_point(0.55, 0.0));
    // The arena leaves room for the boss's body and a margin of 12, but never shrinks below 18.
    // With a half width of 100 and a hit radius of 40 it is 48; with a half width of 60 it would
    // be 8, so 18 applies.
    EXPECT_DOUBLE_EQ(boss->arena_half_width, std::max(18.0, game.river_half_width() - boss->hit_radius - 12.0));
    h.step();
    EXPECT_EQ(game._live_boss(), boss) << "one boss at a time";
}

// AlreadyBeaten differs from the first row only in boss_defeated, so that flag alone is what keeps
// the boss out.
INSTANTIATE_TEST_SUITE_P(Conditions, BossSpawn,
                         ::testing::Values(SpawnCase{"EveryMilestoneClaimed", claim_every_milestone, true},
                                           SpawnCase{"MilestonesStillOpen", [](RiverGameModel&) {}, false},
                                           SpawnCase{"AlreadyBeaten",
                                                     [](RiverGameModel& m) {
                                                         claim_every_milestone(m);
                                                         m.boss_defeated = true;
                                                     },
                                                     false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// damage_share scales the net's boss damage. It is separate from judged because a cast can be used
// up on the boss without hurting it, as in the Stealthed row.
struct HitCase {
    const char* name;
    std::function<void(RiverBoss&)> prepare;
    double damage_share;
    bool judged;
};

class BossHandNetHit : public BossGlue, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BossHandNetHit, EachCastJudgesTheBossOnceAndDealsWhatItsDefenceAllows) {
    // boss_in_arena is not used here, because it waits until the entrance is over and the Entering
    // row needs the boss before that.
    claim_every_milestone(game.model);
    h.step();
    RiverBoss* boss = game._live_boss();
    ASSERT_NE(boss, nullptr);
    // The row's name steers the test: renaming "Entering" would make that row wait for the arena
    // like the others.
    if (std::string_view(GetParam().name) != "Entering") {
        ASSERT_TRUE(h.step_until([boss] { return !boss->entering; }, 2000));
    }
    GetParam().prepare(*boss);
    game.water_splashes.clear();
    HandNetCastRecord cast;
    cast.position = boss->get_position();
    cast.phase = "active";
    // Health is read after the preparation, since the Dying row has already taken it away by then.
    const double before = boss->health;
    game._judge_hand_net_boss(cast);
    // For a net damage of 20 the Guarded row expects 20 * 0.35 = 7 off the boss's health.
    const double dealt = GetParam().damage_share * game._hand_net_boss_damage();
    EXPECT_NEAR(boss->health, before - dealt, 1e-9);
    EXPECT_EQ(cast.attempted.count(boss->get_instance_id()), GetParam().judged ? 1u : 0u);
    EXPECT_EQ(cast.caught_count, dealt > 0.0 ? 1 : 0);
    EXPECT_EQ(game.water_splashes.size(), dealt > 0.0 ? 1u : 0u);
    // The same record is judged again: a boss listed in its attempted set must not be hit twice,
    // and one that was not judged must still lose nothing.
    game._judge_hand_net_boss(cast);
    EXPECT_NEAR(boss->health, before - dealt, 1e-9) << "one hit per cast";
}

INSTANTIATE_TEST_SUITE_P(
        Defences, BossHandNetHit,
        ::testing::Values(HitCase{"Entering", [](RiverBoss&) {}, 0.0, false},
                          HitCase{"InTheArena", [](RiverBoss&) {}, 1.0, true},
                          HitCase{"Guarded", [](RiverBoss& b) { b.defense_active = true; }, 0.35, true},
                          // The cast's one attempt is spent on a hidden boss.
                          HitCase{"Stealthed", [](RiverBoss& b) { b.untargetable = true; }, 0.0, true},
                          HitCase{"Dying", [](RiverBoss& b) { b.take_hand_net_damage(1e9); }, 0.0, false}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

// Rows that expect no aim at the boss do not require a cast at all, since there may be no fish to
// aim at.
struct AutoNetCase {
    const char* name;
    std::function<void(RiverBoss&)> prepare;
    bool aims_at_boss;
};

class BossAutoNet : public BossGlue, public ::testing::WithParamInterface<AutoNetCase> {};

TEST_P(BossAutoNet, TheAutomaticNetAimsAtAHittableBossBeforeAnyFish) {
    RiverBoss* boss = boss_in_arena();
    ASSERT_NE(boss, nullptr);
    GetParam().prepare(*boss);
    game.model.auto_hand_net_level = 1;
    const bool cast = game._try_auto_hand_net_cast();
    if (GetParam().aims_at_boss) {
        ASSERT_TRUE(cast);
        ASSERT_EQ(game.hand_net_casts.size(), 1u);
        EXPECT_TRUE(game.hand_net_casts[0].automatic);
        EXPECT_EQ(game.hand_net_casts[0].position, boss->get_global_position());
    } else {
        // This loop also passes on an empty list; it only rules out a cast placed exactly on the
        // boss.
        for (const HandNetCastRecord& c : game.hand_net_casts) {
            EXPECT_NE(c.position, boss->get_global_position()) << "a fish, if any, is the target";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boss, BossAutoNet,
                         ::testing::Values(AutoNetCase{"InTheArena", [](RiverBoss&) {}, true},
                                           AutoNetCase{"Stealthed", [](RiverBoss& b) { b.untargetable = true; }, false},
                                           AutoNetCase{"Dying", [](RiverBoss& b) { b.take_hand_net_damage(1e9); },
                                                       false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(BossGlue, ACastJustBeyondTheBosssReachLeavesItAlone) {
    RiverBoss* boss = boss_in_arena();
    ASSERT_NE(boss, nullptr);
    HandNetCastRecord cast;
    cast.phase = "active";
    // The cast lies half a unit past the sum of both radii: with a net of 60 and a boss of 40 the
    // offset is 100.5. Being out of reach must not use up the cast's attempt, so the attempted set
    // stays empty.
    cast.position =
            boss->get_position() + game.river_normal() * (game.model.hand_net_radius() + boss->hit_radius + 0.5);
    game._judge_hand_net_boss(cast);
    EXPECT_DOUBLE_EQ(boss->health, boss->maximum_health);
    EXPECT_TRUE(cast.attempted.empty());
}

TEST_F(BossGlue, AnAttackLeavesItsEffectAndASplashAndAnOldBosssRequestIsIgnored) {
    RiverBoss* boss = boss_in_arena();
    ASSERT_NE(boss, nullptr);
    game.water_splashes.clear();
    // Filling the timer makes the attack due at once, without waiting out the interval.
    boss->attack_elapsed = boss->attack_interval;
    ASSERT_TRUE(h.step_until([boss] { return boss->is_attack_emitted(); }, 120));
    ASSERT_FALSE(game.water_splashes.empty());
    bool effect_found = false;
    // The effect is looked for beside the boss, as another child of the same container.
    for (engine::Node* child : game.boss_container->get_children()) effect_found |= child->as<BossSkillFx>() != nullptr;
    EXPECT_TRUE(effect_found);

    // This boss was never sent in by the scene, so neither callback may act on it: no splash for
    // its attack and no win for its death.
    RiverBoss stranger;
    const std::size_t splashes = game.water_splashes.size();
    game._on_boss_attack_requested(&stranger, "devour");
    game._on_boss_death_animation_finished(&stranger);
    EXPECT_EQ(game.water_splashes.size(), splashes);
    EXPECT_FALSE(game.model.boss_defeated);
}

class BossWin : public BossGlue, public ::testing::WithParamInterface<const char*> {};

TEST_P(BossWin, EveryWatershedsBossPaysOnceAtTheEndOfItsDeathAndNeverReturns) {
    // The unlock has to precede the trip, which asserts that the switch succeeds.
    game.model.test_unlock_all_watersheds = true;
    const std::string watershed = GetParam();
    if (watershed != game.model.current_watershed_id) travel_to(watershed);
    RiverBoss* boss = boss_in_arena();
    ASSERT_NE(boss, nullptr);
    const BossDefinition row = boss_definition_for(watershed);
    EXPECT_EQ(boss->boss_id, row.id);

    // The boss dies on its own update, so the pause that keeps income and spawns still does not stop it.
    game.gameplay_active = false;
    game.model.coins = 100;
    boss->take_hand_net_damage(1e9);
    ASSERT_TRUE(boss->is_dying());
    EXPECT_EQ(game.model.coins, 100) << "not paid at the killing hit";
    // The id is kept so that the loop can see the scene let go of this boss; the five-second cap
    // ends the loop if it never does, and the checks below then fail.
    const std::uint64_t id = game.current_boss;
    double waited = 0.0;
    while (game.current_boss == id && waited < 5.0) {
        h.step();
        waited += FRAME;
    }
    EXPECT_GE(waited, RiverBoss::DEATH_MIN_DURATION);
    EXPECT_EQ(game.current_boss, 0u);
    EXPECT_EQ(game.model.coins, 100 + row.reward);
    EXPECT_TRUE(game.model.boss_defeated);
    // The cast yields null both for a card that was never created and for a node of another type,
    // and the assertion catches either.
    auto* card = dynamic_cast<JourneyResult*>(game.journey_result);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->is_visible());

    // Gameplay runs again with all milestones still claimed, so a second payment or a new boss
    // would have the chance to show up.
    game.gameplay_active = true;
    h.step_frames(30);
    EXPECT_EQ(game.model.coins, 100 + row.reward) << "paid once";
    EXPECT_EQ(game._live_boss(), nullptr);

    // The detour needs a different watershed: valley_stream goes to forest_bend, the other four go
    // to valley_stream.
    const std::string other = watershed == "valley_stream" ? "forest_bend" : "valley_stream";
    travel_to(other);
    h.step_frames(3);
    travel_to(watershed);
    h.step_frames(3);
    EXPECT_EQ(game._live_boss(), nullptr);
    EXPECT_EQ(game.boss_container->get_child_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Watersheds, BossWin,
                         ::testing::Values("valley_stream", "forest_bend", "snow_source", "stone_gorge",
                                           "wetland_reach"),
                         [](const auto& param_info) { return std::string(param_info.param); });

struct ClearCase {
    const char* name;
    // Where the player goes while the boss dies; empty for a clear without a switch (a new game's first step).
    const char* destination;
};

class BossClearedWhileDying : public BossGlue, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(BossClearedWhileDying, KeepsItsWinAndReward) {
    game.model.test_unlock_all_watersheds = true;
    RiverBoss* boss = boss_in_arena();
    ASSERT_NE(boss, nullptr);
    game.model.coins = 0;
    boss->take_hand_net_damage(1e9);
    // One step is enough to start the death but not to finish it, which leaves the boss in the gap
    // between the killing hit and the booking of the win.
    h.step();
    ASSERT_TRUE(boss->is_dying());
    ASSERT_FALSE(boss->is_defeat_emitted());

    const std::string destination = GetParam().destination;
    if (destination.empty()) {
        game._clear_runtime_entities();
    } else {
        travel_to(destination);
    }
    // The win is asked for by watershed id, because the model may already stand in another one.
    EXPECT_TRUE(game.model.watershed_boss_is_defeated("valley_stream"));
    // Coins started at zero, so 1200 is the reward and nothing else.
    EXPECT_EQ(game.model.coins, 1200);
    EXPECT_EQ(game.current_boss, 0u);

    // The plain clear never left the valley, so only the switch case has to travel back.
    if (!destination.empty()) travel_to("valley_stream");
    h.step_frames(5);
    EXPECT_EQ(game._live_boss(), nullptr) << "the beaten boss does not come back at full health";
    EXPECT_EQ(game.model.coins, 1200) << "booked once";
}

INSTANTIATE_TEST_SUITE_P(Clears, BossClearedWhileDying,
                         ::testing::Values(ClearCase{"WatershedSwitch", "forest_bend"}, ClearCase{"PlainClear", ""}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace scene_test
