// Saving and the app's notices: the 60 s autosave, every immediate write, a failed write that keeps the
// game dirty and is retried, quitting that refuses to lose the run, the back chain and a new game.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/canvas_layer.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "game/hud/save_failure_note.h"
#include "game/model/river_save_store.h"
#include "game/shell/river_game_start_menu.h"
#include "river_game_harness.h"
#include "tests/support/full_disk.h"

namespace scene_test {
namespace {

// A save path whose folder is a plain file: no write can ever reach it.
std::filesystem::path unreachable_save_path(const RiverGameHarness& h) {
    // Opening with "w" creates a plain file, and a path that leads through a file cannot be
    // opened. Unlike a folder without write permission, this also holds for a user with full
    // rights.
    const std::filesystem::path blocker = h.user_dir() / "blocker";
    std::FILE* file = std::fopen(blocker.c_str(), "w");
    EXPECT_NE(file, nullptr);
    if (file) std::fclose(file);
    return blocker / "savegame.json";
}

// Reads the file back through a store and a model of its own, so the number comes from the disk
// and not from the running scene. A load that fails marks the test as failed and returns the coins
// of a fresh model.
std::int64_t saved_coins(const RiverGameHarness& h) {
    RiverGameModel model;
    RiverSaveStore store(h.user_dir());
    EXPECT_TRUE(store.load_model(model, h.save_path())) << store.last_error();
    return model.coins;
}

// The constructor's frame has zero length, so the count starts at 0: after 59 steps of one second
// nothing may be on disk, and the next step reaches 60. A successful write also clears the dirty
// flag and marks a save as available.
TEST(Autosave, WritesAChangeOnTheSixtiethSecondNotBefore) {
    RiverGameHarness h;
    // Debris escaping at the mouth changes the model too; this test follows one change of its own.
    h.game().debris_elapsed = -1.0e6;
    h.change_model([](RiverGameModel& m) { m.coins = 42; });
    EXPECT_TRUE(h.game().save_dirty);
    h.step_frames(59, 1.0);
    EXPECT_FALSE(h.save_exists());
    h.step(1.0);
    ASSERT_TRUE(h.save_exists());
    EXPECT_FALSE(h.game().save_dirty);
    EXPECT_TRUE(h.game().loaded_save_available);
    EXPECT_EQ(saved_coins(h), 42);
}

TEST(Autosave, CleanModelIsNotWritten) {
    RiverGameHarness h;
    // Paused, so no fish enters and changes the model; the autosave still counts behind the menu.
    h.game().gameplay_active = false;
    // One second past the autosave mark, so the moment for writing has come and gone with nothing
    // to write.
    h.step_frames(61, 1.0);
    EXPECT_FALSE(h.save_exists());
}

TEST(Autosave, SuccessfulWriteRestartsTheSixtySeconds) {
    RiverGameHarness h;
    // Half the interval is used up first; otherwise the zero expected below would prove nothing.
    h.step_frames(30, 1.0);
    h.change_model([](RiverGameModel& m) { m.coins = 5; });
    ASSERT_TRUE(h.game()._flush_pending_save());
    EXPECT_DOUBLE_EQ(h.game().autosave_elapsed, 0.0);
}

struct TriggerCase {
    const char* name;
    std::function<void(RiverGameHarness&)> trigger;
};

class ImmediateSave : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(ImmediateSave, WritesThePendingChangeAtOnce) {
    RiverGameHarness h;
    h.step(FRAME);
    h.change_model([](RiverGameModel& m) { m.coins = 77; });
    // Nothing is stepped after the trigger, so the write has to happen inside the call or notice
    // itself and not on a later frame.
    GetParam().trigger(h);
    ASSERT_TRUE(h.save_exists());
    EXPECT_FALSE(h.game().save_dirty);
}

// The NewGame row differs from the others: it writes the fresh game in place of the 77 coins, so
// the shared test checks that a save exists and not what it holds.
INSTANTIATE_TEST_SUITE_P(
        Triggers, ImmediateSave,
        ::testing::Values(
                TriggerCase{"AppPaused", [](RiverGameHarness& h) { h.send_notice(engine::AppNotice::Paused); }},
                TriggerCase{"WindowClose", [](RiverGameHarness& h) { h.send_notice(engine::AppNotice::CloseRequest); }},
                TriggerCase{"MenuQuit", [](RiverGameHarness& h) { h.game()._on_menu_quit_requested(); }},
                TriggerCase{"AccessWithdrawn", [](RiverGameHarness& h) { h.game()._on_access_changed(false); }},
                TriggerCase{"ForcedExit", [](RiverGameHarness& h) { EXPECT_TRUE(h.game()._flush_pending_save()); }},
                TriggerCase{"NewGame", [](RiverGameHarness& h) { h.game()._perform_new_game(); }}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

// Reads the file as well as the quit flag, because quitting alone would not show that the change
// got to disk first.
TEST(Quit, SavesThenEndsTheProgram) {
    RiverGameHarness h;
    h.change_model([](RiverGameModel& m) { m.coins = 9; });
    h.send_notice(engine::AppNotice::CloseRequest);
    EXPECT_TRUE(h.tree().is_quitting());
    EXPECT_EQ(saved_coins(h), 9);
}

TEST(Quit, FailedSaveKeepsTheGameRunningAndTellsThePlayerWhy) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // Redirects the scene's own path, while h.save_path() still names the file in the user folder.
    game.save_path = unreachable_save_path(h);
    h.change_model([](RiverGameModel& m) { m.coins = 12; });

    h.send_notice(engine::AppNotice::CloseRequest);

    EXPECT_FALSE(h.tree().is_quitting());
    EXPECT_TRUE(game.save_dirty);
    ASSERT_NE(game.activity_note_label, nullptr);
    EXPECT_TRUE(game.activity_note_label->is_visible_in_tree());
    const std::string& note = game.activity_note_label->get_text();
    EXPECT_TRUE(engine::starts_with(note, "保存失败，请重试后退出："));
    // The note is searched for this text next, and an empty reason would make that search
    // meaningless.
    ASSERT_FALSE(game.save_store->last_error().empty());
    EXPECT_TRUE(engine::contains(note, game.save_store->last_error()));
    // The game goes on: the next frame runs play as before.
    const double ambient = game.ambient_time;
    // Ambient time moving on shows that the refused quit left the frame loop and the play in it
    // running.
    h.step(0.5);
    EXPECT_GT(game.ambient_time, ambient);
}

// Where in the frame's draw order an item lands; -1 when it is not drawn.
int draw_position(engine::SceneTree& tree, const engine::Node* node) {
    // The tree hands out its items in the order they are drawn, so a higher index lies on top of a
    // lower one.
    std::vector<engine::CanvasItemPlacement> placements;
    tree.collect_canvas_items(placements);
    for (std::size_t i = 0; i < placements.size(); ++i) {
        if (placements[i].item == node) return static_cast<int>(i);
    }
    return -1;
}

// The last place any part of `node` is drawn at.
int last_draw_position_under(engine::SceneTree& tree, const engine::Node* node) {
    std::vector<engine::CanvasItemPlacement> placements;
    tree.collect_canvas_items(placements);
    int last = -1;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        // The node is compared separately from its descendants, and the scan runs to the end
        // because the topmost part may come anywhere in the list.
        if (placements[i].item == node || node->is_ancestor_of(placements[i].item)) last = static_cast<int>(i);
    }
    return last;
}

struct QuitFailure {
    const char* name;
    std::function<void(RiverGameHarness&)> break_saving;
    // What the note gives as the reason, read from the store once the save has failed.
    std::function<std::string(const RiverSaveStore&)> reason;
};

class QuitFromThePauseMenu : public ::testing::TestWithParam<QuitFailure> {};

// Saving is broken first, then the quit goes through the menu's own button. The tree must keep
// running, the change must stay dirty, and the reason must be readable over the menu that is still
// open.
TEST_P(QuitFromThePauseMenu, FailedSaveShowsItsNoteAboveTheOpenMenu) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    GetParam().break_saving(h);
    h.change_model([](RiverGameModel& m) { m.coins = 12; });
    game._open_game_menu();
    ASSERT_TRUE(game.start_menu->is_visible_in_tree());

