// The shell from the player's side: what is on screen before the gate lets them in, the title menu and each of
// its ways into the river, the settings it applies and stores, and what the river then does with the gate,
// its pause menu and its sounds.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "game/model/river_game_model.h"
#include "game/model/river_save_store.h"
#include "game/shell/river_game_start_menu.h"
#include "game/shell/river_ui_settings_store.h"
#include "tests/shell/game_shell_harness.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;

// Goes through the real save store, so the file has the form the shell will read. Everything but
// the coins keeps the model's defaults.
void write_save(const fs::path& folder, std::int64_t coins) {
    RiverGameModel model;
    model.coins = coins;
    RiverSaveStore store(folder);
    ASSERT_TRUE(store.save_model(model)) << store.last_error();
}

// Takes raw text so that a test can store a partial record or compare the file byte for byte
// later. The stream is a temporary and closes at the end of the statement, so the file is complete
// before the shell starts.
void write_settings(const fs::path& folder, const std::string& text) {
    std::ofstream(folder / "settings.json") << text;
}

// Returns -1 when no save loads. No test here saves a negative amount, so a missing or broken save
// fails the comparison instead of passing for a value.
std::int64_t saved_coins(const fs::path& folder) {
    RiverGameModel model;
    RiverSaveStore store(folder);
    return store.load_model(model) ? model.coins : -1;
}

// A file that cannot be opened gives an empty string, which then fails the comparison with the
// expected text.
std::string file_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks at direct children only, so a menu inside the river scene is not counted: that one belongs
// to the game, not to the shell. A node whose deferred free has not run yet still counts.
int menus_under(engine::Node& node) {
    int count = 0;
    for (engine::Node* child : node.get_children()) count += child->as<RiverGameStartMenu>() != nullptr ? 1 : 0;
    return count;
}

// Direct children again, which is where the shell puts the river; more than one would mean a start
// had slipped past its guard.
int games_under(engine::Node& node) {
    int count = 0;
    for (engine::Node* child : node.get_children()) count += child->as<RiverGame>() != nullptr ? 1 : 0;
    return count;
}

// Through the desktop's health notice.
void reach_desktop_title(ShellHarness& h) {
    // A desktop asks for neither consent nor login, so waiting out the notice is enough. A failed
    // assertion leaves only this helper, not the test that called it.
    h.wait(PAST_HEALTH_NOTICE);
    ASSERT_NE(h.shell().title_menu, nullptr);
}

// A phone store build from its first start: our privacy page (the stand-in plug-in has no screen of its own),
// the health notice, then the store login, which the stand-in store passes.
void log_in_on_phone(ShellHarness& h) {
    // The gate needs a frame before its first page can be answered. The order is fixed: consent,
    // notice, login, each stage checked before it is acted on.
    h.step();
    ASSERT_EQ(h.gate().get_stage(), AccessStage::Privacy);
    h.gate()._accept_privacy();
    h.wait(PAST_HEALTH_NOTICE);
    ASSERT_EQ(h.gate().get_stage(), AccessStage::Login);
    h.gate()._login();
    h.step();
    ASSERT_TRUE(h.gate().state.allowed);
}

// ---- Start-up ------------------------------------------------------------------------------------------

TEST(GameShellStart, AppliesTheStoredSettingsBeforeAnythingShowsAndWaitsForTheGate) {
    // The callback fills the user folder before the shell starts, so the settings are found as if
    // left by an earlier run.
    ShellHarness h(desktop(), [](const fs::path& folder) {
        write_settings(folder, R"({"master_volume": 35, "window_mode": "fullscreen", "ui_scale": "large"})");
    });
    // Volume is stored in percent and applied in decibels: 35 gives 20 x log10(0.35), about -9.1
    // dB.
    EXPECT_NEAR(h.master_volume_db(), 20.0 * std::log10(0.35), 1e-3);
    EXPECT_FALSE(h.master_muted());
    EXPECT_EQ(h.app().get_window_mode_control().get_window_mode(), engine::WindowMode::Fullscreen);
    EXPECT_EQ(h.shell().ui_settings.ui_scale, "large");

    // The app-wide nodes come before the shell; the shell holds the gate and nothing else yet.
    EXPECT_NE(h.audio(), nullptr);
    EXPECT_NE(h.tree().get_app_node("GameTypography"), nullptr);
    EXPECT_EQ(h.gate().get_parent(), &h.shell());
    EXPECT_EQ(h.gate().bridge, nullptr) << "a desktop has no store plug-in";
    EXPECT_EQ(h.gate().get_stage(), AccessStage::Health);
    EXPECT_EQ(h.shell().title_menu, nullptr);

    // Nothing gets past the gate before it lets the player in.
    EXPECT_FALSE(h.shell()._start_game(true));
    EXPECT_EQ(h.game(), nullptr);

    reach_desktop_title(h);
    RiverGameStartMenu* title = h.shell().title_menu;
    EXPECT_TRUE(title->is_visible());
    EXPECT_TRUE(title->continue_button->is_disabled()) << "no save to continue";
    EXPECT_FALSE(title->fish_guide_button->is_disabled());
    EXPECT_FALSE(title->logout_button->is_visible()) << "a desktop needs no login";
    EXPECT_TRUE(h.audio()->is_music_allowed());
}

