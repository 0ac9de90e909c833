// The shell on the PC store edition, on the simulated store client: the session pumped every frame through
// its checks to the title, the store's notices forwarded and a blocking one freezing what lies beneath, and
// the forced exit, which saves, shows the exit dialog once and retries a failed save as it is dismissed.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "game/platform/bridges/simulated_velm_tap_pc.h"
#include "game/platform/tap_tap_pc_notices.h"
#include "game/platform/tap_tap_pc_session.h"
#include "game/shell/river_game_start_menu.h"
#include "tests/shell/game_shell_harness.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Status 1 carries the session from authorization to the real-name check; the screenshot tests use
// 2, which leads to the retry stage.
json auth(int status) { return {{"type", "auth"}, {"status", status}}; }
// Both verdict fields follow passed, so they cannot contradict each other: passed gives error
// false and status 1, refused gives error true and status 0. The request id has to be the one the
// session is waiting on, which is why callers read it from the session or from the recorded
// requests.
json real_name(int request_id, bool passed) {
    return {{"type", "real_name"}, {"request_id", request_id}, {"error", !passed}, {"status", passed ? 1 : 0}};
}
// An empty list is an answer too: it is the last one log_in() needs. The default is spelled
// json::array() because a default-constructed json is null, not a list.
json actions(json list = json::array()) { return {{"type", "actions"}, {"actions", std::move(list)}}; }
// Kind 1 gives a toast, 2 a blocking alert and 3 ends the run. The duration key is left out at
// 0.0, so a caller who gives none sends no duration instead of a zero.
json action(int kind, std::string title, std::string description, double duration = 0.0) {
    json value = {{"action", kind}, {"title", std::move(title)}, {"description", std::move(description)}};
    if (duration > 0.0) value["duration"] = duration;
    return value;
}

// The PC edition's shell over a store client the test answers event by event.
struct PcShell {
    // With sdk_ready false the shell is set up as if no store client were running, and the login
    // then ends the run.
    explicit PcShell(bool sdk_ready = true)
        : h(pc_store(), {}, std::nullopt, [this, sdk_ready](GameShell& shell) {
              shell.pc_store_sdk = sdk;
              shell.pc_store_sdk_ready = sdk_ready;
          }) {}

    TapTapPCSession& session() { return *h.shell().pc_session; }
    TapTapPCNotices& notices() { return *h.shell().pc_notices; }
    // Through the health notice to the login screen, then the store's three checks.
    void log_in() {
        // The assertions below leave only this helper when they fail, and the calling test goes
        // on. Each answer is pushed after the step that brings the session to the matching check,
        // since events are taken up as frames run.
        h.wait(PAST_HEALTH_NOTICE);
        ASSERT_EQ(h.gate().get_stage(), AccessStage::Login);
        h.gate()._login();
        h.step();
        sdk->push_event(auth(1));
        h.step();
        // The id is read only now: the real-name request is made once the authorization has been
        // taken up in the step above.
        sdk->push_event(real_name(session().get_request_id(), true));
        h.step();
        sdk->push_event(actions());
        h.step();
        h.step();
        ASSERT_TRUE(session().is_allowed());
        ASSERT_NE(h.shell().title_menu, nullptr);
    }
    // Needs log_in() first, because the shell refuses a start until the gate has let the player
    // in. The flush lets work deferred by the start run before the first frame of play.
    void start_game() {
        ASSERT_TRUE(h.shell()._start_game(false));
        h.flush_frame();
        h.step();
    }
    // Alerts and the exit share one dialog, so a visible dialog alone proves nothing; is_exiting()
    // tells them apart. The pointer is tested before it is used.
    bool exit_dialog_up() {
        return notices().is_exiting() && notices().get_dialog() && notices().get_dialog()->is_visible();
    }
    // Reads through the dialog pointer unchecked, so a notice must have created the dialog before
    // this is called.
    std::string dialog_text() { return notices().get_dialog()->get_label()->get_text(); }

