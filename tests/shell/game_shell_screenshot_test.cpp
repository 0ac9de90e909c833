// Pictures of the way in, as the shell shows it at 1280 x 720, for people to look at: each gate screen of a
// phone store build and the desktop's health notice, the title menu and its settings page, and the pause menu
// over the running river. They land in the build tree's test-output folder; only coarse facts are checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "game/model/river_game_model.h"
#include "game/model/river_save_store.h"
#include "game/shell/river_game_start_menu.h"
#include "tests/shell/game_shell_harness.h"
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

} // namespace
} // namespace shell_test