TEST(GameShellStart, ALaunchWindowModeHoldsForTheRunWithoutBeingStored) {
    const std::string stored = R"({"master_volume": 35, "window_mode": "fullscreen", "ui_scale": "large"})";
    ShellHarness h(
            desktop(), [&](const fs::path& folder) { write_settings(folder, stored); }, engine::WindowMode::Windowed);
    EXPECT_EQ(h.app().get_window_mode_control().get_window_mode(), engine::WindowMode::Windowed);
    // Volume and scale come from the file and the window mode from the launch argument: the stored
    // 35, fullscreen, large becomes 35, windowed, large for this run.
    EXPECT_EQ(h.shell().ui_settings, (SettingsRecord{35, "windowed", "large"}));
    // Compared as text, so even rewriting the same settings in another layout would be noticed.
    EXPECT_EQ(file_text(h.user_dir() / "settings.json"), stored);
}

TEST(GameShellStart, WithoutADisplayTheTitleShowsAtOnceOnDefaultsAndReadsNoFile) {
    // Both files are put in place on purpose: the defaults and the disabled button below then show
    // that they were ignored, not that they were absent.
    ShellHarness h(headless(), [](const fs::path& folder) {
        write_settings(folder, R"({"master_volume": 10})");
        write_save(folder, 500);
    });
    EXPECT_FALSE(h.shell().persistence_enabled);
    EXPECT_EQ(h.shell().ui_settings, RiverUISettingsStore::default_settings());
    // No wait comes before this: without a display the title is there as soon as the shell has
    // started.
    ASSERT_NE(h.shell().title_menu, nullptr);
    EXPECT_TRUE(h.shell().title_menu->continue_button->is_disabled()) << "no summary is read";
}

TEST(GameShellStart, AValidSaveLetsTheTitleContinue) {
    ShellHarness h(desktop(), [](const fs::path& folder) { write_save(folder, 777); });
    reach_desktop_title(h);
    EXPECT_FALSE(h.shell().title_menu->continue_button->is_disabled());
}

TEST(GameShellGate, OnAPhoneTheTitleWaitsForTheLoginAndFollowsAccessAfterwards) {
    ShellHarness h(phone_store());
    ASSERT_NE(h.bridge(), nullptr) << "a phone build carries the store plug-in";
    h.step();
    EXPECT_TRUE(h.gate().get_privacy_panel()->is_visible_in_tree());
    EXPECT_EQ(h.shell().title_menu, nullptr);
    // Refused while the privacy page is open, so a direct call cannot skip the gate's screens.
    EXPECT_FALSE(h.shell()._start_game(true));

    log_in_on_phone(h);
    RiverGameStartMenu* title = h.shell().title_menu;
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->is_visible());
    EXPECT_TRUE(title->logout_button->is_visible()) << "this edition requires the login";

    // A sign-out hides the same menu under the login screen; a new login brings it back, never a second one.
    h.gate().sign_out();
    EXPECT_FALSE(title->is_visible());
    EXPECT_TRUE(h.gate().get_login_panel()->is_visible_in_tree());
    EXPECT_FALSE(h.shell()._start_game(false));
    h.gate()._login();
    h.step();
    // Compares the pointer kept from before the sign-out: the menu was hidden and shown again, not
    // rebuilt.
    EXPECT_EQ(h.shell().title_menu, title);
    EXPECT_TRUE(title->is_visible());
    EXPECT_EQ(menus_under(h.shell()), 1);
}