    // Declared before h on purpose: members are built in this order, and the callback given to h
    // reads sdk. The test's own reference also keeps the call counters readable after the session
    // has shut down.
    std::shared_ptr<SimulatedVelmTapPC> sdk = std::make_shared<SimulatedVelmTapPC>();
    ShellHarness h;
};

TEST(GameShellPc, TheShellOwnsTheSessionAndTheNoticesAboveTheGate) {
    PcShell pc;
    GameShell& shell = pc.h.shell();
    ASSERT_NE(shell.pc_session, nullptr);
    ASSERT_NE(shell.pc_notices, nullptr);
    // The same object, not merely an equal one: on this edition the gate talks to the session
    // where a phone build has its store plug-in.
    EXPECT_EQ(shell.access_gate->bridge, shell.pc_session);
    EXPECT_TRUE(shell.access_gate->pc_platform);
    EXPECT_EQ(shell.pc_preferences_path, pc.h.user_dir() / "startup_preferences_pc.cfg");
    EXPECT_EQ(shell.access_gate->preferences_path, shell.pc_preferences_path);
    // Children in order: the notices, then the gate.
    ASSERT_GE(shell.get_child_count(), 2);
    EXPECT_EQ(shell.get_child(0), shell.pc_notices);
    EXPECT_EQ(shell.get_child(1), shell.access_gate);
    EXPECT_EQ(shell.pc_notices->get_layer(), TapTapPCNotices::LAYER);
}

TEST(GameShellPc, EveryFramePumpsTheSessionThroughItsChecksToTheTitle) {
    PcShell pc;
    // Taken as a baseline because building the shell may already have polled; only growth while
    // waiting is checked, not a count per frame.
    const int polls_before = pc.sdk->calls().poll;
    pc.h.wait(PAST_HEALTH_NOTICE);
    EXPECT_GT(pc.sdk->calls().poll, polls_before);
    EXPECT_EQ(pc.h.shell().title_menu, nullptr);
    EXPECT_FALSE(pc.h.shell()._start_game(true)) << "no game before the store lets the player in";

    pc.h.gate()._login();
    pc.h.step();
    EXPECT_EQ(pc.session().get_stage(), PcSessionStage::Authorization);
    EXPECT_EQ(pc.sdk->calls().authorize, 1);
    pc.sdk->push_event(auth(1));
    pc.h.step();
    EXPECT_EQ(pc.session().get_stage(), PcSessionStage::RealName);
    // Must hold before back() is called on the list below, which is undefined when it is empty.
    ASSERT_EQ(pc.sdk->calls().real_name_requests.size(), 1u);
    pc.sdk->push_event(real_name(pc.sdk->calls().real_name_requests.back(), true));
    pc.h.step();
    EXPECT_EQ(pc.session().get_stage(), PcSessionStage::AntiAddiction);
    EXPECT_EQ(pc.sdk->calls().enable_anti_addiction, 1);
    // Two of the three checks have passed and there is still no title; only the answer to the
    // third lets the player in.
    EXPECT_EQ(pc.h.shell().title_menu, nullptr);
    pc.sdk->push_event(actions());
    pc.h.step();
    pc.h.step();
    EXPECT_EQ(pc.session().get_stage(), PcSessionStage::Complete);
    EXPECT_TRUE(pc.h.gate().state.allowed);
    ASSERT_NE(pc.h.shell().title_menu, nullptr);
    EXPECT_TRUE(pc.h.shell().title_menu->logout_button->is_visible()) << "login is required on this edition";
    EXPECT_TRUE(pc.h.shell()._start_game(false));
}

// -- Endings ---------------------------------------------------------------------------------------

struct EndingCase {
    const char* name;
    bool sdk_ready;
    // Gets a fresh shell and drives it up to the event that ends the run. The test itself steps
    // the frames in which the shell reacts.
    std::function<void(PcShell&)> provoke;
    // Only a view, so the text must outlive the static table; string literals and the classes'
    // constants do.
    std::string_view message;
};