    // Emits the button's signal, which tests the connection from the menu to the scene and not
    // just the handler behind it.
    game.start_menu->quit_button->pressed.emit();
    // Lays out the new note before its place is read, and lets no time pass that would count
    // against how long it stays.
    h.flush_frame();

    EXPECT_FALSE(h.tree().is_quitting());
    EXPECT_TRUE(game.save_dirty);
    ASSERT_NE(game.save_failure_note, nullptr);
    engine::PanelContainer* panel = game.save_failure_note->get_panel();
    EXPECT_TRUE(panel->is_visible_in_tree());
    EXPECT_GT(game.save_failure_note->get_layer(), game.menu_layer->get_layer());
    // Compares the real draw order in addition to the layer numbers. A panel that is not drawn
    // gives -1 and fails here; the menu was confirmed visible above, so its own position is a real
    // one.
    EXPECT_GT(draw_position(h.tree(), panel), last_draw_position_under(h.tree(), game.start_menu));
    EXPECT_EQ(game.save_failure_note->get_heading()->get_text(), SaveFailureNote::HEADING);
    const std::string& body = game.save_failure_note->get_body()->get_text();
    // The body opens with the reason and then goes on to reassure the player, hence one check at
    // the start and one anywhere in the text.
    EXPECT_TRUE(engine::starts_with(body, GetParam().reason(*game.save_store))) << body;
    EXPECT_TRUE(engine::contains(body, "游戏仍在运行，进度不会丢失")) << body;
    // The menu still takes the player's clicks: the note lets them through.
    EXPECT_EQ(panel->get_mouse_filter(), engine::MouseFilter::Ignore);
    EXPECT_TRUE(game.start_menu->is_visible_in_tree());
}

// A full disk has a fixed text of its own in the note, while the unreachable folder shows what the
// store reported. That text exists only after the failure, which is why the reason is a function.
INSTANTIATE_TEST_SUITE_P(
        Failures, QuitFromThePauseMenu,
        ::testing::Values(QuitFailure{
                                  "FullDisk",
                                  [](RiverGameHarness& h) { h.game().save_store->set_file_writer(write_to_full_disk); },
                                  [](const RiverSaveStore&) { return std::string(SaveFailureNote::OUT_OF_ROOM_TEXT); }},
                          QuitFailure{"UnreachableFolder",
                                      [](RiverGameHarness& h) { h.game().save_path = unreachable_save_path(h); },
                                      [](const RiverSaveStore& store) { return store.last_error(); }}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Quit, FailureNoteStaysItsTimeAndGoesOnceASaveSucceeds) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game.gameplay_active = false;
    game.save_store->set_file_writer(write_to_full_disk);
    h.change_model([](RiverGameModel& m) { m.coins = 12; });
    game._on_menu_quit_requested();
    ASSERT_NE(game.save_failure_note, nullptr);
    // Still shown after 11 seconds and gone after 13, so its time ends somewhere between the two.
    h.step_frames(11, 1.0);
    EXPECT_TRUE(game.save_failure_note->get_panel()->is_visible_in_tree());
    h.step_frames(2, 1.0);
    EXPECT_FALSE(game.save_failure_note->get_panel()->is_visible_in_tree());

    // A second failure has to bring back a note that had already run out.
    game._on_menu_quit_requested();
    EXPECT_TRUE(game.save_failure_note->get_panel()->is_visible_in_tree());
    // Room was made: the next save goes through and the note has nothing left to say.
    game.save_store->set_file_writer(nullptr);
    // The note disappears straight away with the successful write, without waiting for its time to
    // end.
    EXPECT_TRUE(game._flush_pending_save());
    EXPECT_FALSE(game.save_failure_note->get_panel()->is_visible_in_tree());
    EXPECT_EQ(saved_coins(h), 12);
}

// One row for each outcome. The writer decides whether the save works, and the exit code tells
// whoever started the program: 0 when the run was saved, 1 when it was lost.
struct TerminationCase {
    const char* name;
    RiverSaveStore::FileWriter writer;
    int exit_code;
    // What stderr says, "" for nothing.
    std::string report;
};

class Termination : public ::testing::TestWithParam<TerminationCase> {};

// Unlike a quit by the player, a termination request is not refused when saving fails: the program
// ends either way, and the failure goes to stderr and into the exit code.
TEST_P(Termination, SavesOnceAndEndsTheProgramWhateverCameOfIt) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // Play stands still, so nothing but the test changes the model or saves.
    game.gameplay_active = false;
    int attempts = 0;
    // Counts the call and passes it on to the row's writer, so the number of attempts is known for
    // success and failure alike.
    game.save_store->set_file_writer([&attempts](const std::filesystem::path& path, std::string_view bytes) {
        ++attempts;
        return GetParam().writer(path, bytes);
    });
    h.change_model([](RiverGameModel& m) { m.coins = 21; });