struct SecondStartCase {
    const char* name;
    // What happened to the stand-in plug-in's consent file between the two starts.
    std::function<void(const fs::path&)> between;
    // Whether the second start must show the privacy page again; the checks on the stage, the
    // panel and the plug-in's consent all follow from it.
    bool asks_again;
};

TEST(GameShellGate, APhoneKeepsThePluginsConsentAcrossStarts) {
    // Damaged or lost consent must count as no consent, so only an intact file spares the player
    // the question.
    const fs::path consent_file = SimulatedTapAccessBridge::CONSENT_FILE_NAME;
    const SecondStartCase cases[] = {
            {"kept", [](const fs::path&) {}, false},
            {"damaged", [](const fs::path& file) { std::ofstream(file) << "\x01[privacy\nengine_consent = maybe\n"; },
             true},
            {"lost", [](const fs::path& file) { fs::remove(file); }, true},
    };
    for (const SecondStartCase& row : cases) {
        SCOPED_TRACE(row.name);
        ShellHarness first(phone_store());
        log_in_on_phone(first);
        ASSERT_TRUE(fs::is_regular_file(first.user_dir() / consent_file)) << "the consent is on disk";
        // Nothing half-written beside it.
        int files = 0;
        for (const auto& entry : fs::directory_iterator(first.user_dir())) files += entry.is_regular_file() ? 1 : 0;
        // A temporary file left behind by a write would make this three.
        EXPECT_EQ(files, 2) << "the plug-in's file and the gate's";

        // The second start gets its own folder holding a copy of the first one's files. The change
        // is made to the copy, before the second shell reads it.
        ShellHarness second(phone_store(), [&](const fs::path& folder) {
            fs::copy(first.user_dir(), folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            row.between(folder / consent_file);
        });
        second.step();
        // Compares two truth values, so one line covers both outcomes: the page must appear when
        // the row says so and must stay away otherwise.
        EXPECT_EQ(second.gate().get_stage() == AccessStage::Privacy, row.asks_again);
        EXPECT_EQ(second.gate().get_privacy_panel()->is_visible_in_tree(), row.asks_again);
        EXPECT_EQ(second.bridge()->has_engine_privacy_consent(), !row.asks_again);
        if (row.asks_again) continue;
        // Past the notice the remembered login restores itself: no screen of the gate is left to answer.
        second.wait(PAST_HEALTH_NOTICE);
        second.step();
        EXPECT_TRUE(second.gate().state.allowed);
        // No login is made in the second run, so access can only have come from this one restore.
        EXPECT_EQ(second.bridge()->calls().restore_session, 1);
        EXPECT_NE(second.shell().title_menu, nullptr);
    }
}

// ---- Hand-over ---------------------------------------------------------------------------------------

TEST(GameShellHandOver, ContinueStartsTheSavedRiverWithTheShellsGateAndNoMenu) {
    ShellHarness h(desktop(), [](const fs::path& folder) { write_save(folder, 777); });
    reach_desktop_title(h);
    // Emitting the signal stands in for a click and runs the shell's handler at once; no frame
    // passes before the checks below.
    h.shell().title_menu->continue_button->pressed.emit();

    RiverGame* game = h.game();
    ASSERT_NE(game, nullptr);
    // The shell drops its pointer immediately, while the node itself lives on until the end of the
    // frame.
    EXPECT_EQ(h.shell().title_menu, nullptr);
    // The river is handed the shell's own gate, already complete, instead of building one that
    // would ask everything again.
    EXPECT_EQ(game->access_gate, &h.gate());
    EXPECT_EQ(game->get_parent(), &h.shell());
    EXPECT_EQ(game->model.coins, 777);
    ASSERT_NE(game->start_menu, nullptr);
    EXPECT_FALSE(game->start_menu->is_visible());
    EXPECT_TRUE(game->gameplay_active);
    EXPECT_EQ(game->access_gate->get_stage(), AccessStage::Complete) << "no second privacy page or notice";

    h.step();
    EXPECT_EQ(menus_under(h.shell()), 0) << "the title is freed at the end of the frame";
    EXPECT_TRUE(game->gameplay_active);
}

TEST(GameShellHandOver, NewGameResetsAndOverwritesTheSaveAtTheEndOfTheSameFrame) {
    ShellHarness h(desktop(), [](const fs::path& folder) { write_save(folder, 777); });
    reach_desktop_title(h);
    RiverGameStartMenu* title = h.shell().title_menu;
    title->new_game_button->pressed.emit();
    // Starting anew would overwrite the save, so the first button must not start anything.
    EXPECT_EQ(h.game(), nullptr) << "the first press only asks";
    title->confirm_new_game_button->pressed.emit();

    RiverGame* game = h.game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->model.coins, 777) << "start-up loads the old save first";
    // The reset is deferred: until this flush the river holds the 777 it loaded, afterwards both
    // the model and the file hold the defaults.
    h.flush_frame();
    // Compared with a fresh model instead of a fixed number, so a change to the starting coins
    // does not break the test.
    EXPECT_EQ(game->model.coins, RiverGameModel{}.coins);
    EXPECT_EQ(saved_coins(h.user_dir()), RiverGameModel{}.coins);
    EXPECT_TRUE(game->gameplay_active);
}