const std::vector<EndingCase>& ending_cases() {
    static const std::vector<EndingCase> cases = {
            {"no store client running", false,
             [](PcShell& pc) {
                 pc.h.wait(PAST_HEALTH_NOTICE);
                 // No answer is pushed here: without a client the login itself is what ends the
                 // run.
                 pc.h.gate()._login();
             },
             TapTapPCSession::STORE_CLIENT_MISSING_TEXT},
            {"the real-name check fails", true,
             [](PcShell& pc) {
                 pc.h.wait(PAST_HEALTH_NOTICE);
                 pc.h.gate()._login();
                 pc.h.step();
                 pc.sdk->push_event(auth(1));
                 pc.h.step();
                 pc.sdk->push_event(real_name(pc.session().get_request_id(), false));
             },
             TapTapPCSession::REAL_NAME_NOT_PASSED_TEXT},
            {"the store stays silent for two minutes", true,
             [](PcShell& pc) {
                 pc.h.wait(PAST_HEALTH_NOTICE);
                 pc.h.gate()._login();
                 // Nothing answers the login, so the stage runs past its limit; the extra half
                 // second keeps the check clear of the exact boundary.
                 pc.h.wait(TapTapPCSession::STAGE_TIMEOUT_SECONDS + 0.5);
             },
             TapTapPCSession::TIMEOUT_TEXT},
            {"the play-time service ends the run on the title", true,
             [](PcShell& pc) {
                 pc.log_in();
                 // The only row that ends after access was granted, and so the only one in which a
                 // title menu exists to be hidden.
                 pc.sdk->push_event(actions(json::array({action(3, "", "今日游戏时间已用完")})));
             },
             "今日游戏时间已用完"},
    };
    return cases;
}

TEST(GameShellPc, EveryEndOfTheRunWithdrawsAccessAndShowsTheExitDialogOnce) {
    for (const EndingCase& row : ending_cases()) {
        SCOPED_TRACE(row.name);
        PcShell pc(row.sdk_ready);
        int withdrawn = 0;
        // Counts only withdrawals: a signal with allowed true adds 0, one with false adds 1. The
        // connection is declared after the counter it writes to, so it is dropped first.
        auto watch = pc.h.gate().access_changed.connect_scoped([&](bool allowed) { withdrawn += allowed ? 0 : 1; });
        row.provoke(pc);
        pc.h.step();
        pc.h.step();
        EXPECT_TRUE(pc.h.shell().pc_exiting);
        EXPECT_TRUE(pc.exit_dialog_up());
        EXPECT_EQ(pc.dialog_text(), row.message);
        EXPECT_FALSE(pc.h.gate().state.allowed);
        EXPECT_FALSE(pc.h.gate().state.busy) << "the gate no longer says that a login is under way";
        EXPECT_TRUE(pc.h.gate().is_closed_for_exit());
        EXPECT_TRUE(pc.h.gate().get_root_control()->is_visible());
        EXPECT_FALSE(pc.h.gate().get_login_button()->is_visible()) << "no way back to the login";
        EXPECT_FALSE(pc.h.gate().get_status()->is_visible());
        EXPECT_FALSE(pc.session().is_sdk_ready()) << "the session was shut down";
        if (pc.h.shell().title_menu) {
            EXPECT_FALSE(pc.h.shell().title_menu->is_visible());
        }
        EXPECT_FALSE(pc.h.shell()._start_game(true));
        // The counts are compared with themselves ten frames on instead of with fixed numbers, so
        // the check is that nothing repeats while the dialog stays up.
        const int withdrawals = withdrawn;
        const int shutdowns = pc.sdk->calls().shutdown;
        pc.h.step_frames(10);
        EXPECT_EQ(withdrawn, withdrawals) << "the exit runs once";
        EXPECT_EQ(pc.sdk->calls().shutdown, shutdowns);
        EXPECT_FALSE(pc.h.tree().is_quitting());
        // The dialog closes by itself and the run ends.
        pc.h.wait(TapTapPCNotices::EXIT_DIALOG_SECONDS + 0.5);
        EXPECT_TRUE(pc.h.tree().is_quitting());
    }
}

