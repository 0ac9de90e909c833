// Pictures of the way in, as the shell shows it at 1280 x 720, for people to look at: each gate screen of a
// phone store build and the desktop's health notice, the title menu and its settings page, the pause menu
// over the running river, the title over a save that does not load and a quit that a full disk stopped.
// They land in the build tree's test-output folder; only coarse facts are checked.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "game/hud/save_failure_note.h"
#include "game/model/river_game_model.h"
#include "game/model/river_save_store.h"
#include "game/shell/river_game_start_menu.h"
#include "tests/shell/game_shell_harness.h"
#include "tests/support/full_disk.h"
#include "tests/support/test_output.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;

void write_save(const fs::path& folder) {
    RiverGameModel model;
    model.coins = 1280;
    RiverSaveStore store(folder);
    ASSERT_TRUE(store.save_model(model));
}

void shoot(ShellHarness& h, const std::string& name) {
    h.flush_frame();
    const fs::path out = test_output_path(("shell_" + name + ".png"));
    EXPECT_TRUE(h.app().render_png(out.string())) << name;
}

TEST(GameShellScreenshots, PhoneStoreGateScreensThenTheTitle) {
    ShellHarness h(phone_store(), write_save);
    h.step();
    shoot(h, "gate_privacy");
    h.gate()._accept_privacy();
    h.step();
    shoot(h, "gate_health");
    h.wait(PAST_HEALTH_NOTICE);
    shoot(h, "gate_login");
    h.gate()._login();
    shoot(h, "gate_login_busy");
    h.step();
    ASSERT_NE(h.shell().title_menu, nullptr);
    shoot(h, "title_with_login");
    h.gate().request_sign_out();
    EXPECT_TRUE(h.gate().get_logout_dialog()->is_visible());
    shoot(h, "gate_sign_out");
}

TEST(GameShellScreenshots, DesktopHealthTitleSettingsAndPauseMenu) {
    ShellHarness h(desktop(), write_save);
    h.step();
    shoot(h, "desktop_health");
    h.wait(PAST_HEALTH_NOTICE);
    RiverGameStartMenu* title = h.shell().title_menu;
    ASSERT_NE(title, nullptr);
    h.wait(0.5);
    shoot(h, "title");
    title->settings_button->pressed.emit();
    shoot(h, "settings");
    title->settings_back_button->pressed.emit();

    title->continue_button->pressed.emit();
    ASSERT_NE(h.game(), nullptr);
    h.wait(1.0);
    shoot(h, "river");
    h.game()->_open_game_menu();
    h.wait(0.5);
    shoot(h, "pause_menu");
}

// A save cut off mid-write, last written at 2026-12-31 14:22:33 UTC.
void write_cut_save(const fs::path& folder) {
    const fs::path save = folder / "savegame.json";
    std::ofstream(save) << "{\n\t\"model\": {\n\t\t\"coins\": 1280,\n\t\t\"ecolo";
    fs::last_write_time(save,
                        std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1798726953}}));
}

TEST(GameShellScreenshots, DamagedSaveOnTheTitleThenAQuitAFullDiskStopped) {
    ShellHarness h(desktop(), write_cut_save);
    h.wait(PAST_HEALTH_NOTICE);
    RiverGameStartMenu* title = h.shell().title_menu;
    ASSERT_NE(title, nullptr);
    h.wait(0.5);
    EXPECT_TRUE(title->unreadable_save_panel->is_visible_in_tree());
    shoot(h, "title_damaged_save");

    title->new_game_button->pressed.emit();
    title->confirm_new_game_button->pressed.emit();
    ASSERT_NE(h.game(), nullptr);
    h.wait(1.0);
    EXPECT_TRUE(fs::exists(h.user_dir() / "savegame.damaged-20261231-142233.json"));
    RiverGame* game = h.game();
    game->save_store->set_file_writer(write_to_full_disk);
    game->model.coins += 50;
    game->model.changed.emit();
    game->_open_game_menu();
    h.wait(0.5);
    game->start_menu->quit_button->pressed.emit();
    h.wait(0.5);
    ASSERT_NE(game->save_failure_note, nullptr);
    EXPECT_TRUE(game->save_failure_note->get_panel()->is_visible_in_tree());
    shoot(h, "pause_menu_quit_full_disk");
}

} // namespace
} // namespace shell_test
