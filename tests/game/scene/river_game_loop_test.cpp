// The gameplay scene's start-up and frame loop: what runs in each state of the scene, how timers catch up
// after a long frame, and the first moments of a fresh river.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/scene/camera_2d.h"
#include "engine/ui/label.h"
#include "game/scene/world_light.h"
#include "river_game_harness.h"

namespace scene_test {
namespace {

// A fresh game opens with the hand-net fisher's introduction, which holds the loop for its length; the cases
// about the loop itself play without it.
HarnessOptions without_arrivals() {
    HarnessOptions options;
    options.arrival_sequences = false;
    return options;
}

// One row of the frame table. The four flags stand in the order in which a frame reaches the
// steps, so in every row the true values come first and the false ones after: an arrival reads
// true, true, true, false. A new state should keep that shape, because the test's idea is that a
// state stops the frame at one point.
struct StateCase {
    const char* name;
    std::function<void(TestRiverGame&, RiverGameHarness&)> enter;
    bool polls_gate;
    bool counts_autosave;
    bool runs_clocks;
    bool runs_play;
};

// Which part of one frame runs, read from one clock each step owns: the note (always), the gate's poll,
// the autosave tick, the ambient clock and the income tick.
class FrameByState : public ::testing::TestWithParam<StateCase> {};

// Takes each clock's reading after the state is entered, steps one frame, and compares. All but
// the note are checked only for growth, so the step has to stay short: a clock that fired and
// restarted within the frame would read lower and pass for one that never ran. Half a second is
// far below the 10 s income tick.
TEST_P(FrameByState, RunsOnlyTheStepsBeforeItsStop) {
    const StateCase& state = GetParam();
    RiverGameHarness h(without_arrivals());
    TestRiverGame& game = h.game();
    state.enter(game, h);
    // Set after the state is entered, so that a note shown on the way in cannot replace the 3.0
    // that the check for 2.5 counts on.
    game.activity_note_remaining = 3.0;
    const int polls = game.access_polls;
    const double autosave = game.autosave_elapsed;
    const double ambient = game.ambient_time;
    const double income = game.background_income_elapsed;

    h.step(0.5);

    EXPECT_DOUBLE_EQ(game.activity_note_remaining, 2.5);
    EXPECT_EQ(game.access_polls > polls, state.polls_gate);
    EXPECT_EQ(game.autosave_elapsed > autosave, state.counts_autosave);
    EXPECT_EQ(game.ambient_time > ambient, state.runs_clocks);
    EXPECT_EQ(game.background_income_elapsed > income, state.runs_play);
}

INSTANTIATE_TEST_SUITE_P(
        States, FrameByState,
        ::testing::Values(
                StateCase{"Suspended",
                          [](TestRiverGame&, RiverGameHarness& h) { h.send_notice(engine::AppNotice::Paused); }, false,
                          false, false, false},
                StateCase{"AccessDenied", [](TestRiverGame& g, RiverGameHarness&) { g.access_allowed = false; }, true,
                          false, false, false},
                StateCase{"AdPending", [](TestRiverGame& g, RiverGameHarness&) { g.ad_pending = true; }, true, false,
                          false, false},
                StateCase{"Paused", [](TestRiverGame& g, RiverGameHarness&) { g.gameplay_active = false; }, true, true,
                          false, false},
                StateCase{"ArrivalRunning",
                          [](TestRiverGame& g, RiverGameHarness&) {
                              // Start-up without arrivals has already announced every unlocked
                              // character, so the switch is turned back on and the list emptied
                              // before the fisher is queued.
                              g.npc_arrival_sequences_enabled = true;
                              g.announced_npc_ids.clear();
                              g._queue_npc_arrival("hand_net");
                          },
                          true, true, true, false},
                StateCase{"Running", [](TestRiverGame&, RiverGameHarness&) {}, true, true, true, true}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

// A suspended frame is dropped, not made up for later. The 0.5 s stepped while suspended never
// reaches the clock, so after resuming it reads before + 0.5 and not before + 1.0.
TEST(FrameLoop, SuspendedFrameLeavesTheAmbientClockUntilResumed) {
    RiverGameHarness h;
    h.step(0.5);
    const double before = h.game().ambient_time;
    h.send_notice(engine::AppNotice::Paused);
    h.step(0.5);
    EXPECT_DOUBLE_EQ(h.game().ambient_time, before);
    h.send_notice(engine::AppNotice::Resumed);
    h.step(0.5);
    EXPECT_DOUBLE_EQ(h.game().ambient_time, before + 0.5);
}

// The remainder is what the call leaves in its first argument, which it changes in place; steps is
// what it returns.
struct DueStepsCase {
    double elapsed;
    double interval;
    int steps;
    double remainder;
};

class TakeDueSteps : public ::testing::TestWithParam<DueStepsCase> {};

TEST_P(TakeDueSteps, FiresWholeIntervalsUpToTheCapAndDropsTheRest) {
    const DueStepsCase& c = GetParam();
    double elapsed = c.elapsed;
    // With 5.25 s at a 1 s interval the call returns 5 and leaves 0.25. At the cap the two results
    // part: 36000.75 s at 2 s holds 18000 whole intervals, yet only the cap is returned, while
    // elapsed still falls to 0.75. The intervals above the cap are therefore gone and do not fire
    // in later frames.
    EXPECT_EQ(RiverGame::_take_due_steps(elapsed, c.interval), c.steps);
    EXPECT_NEAR(elapsed, c.remainder, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeDueSteps,
                         ::testing::Values(DueStepsCase{0.9, 1.0, 0, 0.9}, DueStepsCase{1.0, 1.0, 1, 0.0},
                                           DueStepsCase{5.25, 1.0, 5, 0.25}, DueStepsCase{8.5, 1.0, 8, 0.5},
                                           // Hours of sleep: the cap, and what is left of the last interval.
                                           DueStepsCase{36000.75, 2.0, RiverGame::MAX_TIMER_CATCH_UP_STEPS, 0.75},
                                           // An interval that is not positive never fires and keeps the time.
                                           DueStepsCase{3.0, 0.0, 0, 3.0}, DueStepsCase{3.0, -1.0, 0, 3.0}));

// One frame of 21600.3 s must leave every timer within its own period. The checks are upper bounds
// because weather and intervals may change along the way; only the income clock has an exact
// value, 0.0 rather than a 0.3 remainder.
TEST(FrameLoop, HourLongFrameCatchesUpWithoutLoopingEveryMissedStep) {
    RiverGameHarness h(without_arrivals());
    TestRiverGame& game = h.game();
    constexpr double HOURS = 6.0 * 3600.0 + 0.3;

    h.step(HOURS);

    // Read after the frame, so the bound uses the weather in which the six hours ended and not the
    // one they began with.
    const double spawn_interval = game.model.spawn_interval() * game._weather_spawn_interval_multiplier();
    EXPECT_LT(game.spawn_elapsed, spawn_interval);
    EXPECT_LT(game.debris_elapsed, game._debris_spawn_interval() + 1e-9);
    EXPECT_LT(game.ambient_time, RiverGame::AMBIENT_CLOCK_WRAP);
    EXPECT_LT(game.day_cycle_time, RiverGame::DAY_LENGTH_SECONDS);
    // The small allowance lets a duration that was just set to the maximum pass the strict
    // comparison.
    EXPECT_LT(game.weather_remaining, RiverGame::WEATHER_DURATION_MAX + 1e-9);
    // Income is the one tick handed the whole sum at once, so nothing of it is lost.
    EXPECT_DOUBLE_EQ(game.background_income_elapsed, 0.0);
}

TEST(FrameLoop, LongFrameFiresTheSpawnTimerOncePerInterval) {
    RiverGameHarness h(without_arrivals());
    TestRiverGame& game = h.game();
    // Taken without the weather multiplier, so the case depends on the clear weather of a fresh
    // river leaving the interval unscaled.
    const double interval = game.model.spawn_interval();
    // Start-up leaves this timer almost due, so it is zeroed to make three intervals plus 0.1 s
    // fire exactly three times and leave 0.1.
    game.spawn_elapsed = 0.0;
    h.step(interval * 3.0 + 0.1);
    EXPECT_NEAR(game.spawn_elapsed, 0.1, 1e-9);
}

TEST(StartUp, FirstBatchIsDueAQuarterSecondIntoPlay) {
    RiverGameHarness h(without_arrivals());
    TestRiverGame& game = h.game();
    // The timer starts 0.25 s short of its interval, or at zero if the interval is shorter than
    // that. Stepping 0.26 s passes the interval by 0.01, which is what remains after the batch.
    EXPECT_DOUBLE_EQ(game.spawn_elapsed, std::max(0.0, game.model.spawn_interval() - 0.25));
    h.step(0.26);
    EXPECT_NEAR(game.spawn_elapsed, 0.01, 1e-9);
}

TEST(StartUp, BuildsTheWorldNodesInOrderWithTheirDrawOrders) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    const char* names[] = {"WorldCamera",     "FishingMarks",  "FishContainer",
                           "DebrisContainer", "BossContainer", "CoinEffects"};
    // Children are looked up by index, so a node inserted before any of these breaks the test even
    // if nothing else changes. Debris comes after the fish in the tree but has the lower z index,
    // 8 against 10, so it is drawn beneath them.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(game.get_child(i)->get_name(), names[i]);
    EXPECT_EQ(game.fishing_marks_layer->get_z_index(), 0);
    EXPECT_EQ(game.fish_container->get_z_index(), 10);
    EXPECT_EQ(game.debris_container->get_z_index(), 8);
    EXPECT_EQ(game.boss_container->get_z_index(), 13);
    EXPECT_EQ(game.coin_effect_layer->get_z_index(), 40);
    EXPECT_EQ(game.get_z_index(), 0);
    EXPECT_TRUE(game.camera->is_current());
    EXPECT_EQ(game.get_texture_filter(), engine::TextureFilter::Nearest);
    // With both automatic quits off, neither a close request nor a back press ends the application
    // by itself.
    EXPECT_FALSE(h.tree().get_auto_accept_quit());
    EXPECT_FALSE(h.tree().get_quit_on_go_back());
}

TEST(StartUp, FreshRiverStartsWithItsClocksAndQueuesTheHandNetFisher) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // No frame has been stepped yet, so these are the values start-up itself leaves. The 75 s
    // event cooldown is the delay that the event cases below measure.
    EXPECT_TRUE(game.persistence_enabled);
    EXPECT_FALSE(game.loaded_save_available);
    EXPECT_FALSE(game.save_dirty);
    EXPECT_TRUE(game.gameplay_active);
    EXPECT_DOUBLE_EQ(game.day_cycle_time, 110.0);
    EXPECT_DOUBLE_EQ(game.weather_remaining, 85.0);
    EXPECT_EQ(game.current_weather, "clear");
    EXPECT_DOUBLE_EQ(game.event_cooldown_remaining, 75.0);
    EXPECT_DOUBLE_EQ(game.debris_elapsed, 3.5);
    ASSERT_EQ(game.npc_arrival_queue.size(), 1u);
    EXPECT_EQ(game.npc_arrival_queue.front(), "hand_net");
    // Announced as it is queued, so it is introduced once.
    ASSERT_EQ(game.announced_npc_ids.size(), 1u);
    EXPECT_EQ(game.announced_npc_ids.front(), "hand_net");
}

TEST(StartUp, WithoutArrivalSequencesEveryUnlockedCharacterIsAnnounced) {
    HarnessOptions options;
    options.arrival_sequences = false;
    RiverGameHarness h(options);
    EXPECT_TRUE(h.game().npc_arrival_queue.empty());
    EXPECT_EQ(h.game().announced_npc_ids.size(), h.game().model.unlocked_npc_ids().size());
}

TEST(StartUp, HeadlessDisplayOrMissingFolderTurnsSavingOff) {
    HarnessOptions headless;
    headless.display_server = "headless";
    RiverGameHarness a(headless);
    EXPECT_FALSE(a.game().persistence_enabled);

    HarnessOptions no_folder;
    no_folder.without_user_dir = true;
    RiverGameHarness b(no_folder);
    EXPECT_FALSE(b.game().persistence_enabled);
    b.change_model([](RiverGameModel& m) { m.coins = 7; });
    // With saving off, a flush after a change still returns true, so code that tests the result
    // carries on as it would after a real save.
    EXPECT_TRUE(b.game()._flush_pending_save());
}

TEST(FrameLoop, AutomaticEventStartsAfterTheFirstDelayAndThenWaitsTheRepeatDelay) {
    RiverGameHarness h(without_arrivals());
    TestRiverGame& game = h.game();
    ASSERT_FALSE(game.model.available_event_ids().empty());
    // 200 steps of 0.5 s allow 100 s, enough for the 75 s first delay, and the search ends at the
    // frame in which an event appears.
    ASSERT_TRUE(h.step_until([&] { return game.model.current_event != RiverGameModel::EVENT_NONE; }, 200, 0.5));
    // The ambient clock serves as a stopwatch here; the tolerance covers one step of overshoot.
    EXPECT_NEAR(game.ambient_time, 75.0, 0.51);
    // Exactly the whole repeat delay: the frame that starts the event takes nothing off the new
    // cooldown.
    EXPECT_DOUBLE_EQ(game.event_cooldown_remaining, RiverGame::EVENT_REPEAT_DELAY);
    EXPECT_EQ(game.last_event_id, std::string(game.model.current_event));
}

TEST(FrameLoop, PausedPlayHoldsTheEventCooldownAndIncomeButNotTheAutosave) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game.gameplay_active = false;
    h.step_frames(20, 1.0);
    EXPECT_DOUBLE_EQ(game.event_cooldown_remaining, 75.0);
    EXPECT_DOUBLE_EQ(game.background_income_elapsed, 0.0);
    // The full 20 s are still on the clock, so no autosave has restarted it in that time.
    EXPECT_DOUBLE_EQ(game.autosave_elapsed, 20.0);
}

TEST(FrameLoop, TwentyFiveSecondsPayBackgroundIncomeTwice) {
    RiverGameHarness h(without_arrivals());
    TestRiverGame& game = h.game();
    // The tick is handed over (and restarts) at 10 s and 20 s of accumulated play.
    const double expected_after[] = {9.0, 0.0, 9.0, 0.0, 5.0};
    // Looking after nine frames and again one frame later pins the payment to the tenth second.
    // Whole-second steps add up exactly in a double, so the exact comparison is sound.
    const int steps[] = {9, 1, 9, 1, 5};
    for (int i = 0; i < 5; ++i) {
        h.step_frames(steps[i], 1.0);
        EXPECT_DOUBLE_EQ(game.background_income_elapsed, expected_after[i]) << i;
    }
}

TEST(FrameLoop, FishingMarksAgeFromTheEndAndLeaveAtZero) {
    RiverGameHarness h(without_arrivals());
    TestRiverGame& game = h.game();
    // The first splash has 0.1 s left and expires in the 0.2 s step, so the second moves to index
    // 0 with 0.48 - 0.2 = 0.28. Expired entries stand beside live ones on purpose, to show that
    // removal does not skip or drop a neighbour.
    game.water_splashes = {{{1, 1}, 0.1}, {{2, 2}, 0.48}};
    game.pollution_pulses = {{{3, 3}, 2.6}};
    game.rod_reel_effects = {{7, {0, 0}, {1, 1}, 0.05}};
    game.net_reaction_pulses[0] = 0.34;
    game.net_reaction_pulses[1] = 0.1;
    game.hatchery_spawn_pulses = {{2, 1.0}, {3, 0.1}};
    h.step(0.2);
    ASSERT_EQ(game.water_splashes.size(), 1u);
    EXPECT_NEAR(game.water_splashes[0].remaining, 0.28, 1e-9);
    EXPECT_EQ(game.pollution_pulses.size(), 1u);
    EXPECT_TRUE(game.rod_reel_effects.empty());
    EXPECT_EQ(game.net_reaction_pulses.size(), 1u);
    EXPECT_NEAR(game.net_reaction_pulses.remaining(0), 0.14, 1e-9);
    // A net without a pulse reads as 0.0, so the caller need not check for an entry first.
    EXPECT_EQ(game.net_reaction_pulses.remaining(1), 0.0);
    EXPECT_EQ(game.hatchery_spawn_pulses.count(2), 1u);
    EXPECT_EQ(game.hatchery_spawn_pulses.count(3), 0u);
}

TEST(FrameLoop, HandNetCastGoesThroughThrowActiveAndReel) {
    RiverGameHarness h(without_arrivals());
    TestRiverGame& game = h.game();
    game.hand_net_casts.push_back(HandNetCastRecord{});
    h.step(0.26);
    ASSERT_EQ(game.hand_net_casts.size(), 1u);
    EXPECT_EQ(game.hand_net_casts[0].phase, "active");
    h.step(0.31);
    EXPECT_EQ(game.hand_net_casts[0].phase, "reel");
    // The reel phase begins with its whole duration; any time by which the frame overran the
    // active phase is not taken off.
    EXPECT_DOUBLE_EQ(game.hand_net_casts[0].reel_remaining, RiverGame::HAND_NET_REEL_DURATION);
    h.step(0.29);
    EXPECT_TRUE(game.hand_net_casts.empty());
}

TEST(FrameLoop, ComboDropsWhenItsWindowRunsOut) {
    RiverGameHarness h(without_arrivals());
    TestRiverGame& game = h.game();
    game.hand_net_combo_level = 3;
    game.hand_net_combo_remaining = 0.3;
    // The first step leaves 0.1 s and the level stays at 3. The second would take the window to
    // -0.1, so the level drops to 0 and the window is held at 0.0.
    h.step(0.2);
    EXPECT_EQ(game.hand_net_combo_level, 3);
    h.step(0.2);
    EXPECT_EQ(game.hand_net_combo_level, 0);
    EXPECT_DOUBLE_EQ(game.hand_net_combo_remaining, 0.0);
}

TEST(FrameLoop, DayLightDimsAtNight) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // The light follows the time of day at the start of the frame.
    game.day_cycle_time = 335.9;
    h.step(0.05);
    EXPECT_DOUBLE_EQ(game.world_sunlight->get_energy(), RiverGame::DAY_SUN_ENERGY);
    // Night includes its first moment: 336.0 is already night, while 335.9 is still day.
    game.day_cycle_time = 336.0;
    h.step(0.05);
    EXPECT_DOUBLE_EQ(game.world_sunlight->get_energy(), RiverGame::NIGHT_SUN_ENERGY);
    EXPECT_DOUBLE_EQ(game.world_light->get_energy(), RiverGame::NIGHT_POINT_LIGHT_ENERGY);
}

} // namespace
} // namespace scene_test