TEST(GameShellHandOver, FishGuideOpensOverPausedPlayAndClosingItLeavesTheScenesMenu) {
    ShellHarness h;
    reach_desktop_title(h);
    h.shell().title_menu->fish_guide_button->pressed.emit();
    RiverGame* game = h.game();
    ASSERT_NE(game, nullptr);
    // The guide's own panel is the HUD's; a stand-in control takes its place before the deferred opening runs.
    if (!game->fish_guide_panel) {
        game->fish_guide_panel = game->hud_canvas->make_child<engine::Control>("FishGuidePanel");
        game->fish_guide_panel->hide();
    }
    h.flush_frame();
    EXPECT_TRUE(game->fish_guide_panel->is_visible());
    EXPECT_FALSE(game->start_menu->is_visible());
    EXPECT_FALSE(game->gameplay_active);

    game->_on_close_fish_guide_panel_pressed();
    EXPECT_FALSE(game->fish_guide_panel->is_visible());
    // Closing the guide does not drop the player into the river: play has been paused since the
    // start, and the menu offers the way on.
    EXPECT_TRUE(game->start_menu->is_visible());
    EXPECT_FALSE(game->gameplay_active);
    // The wording tells the menu's two states apart: this one is the start menu's, while a menu
    // opened during play says 返回河流.
    EXPECT_EQ(game->start_menu->continue_button->get_text(), "继续游戏");
    EXPECT_TRUE(game->start_menu->continue_button->is_disabled()) << "still no save file";
}

TEST(GameShellHandOver, TwoPressesInOneFrameStartOneRiverAndTheTitleHidesAtOnce) {
    ShellHarness h(desktop(), [](const fs::path& folder) { write_save(folder, 777); });
    reach_desktop_title(h);
    RiverGameStartMenu* title = h.shell().title_menu;
    title->continue_button->pressed.emit();
    EXPECT_FALSE(title->is_visible()) << "hidden before its deferred free";
    // The title's node still exists within this frame, so its other buttons can still fire; each
    // of these presses must find the start already taken.
    title->confirm_new_game_button->pressed.emit();
    title->fish_guide_button->pressed.emit();
    EXPECT_FALSE(h.shell()._start_game(true));

    EXPECT_EQ(games_under(h.shell()), 1);
    h.step();
    EXPECT_EQ(games_under(h.shell()), 1);
    // The save holds 777. Had the confirmed new game been carried out after the first press, the
    // deferred reset would have replaced it with the default by now.
    EXPECT_EQ(h.game()->model.coins, 777) << "the refused new game reset nothing";
    EXPECT_TRUE(h.game()->gameplay_active);
}

// ---- Settings ------------------------------------------------------------------------------------------