// -- Notices ---------------------------------------------------------------------------------------

TEST(GameShellPc, AToastIsForwardedAsPlainTextWithoutFreezingAnything) {
    PcShell pc;
    pc.log_in();
    pc.sdk->push_event(actions(json::array({action(1, "健康<br>提醒", "您已游戏<b>1</b>小时&amp;请注意休息", 4.0)})));
    pc.h.step();
    pc.h.step();
    ASSERT_NE(pc.notices().get_toast(), nullptr);
    EXPECT_TRUE(pc.notices().get_toast()->is_visible());
    // The title's br tag becomes a line break, the b tags vanish and the escaped ampersand is
    // decoded; title and description are then joined by one more line break.
    EXPECT_EQ(pc.notices().get_toast_label()->get_text(), "健康\n提醒\n您已游戏1小时&请注意休息");
    EXPECT_FALSE(pc.notices().is_blocking());
    EXPECT_EQ(pc.h.shell().title_menu->get_process_mode(), engine::ProcessMode::Inherit);
}

TEST(GameShellPc, ABlockingAlertFreezesTheRiverAndHoldsTheSoundUntilDismissed) {
    PcShell pc;
    pc.log_in();
    pc.start_game();
    RiverGame* game = pc.h.game();
    ASSERT_NE(game, nullptr);
    // Lets the river run first, so that the standstill measured below is the alert's doing.
    pc.h.step_frames(5);
    pc.sdk->push_event(actions(json::array({action(2, "休息提醒", "请休息一下")})));
    pc.h.step();
    pc.h.step();
    ASSERT_TRUE(pc.notices().is_blocking());
    EXPECT_EQ(game->get_process_mode(), engine::ProcessMode::Disabled);
    EXPECT_TRUE(pc.h.audio()->is_external_ui());
    EXPECT_FALSE(pc.h.shell()._start_game(false));
    // Sampled once the freeze is in force. The thirty frames that follow must add nothing, whereas
    // a single running frame would move it.
    const double ambient = game->ambient_time;
    pc.h.step_frames(30);
    EXPECT_DOUBLE_EQ(game->ambient_time, ambient) << "the river stands still";

    pc.notices().get_dialog()->get_ok_button()->pressed.emit();
    pc.h.step();
    EXPECT_FALSE(pc.notices().is_blocking());
    EXPECT_EQ(game->get_process_mode(), engine::ProcessMode::Inherit);
    EXPECT_FALSE(pc.h.audio()->is_external_ui());
    pc.h.step_frames(5);
    EXPECT_GT(game->ambient_time, ambient);
}

TEST(GameShellPc, ATitleMadeUnderABlockingAlertStartsFrozen) {
    PcShell pc;
    // The login is written out because log_in() ends with an empty batch, and here the last batch
    // has to carry the alert.
    pc.h.wait(PAST_HEALTH_NOTICE);
    pc.h.gate()._login();
    pc.h.step();
    pc.sdk->push_event(auth(1));
    pc.h.step();
    pc.sdk->push_event(real_name(pc.session().get_request_id(), true));
    pc.h.step();
    // The batch that lets the player in carries an alert: the title appears beneath it, frozen.
    pc.sdk->push_event(actions(json::array({action(2, "提醒", "未成年人游戏时间提醒")})));
    pc.h.step();
    pc.h.step();
    ASSERT_TRUE(pc.notices().is_blocking());
    ASSERT_NE(pc.h.shell().title_menu, nullptr);
    EXPECT_EQ(pc.h.shell().title_menu->get_process_mode(), engine::ProcessMode::Disabled);
}

// -- The forced exit during play -------------------------------------------------------------------