    ::testing::internal::CaptureStderr();
    h.send_notice(engine::AppNotice::TerminateRequest);
    // The frame after the notice carries out the ending. Attempts are counted after it, so a
    // second save made on the way out would be noticed.
    h.step();
    const std::string printed = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(h.tree().is_finished());
    EXPECT_EQ(h.tree().get_exit_code(), GetParam().exit_code);
    EXPECT_EQ(attempts, 1);
    // An empty report marks the row that saves. There stderr has to stay silent and the file has
    // to hold the change; in the other row no file may be left behind.
    if (GetParam().report.empty()) {
        EXPECT_EQ(printed, "");
        EXPECT_EQ(saved_coins(h), 21);
    } else {
        EXPECT_TRUE(engine::contains(printed, GetParam().report)) << printed;
        EXPECT_FALSE(h.save_exists());
    }
}

// The expected message is built from ENOSPC, so it carries the number this platform uses.
INSTANTIATE_TEST_SUITE_P(Outcomes, Termination,
                         ::testing::Values(TerminationCase{"Saved", engine::write_atomic, 0, ""},
                                           TerminationCase{"DiskFull", write_to_full_disk, 1,
                                                           "写入存档失败（错误 " + std::to_string(ENOSPC) + "）"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Termination, ARealSigtermEndsTheLoopAfterTheSave) {
    HarnessOptions options;
    // Without this the signal would keep its default effect and end the whole test program.
    options.catch_termination_signals = true;
    RiverGameHarness h(options);
    h.change_model([](RiverGameModel& m) { m.coins = 33; });

    // raise() returns after the handler has run, so the check that follows sees exactly what the
    // handler did by itself.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // The handler only took note; the save waits for the loop.
    EXPECT_FALSE(h.save_exists());
    int frames = 0;
    // The limit of ten frames turns a lost signal into a failed test instead of an endless loop.
    // The ending is expected within the first frame.
    while (!h.tree().is_finished() && frames < 10) {
        h.step();
        ++frames;
    }

    EXPECT_TRUE(h.tree().is_finished());
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(h.tree().get_exit_code(), 0);
    EXPECT_EQ(saved_coins(h), 33);
}

TEST(Saving, FailedWriteStaysDirtyAndTheNextTriggerRetries) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    // Paused, so only the test's change makes the model dirty; the autosave still counts behind the menu.
    game.gameplay_active = false;
    const std::filesystem::path good = game.save_path;
    game.save_path = unreachable_save_path(h);
    h.change_model([](RiverGameModel& m) { m.coins = 31; });

    // First failed attempt, made by the notice. After Resumed, sixty seconds of frames bring the
    // autosave round for a second one, which fails too and must not clear the dirty flag.
    h.send_notice(engine::AppNotice::Paused);
    EXPECT_TRUE(game.save_dirty);
    h.send_notice(engine::AppNotice::Resumed);
    h.step_frames(60, 1.0);
    EXPECT_TRUE(game.save_dirty);
    EXPECT_FALSE(game.save_store->last_error().empty());

    // With the path repaired, nothing else is touched: the next autosave has to find the change
    // still pending and write it.
    game.save_path = good;
    h.step_frames(60, 1.0);
    EXPECT_FALSE(game.save_dirty);
    EXPECT_EQ(saved_coins(h), 31);
}

TEST(Saving, WithoutPersistenceNothingIsWrittenAndWritesReportSuccess) {
    HarnessOptions options;
    // Turns persistence off, although the harness still provides a user folder.
    options.display_server = "headless";
    RiverGameHarness h(options);
    h.change_model([](RiverGameModel& m) { m.coins = 3; });
    // With nowhere to save, a flush counts as done. If it reported failure, the close request
    // below would be refused and the program could not be quit.
    EXPECT_TRUE(h.game()._flush_pending_save());
    h.send_notice(engine::AppNotice::CloseRequest);
    EXPECT_TRUE(h.tree().is_quitting());
    EXPECT_FALSE(h.save_exists());
}

TEST(StartUp, LoadsTheSaveOfTheUserFolderAndTouchesNothing) {
    HarnessOptions options;
    options.prepare_user_dir = [](const std::filesystem::path& dir) {
        RiverGameModel model;
        model.coins = 321;
        RiverSaveStore store(dir);
        // ASSERT leaves the lambda and not the test, so after a failure here the harness is still
        // built and the checks below run as well.
        ASSERT_TRUE(store.save_model(model));
    };
    RiverGameHarness h(options);
    EXPECT_EQ(h.game().model.coins, 321);
    EXPECT_TRUE(h.game().loaded_save_available);
    // Taking over the loaded values must not count as a change, or every start would rewrite the
    // file.
    EXPECT_FALSE(h.game().save_dirty);
    // Arrival sequences are on in this harness, so the empty queue comes from the save: characters
    // of a loaded game do not arrive again.
    EXPECT_TRUE(h.game().npc_arrival_queue.empty());
}

TEST(StartUp, DamagedSaveLeavesAFreshModelAndTheFileAsItWas) {
    HarnessOptions options;
    options.prepare_user_dir = [](const std::filesystem::path& dir) {
        std::FILE* file = std::fopen((dir / "savegame.json").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("{ not json", file);
        std::fclose(file);
    };
    RiverGameHarness h(options);
    // Compared with a newly made model, so the test keeps working when the starting coins change.
    EXPECT_EQ(h.game().model.coins, RiverGameModel{}.coins);
    EXPECT_FALSE(h.game().loaded_save_available);
    // The text written above is 10 bytes long. The same size afterwards shows that the damaged
    // file was not replaced by a fresh save.
    EXPECT_EQ(std::filesystem::file_size(h.save_path()), 10u);
}

// Every gesture field is first given a value it does not have at rest, so each check shows a real
// reset. -1 means that no finger is in charge.
TEST(Notices, PausedNoticeForgetsEveryGesture) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    game.camera_drag_active = true;
    game.mobile_touch_points.push_back({0, {10, 10}, {10, 10}, false});
    game.mobile_pinch_distance = 80.0;
    game.mobile_multitouch_gesture = true;
    game.placement_touch_index = 1;
    game.placement_cancel_touch = 2;
    h.send_notice(engine::AppNotice::Paused);
    EXPECT_TRUE(game.application_suspended);
    EXPECT_FALSE(game.camera_drag_active);
    EXPECT_TRUE(game.mobile_touch_points.empty());
    EXPECT_DOUBLE_EQ(game.mobile_pinch_distance, 0.0);
    EXPECT_FALSE(game.mobile_multitouch_gesture);
    EXPECT_EQ(game.placement_touch_index, -1);
    EXPECT_EQ(game.placement_cancel_touch, -1);
    h.send_notice(engine::AppNotice::Resumed);
    EXPECT_FALSE(game.application_suspended);
}

TEST(BackChain, AdPendingLeavesPlayRunning) {
    RiverGameHarness h;
    h.game().ad_pending = true;
    h.game().camera_drag_active = true;
    h.send_notice(engine::AppNotice::GoBackRequest);
    EXPECT_TRUE(h.game().gameplay_active);
    // Nothing of the chain ran, not even the gesture reset.
    EXPECT_TRUE(h.game().camera_drag_active);
    EXPECT_FALSE(h.tree().is_quitting());
}

// The back request is used up by the placement, so play is not paused by the same press.
TEST(BackChain, PlacementEndsFirstAndPlayRuns) {
    RiverGameHarness h;
    h.game().net_placement_active = true;
    h.send_notice(engine::AppNotice::GoBackRequest);
    EXPECT_TRUE(h.game()._placement_kind().empty());
    EXPECT_TRUE(h.game().gameplay_active);
}

// Closing the panel is all that one back request does; it must not go on to end the program.
TEST(BackChain, OpenPanelIsClosed) {
    RiverGameHarness h;
    h.game().statistics_panel->show();
    h.send_notice(engine::AppNotice::GoBackRequest);
    EXPECT_FALSE(h.game().statistics_panel->is_visible());
    EXPECT_FALSE(h.tree().is_quitting());
}

TEST(ModelChanges, RefreshTheHudOnceAFrameHoweverManyCome) {
    RiverGameHarness h;
    const std::uint64_t before = h.game().hud_refresh_count;
    h.change_model([](RiverGameModel& m) { m.coins = 1; });
    h.change_model([](RiverGameModel& m) { m.coins = 2; });
    h.change_model([](RiverGameModel& m) { m.coins = 3; });
    // Three changes came before this frame and lead to one refresh. The second step has no change
    // behind it, so the count has to stay where it is.
    h.step();
    EXPECT_EQ(h.game().hud_refresh_count, before + 1);
    h.step();
    EXPECT_EQ(h.game().hud_refresh_count, before + 1);
}

// Only the refresh is held back by the running placement. The change is still marked for saving,
// so it cannot be lost while the player is choosing a spot.
TEST(ModelChanges, WaitForTheEndOfAPlacementBeforeRefreshingTheHud) {
    RiverGameHarness h;
    h.game().hatchery_placement_active = true;
    const std::uint64_t before = h.game().hud_refresh_count;
    h.change_model([](RiverGameModel& m) { m.coins = 1; });
    h.step();
    EXPECT_EQ(h.game().hud_refresh_count, before);
    EXPECT_TRUE(h.game().save_dirty);
}

TEST(ModelChanges, UnchangedVitalityIsNotHandedOutAgain) {
    RiverGameHarness h;
    TestRiverGame& game = h.game();
    h.change_model([](RiverGameModel& m) { m.ecology_value = 100.0; });
    EXPECT_DOUBLE_EQ(game._applied_fish_vitality, 1.16);
    game._applied_fish_vitality = 1.16;
    // At 150 the vitality is the same 1.16 as at 100, so this change leads to no new value for the
    // fish.
    h.change_model([](RiverGameModel& m) { m.ecology_value = 150.0; });
    EXPECT_DOUBLE_EQ(game._applied_fish_vitality, 1.16);
}

TEST(NewGame, ResetsTheRiverAndReplacesTheSave) {
    HarnessOptions options;
    options.prepare_user_dir = [](const std::filesystem::path& dir) {
        RiverGameModel model;
        model.coins = 900;
        model.net_owned = true;
        model.net_positions = {{1000.0, 600.0}};
        RiverSaveStore store(dir);
        ASSERT_TRUE(store.save_model(model));
    };
    RiverGameHarness h(options);
    TestRiverGame& game = h.game();
    // Makes sure that the old save was loaded, otherwise the zeros below would be those of a game
    // that never had anything to reset.
    ASSERT_EQ(game.model.coins, 900);
    // Plain nodes stand in for fish and debris, since the reset is judged by the containers being
    // empty.
    game.fish_container->make_child<engine::Node2D>("Fish");
    game.debris_container->make_child<engine::Node2D>("Debris");
    game.water_splashes.push_back({});
    game.hand_net_combo_level = 2;
    game.spawn_elapsed = 1.0;
    game.event_cooldown_remaining = 3.0;
    const std::int64_t escaped = game.model.fish_escaped_downstream;

    // No frame is stepped before the checks, so the containers, the counters and the save have to
    // be in order when the call returns.
    game._perform_new_game();

    EXPECT_EQ(game.model.coins, 0);
    EXPECT_EQ(game.model.net_count(), 0);
    EXPECT_EQ(game.model.hatchery_count(), 0);
    EXPECT_EQ(game.model.milestone_index, 0);
    EXPECT_EQ(game.fish_container->get_child_count(), 0);
    EXPECT_EQ(game.debris_container->get_child_count(), 0);
    EXPECT_TRUE(game.water_splashes.empty());
    EXPECT_EQ(game.hand_net_combo_level, 0);
    // The cooldown starts at its full 75 seconds and not at zero, which replaces the 3 seconds
    // left over from the old game.
    EXPECT_DOUBLE_EQ(game.event_cooldown_remaining, 75.0);
    // The spawn timer starts a quarter of a second short of its interval, so the first fish are
    // due almost at once. The lower bound of 0 covers an interval shorter than that.
    EXPECT_DOUBLE_EQ(game.spawn_elapsed, std::max(0.0, game.model.spawn_interval() - 0.25));
    // Read before the reset and compared after it: a new game has to leave this count as it was.
    EXPECT_EQ(game.model.fish_escaped_downstream, escaped);
    EXPECT_TRUE(game.loaded_save_available);
    EXPECT_FALSE(game.save_dirty);
    EXPECT_EQ(saved_coins(h), 0);
    // The fresh game's characters arrive again.
    EXPECT_FALSE(game.npc_arrival_queue.empty());
    // Runs one frame on the freshly emptied scene, where anything still holding on to a removed
    // node would come to light.
    h.step();
}

// The same request is made twice. While access is denied the coins stay at 50; once it is granted
// they drop to 0, and play, paused by hand in between, is running again.
TEST(NewGame, FromTheMenuIsRefusedWhileAccessIsDenied) {
    RiverGameHarness h;
    h.game().model.coins = 50;
    h.game().access_allowed = false;
    h.game()._on_menu_new_game_requested();
    EXPECT_EQ(h.game().model.coins, 50);
    h.game().access_allowed = true;
    h.game().gameplay_active = false;
    h.game()._on_menu_new_game_requested();
    EXPECT_EQ(h.game().model.coins, 0);
    EXPECT_TRUE(h.game().gameplay_active);
}

TEST(AccessChange, WithdrawnAccessPausesPlayAndEndsTheDrag) {
    RiverGameHarness h;
    h.game().camera_drag_active = true;
    h.game()._on_access_changed(false);
    EXPECT_FALSE(h.game().gameplay_active);
    EXPECT_FALSE(h.game().camera_drag_active);
}

} // namespace
} // namespace scene_test