TEST(GameShellSettings, TitleSettingsAreAppliedStoredAndKeptByTheRiver) {
    ShellHarness h;
    reach_desktop_title(h);
    // The signal is emitted with a finished record, which tests what the shell does with new
    // settings without working the page's controls. 20 percent is about -14 dB.
    h.shell().title_menu->settings_changed.emit(SettingsRecord{20, "fullscreen", "compact"});
    EXPECT_NEAR(h.master_volume_db(), 20.0 * std::log10(0.2), 1e-3);
    EXPECT_EQ(h.app().get_window_mode_control().get_window_mode(), engine::WindowMode::Fullscreen);
    // The expected text comes from the store's own formatter, so the test follows the file format
    // instead of repeating it.
    EXPECT_EQ(file_text(h.user_dir() / "settings.json"),
              RiverUISettingsStore::to_file_text(SettingsRecord{20, "fullscreen", "compact"}));
    EXPECT_TRUE(h.shell().settings_save_error.empty());

    ASSERT_TRUE(h.shell()._start_game(false));
    // The river must start from what the title has just applied, both the whole record and the
    // scale its HUD uses.
    EXPECT_EQ(h.game()->ui_settings, (SettingsRecord{20, "fullscreen", "compact"}));
    EXPECT_EQ(h.game()->ui_scale_mode, "compact");
}

TEST(GameShellSettings, AFailedTitleSaveKeepsTheSettingsForTheRunAndTheRiverSaysSo) {
    ShellHarness h(desktop(), [](const fs::path& folder) { write_save(folder, 5); });
    reach_desktop_title(h);
    // A folder where the file should be: no write can replace it, whoever runs the test.
    fs::create_directory(h.user_dir() / "settings.json");
    h.shell().title_menu->settings_changed.emit(SettingsRecord{0, "windowed", "large"});
    // Volume 0 is checked through the mute flag, since its decibel value would be minus infinity.
    EXPECT_TRUE(h.master_muted()) << "applied although not stored";
    EXPECT_FALSE(h.shell().settings_save_error.empty());

    h.shell().title_menu->continue_button->pressed.emit();
    RiverGame* game = h.game();
    ASSERT_NE(game, nullptr);
    // The river cannot read these from disk, where a folder blocks the path, so they must come
    // from the shell's memory.
    EXPECT_EQ(game->ui_settings, (SettingsRecord{0, "windowed", "large"})) << "not the defaults of the unreadable file";
    EXPECT_TRUE(h.master_muted());
    h.step();
    EXPECT_TRUE(game->activity_note_label->is_visible());
    // The river was not there when the save failed; the shell keeps the error, and the note is
    // built from it once play begins.
    EXPECT_EQ(game->activity_note_label->get_text(),
              RiverGame::settings_save_failed_note(h.shell().settings_save_error));
}

TEST(GameShellSettings, ThePauseMenusSettingsScaleTheHudAndAFailedSaveShowsOnReturn) {
    ShellHarness h(desktop(), [](const fs::path& folder) { write_save(folder, 5); });
    reach_desktop_title(h);
    h.shell().title_menu->continue_button->pressed.emit();
    RiverGame* game = h.game();
    ASSERT_NE(game, nullptr);
    game->_open_game_menu();

    // Here the river's own menu sends the change, so it must reach the HUD and the sound as well
    // as the file; 60 percent is about -4.4 dB.
    game->start_menu->settings_changed.emit(SettingsRecord{60, "windowed", "large"});
    EXPECT_EQ(game->ui_scale_mode, "large");
    EXPECT_NEAR(h.master_volume_db(), 20.0 * std::log10(0.6), 1e-3);
    // Read back through a new store, so the values come from the file and not from memory.
    EXPECT_EQ(RiverUISettingsStore(h.user_dir(), {}).load_settings(), (SettingsRecord{60, "windowed", "large"}));
    EXPECT_EQ(game->start_menu->continue_button->get_text(), "返回河流") << "still the pause menu";

    // The file saved above has to go first: a folder cannot be created where a regular file
    // already is.
    fs::remove(h.user_dir() / "settings.json");
    fs::create_directory(h.user_dir() / "settings.json");
    game->start_menu->settings_changed.emit(SettingsRecord{40, "windowed", "compact"});
    EXPECT_EQ(game->ui_scale_mode, "compact") << "applied although not stored";
    // Under the menu the note would run out unseen; it waits for the river.
    h.wait(5.0);
    game->_resume_game_from_menu();
    h.step();
    EXPECT_TRUE(game->activity_note_label->is_visible());
    // rfind with position 0 tests for a prefix. Only the fixed opening is compared, because the
    // rest depends on the error reported.
    EXPECT_EQ(game->activity_note_label->get_text().rfind("设置未能保存：", 0), 0u);
}

// ---- The river's menu, gate and sounds -------------------------------------------------------------------