TEST(GameShellPc, TheForcedExitSavesTheRunningGameAndPausesIt) {
    PcShell pc;
    pc.log_in();
    pc.start_game();
    RiverGame* game = pc.h.game();
    game->model.coins = 4321;
    // The coins are written straight into the model without its changed signal, so the mark that a
    // save is due is set by hand.
    game->save_dirty = true;
    pc.sdk->push_event(actions(json::array({action(3, "", "")})));
    pc.h.step();
    pc.h.step();
    EXPECT_TRUE(pc.exit_dialog_up());
    EXPECT_EQ(pc.dialog_text(), TapTapPCNotices::EXIT_DEFAULT_TEXT) << "an end without a reason";
    EXPECT_FALSE(game->gameplay_active);
    EXPECT_FALSE(game->save_dirty);
    // Loaded through a separate store from the same folder, which proves what is on disk and not
    // just what the running game holds.
    RiverGameModel saved;
    ASSERT_TRUE(RiverSaveStore(pc.h.user_dir()).load_model(saved));
    EXPECT_EQ(saved.coins, 4321);
}

TEST(GameShellPc, AForcedExitWhoseSaveFailsRetriesOnceAndSaysSoBeforeQuitting) {
    PcShell pc;
    pc.log_in();
    pc.start_game();
    RiverGame* game = pc.h.game();
    // A folder where the save belongs: every write fails.
    fs::create_directory(pc.h.user_dir() / "savegame.json");
    game->model.coins = 99;
    game->save_dirty = true;
    pc.sdk->push_event(actions(json::array({action(3, "", "账号已被限制")})));
    pc.h.step();
    pc.h.step();
    ASSERT_TRUE(pc.exit_dialog_up());
    // The first dialog gives only the store's reason, although the save has already failed once.
    EXPECT_EQ(pc.dialog_text(), "账号已被限制");

    pc.notices().get_dialog()->get_ok_button()->pressed.emit();
    pc.h.step();
    EXPECT_FALSE(pc.h.tree().is_quitting()) << "the player is told the progress could not be saved";
    ASSERT_TRUE(pc.exit_dialog_up());
    // The reason stays and the failure is added on a line of its own, once the retry made by the
    // dismissal has failed too.
    EXPECT_EQ(pc.dialog_text(), "账号已被限制\n保存失败");
    EXPECT_TRUE(game->save_dirty);

    // The folder still blocks the save. The second dismissal quits all the same, so a lasting
    // fault cannot hold the run open.
    pc.notices().get_dialog()->get_ok_button()->pressed.emit();
    pc.h.step();
    EXPECT_TRUE(pc.h.tree().is_quitting()) << "the exit stays mandatory";
}

TEST(GameShellPc, AForcedExitWhoseSaveRecoversQuitsAtTheFirstDismissal) {
    PcShell pc;
    pc.log_in();
    pc.start_game();
    RiverGame* game = pc.h.game();
    const fs::path blocker = pc.h.user_dir() / "savegame.json";
    fs::create_directory(blocker);
    // Makes the forced exit attempt a save, which the folder blocks; the retry at the dismissal
    // then has work left to do.
    game->save_dirty = true;
    pc.sdk->push_event(actions(json::array({action(3, "", "账号已被限制")})));
    pc.h.step();
    pc.h.step();
    ASSERT_TRUE(pc.exit_dialog_up());
    // Clears the way between the failed save and the dismissal, so only the retry can succeed.
    fs::remove(blocker);
    pc.notices().get_dialog()->get_ok_button()->pressed.emit();
    // The retry runs as the dialog is dismissed; the river is gone once the tree has quit.
    EXPECT_FALSE(game->save_dirty);
    // The path was a folder and then nothing, so a regular file here means the retry really wrote
    // the save.
    EXPECT_TRUE(fs::is_regular_file(blocker));
    pc.h.step();
    EXPECT_TRUE(pc.h.tree().is_quitting());
}

} // namespace
} // namespace shell_test