TEST(RiverPauseMenu, OpensOverPausedPlaySavingFirstAndResumes) {
    ShellHarness h(desktop(), [](const fs::path& folder) { write_save(folder, 5); });
    reach_desktop_title(h);
    h.shell().title_menu->continue_button->pressed.emit();
    RiverGame& game = *h.game();
    h.step();
    game.model.coins = 4321;
    // Writing a field tells nobody; the signal announces the change, so that the river knows there
    // is something to save.
    game.model.changed.emit();

    game._open_game_menu();
    // Checked before any frame runs, so the save must happen inside the call that opens the menu.
    EXPECT_EQ(saved_coins(h.user_dir()), 4321) << "saved as the menu opens";
    EXPECT_TRUE(game.start_menu->is_visible());
    EXPECT_EQ(game.start_menu->get_page(), RiverGameStartMenu::Page::Main);
    EXPECT_EQ(game.start_menu->continue_button->get_text(), "返回河流");
    EXPECT_FALSE(game.start_menu->continue_button->is_disabled());
    EXPECT_FALSE(game.gameplay_active);
    EXPECT_TRUE(game.menu_opened_from_game);
    // The label is brought up to date as a frame runs, so both the hiding here and the return
    // further down need a step before they are checked.
    h.step();
    EXPECT_FALSE(game.weather_status_label->is_visible()) << "the menu covers the river";

    game.start_menu->continue_button->pressed.emit();
    EXPECT_FALSE(game.start_menu->is_visible());
    EXPECT_TRUE(game.gameplay_active);
    // Must be cleared on resuming, or a menu shown later for another reason would still count as
    // the pause menu.
    EXPECT_FALSE(game.menu_opened_from_game);
    h.step();
    EXPECT_TRUE(game.weather_status_label->is_visible());
}

TEST(RiverGate, WithdrawnAccessPausesPlaySavesAndBringsTheGateBackOverTheRiver) {
    ShellHarness h(phone_store());
    log_in_on_phone(h);
    // The phone build starts with no save, so the river is entered as a new game: one press to
    // ask, one to confirm.
    h.shell().title_menu->new_game_button->pressed.emit();
    h.shell().title_menu->confirm_new_game_button->pressed.emit();
    RiverGame& game = *h.game();
    h.step();
    game.model.coins = 99;
    game.model.changed.emit();

    // The day's play time is used up.
    h.bridge()->push_event("1050");
    h.step();
    EXPECT_FALSE(h.gate().state.allowed);
    // The coins were changed but not saved by the test, so this amount can only have been written
    // as access was withdrawn.
    EXPECT_EQ(saved_coins(h.user_dir()), 99);
    EXPECT_FALSE(game.gameplay_active);
    EXPECT_TRUE(game.start_menu->is_visible());
    // Not the pause menu's wording, since the gate and not the player brought this menu up.
    EXPECT_EQ(game.start_menu->continue_button->get_text(), "继续游戏");
    EXPECT_TRUE(h.gate().get_root_control()->is_visible_in_tree());
    EXPECT_EQ(h.shell().title_menu, nullptr) << "the shell's title never returns";

    // The menu beneath the gate can still be told to resume, so the resume itself has to check for
    // access.
    game._resume_game_from_menu();
    EXPECT_FALSE(game.gameplay_active) << "no way past the gate";

    h.gate()._login();
    h.step();
    EXPECT_TRUE(h.gate().state.allowed);
    // The new login restores access only; play stays paused until the player presses continue.
    game.start_menu->continue_button->pressed.emit();
    EXPECT_TRUE(game.gameplay_active);
}

TEST(RiverSounds, EffectsPlayOnlyWhileTheRiverIsInView) {
    ShellHarness h;
    reach_desktop_title(h);
    h.shell()._start_game(false);
    RiverGame& game = *h.game();
    h.step();

    game._open_game_menu();
    // Asked for directly, so the refusal must lie in the call itself and not in whoever makes it.
    game._play_sfx("reward");
    EXPECT_EQ(h.starts_of("reward.wav"), 0) << "not under the menu";

    game._resume_game_from_menu();
    game._play_sfx("reward");
    // Exactly one start: the sound refused under the menu was dropped, not held back and played on
    // the return.
    EXPECT_EQ(h.starts_of("reward.wav"), 1);
}

} // namespace
} // namespace shell_test
