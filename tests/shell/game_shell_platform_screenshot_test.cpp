// Pictures of the platform services as the shell shows them at 1280 x 720, for people to look at: the PC
// store gate's stages, a store toast and alert over the title, the exit dialog (also after a failed save),
// and a phone build's river with both ad buttons and their video mark, and the consent dialog in front of
// an advert. They land in the build tree's test-output folder; only coarse facts are checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/os_info.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/platform/ad_consent_dialog.h"
#include "game/platform/bridges/simulated_tap_ad_bridge.h"
#include "game/platform/bridges/simulated_velm_tap_pc.h"
#include "game/platform/stand_in_ad_plugin.h"
#include "game/platform/tap_tap_pc_notices.h"
#include "game/platform/tap_tap_pc_session.h"
#include "game/shell/river_game_start_menu.h"
#include "tests/shell/game_shell_harness.h"
#include "tests/support/test_output.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

void shoot(ShellHarness& h, const std::string& name) {
    h.flush_frame();
    const fs::path out = test_output_path("shell_" + name + ".png");
    EXPECT_TRUE(h.app().render_png(out.string())) << name;
}

json notice(int kind, const char* title, const char* description) {
    return {{"type", "actions"},
            {"actions", json::array({{{"action", kind}, {"title", title}, {"description", description}}})}};
}

TEST(GameShellPlatformScreenshots, PcStoreGateNoticesAndTheExitDialog) {
    auto sdk = std::make_shared<SimulatedVelmTapPC>();
    ShellHarness h(pc_store(), {}, std::nullopt, [&](GameShell& shell) { shell.pc_store_sdk = sdk; });
    h.step();
    shoot(h, "pc_health");
    h.wait(PAST_HEALTH_NOTICE);
    shoot(h, "pc_login");
    h.gate()._login();
    h.step();
    ASSERT_EQ(h.shell().pc_session->get_stage(), PcSessionStage::Authorization);
    shoot(h, "pc_login_waiting");
    sdk->push_event({{"type", "auth"}, {"status", 1}});
    h.step();
    sdk->push_event({{"type", "real_name"}, {"request_id", 1}, {"error", false}, {"status", 1}});
    h.step();
    sdk->push_event({{"type", "actions"}, {"actions", json::array()}});
    h.step();
    h.step();
    ASSERT_NE(h.shell().title_menu, nullptr);
    h.wait(0.5);
    shoot(h, "pc_title");

    sdk->push_event(notice(1, "健康游戏提示", "您今日已游戏 <b>45</b> 分钟，请注意休息。"));
    h.step();
    h.step();
    EXPECT_TRUE(h.shell().pc_notices->get_toast()->is_visible());
    shoot(h, "pc_toast");

    sdk->push_event(notice(2, "健康游戏提醒", "您已连续游戏较长时间，<br>请适当休息后再继续。"));
    h.step();
    h.step();
    EXPECT_TRUE(h.shell().pc_notices->is_blocking());
    shoot(h, "pc_alert");
    h.shell().pc_notices->get_dialog()->get_ok_button()->pressed.emit();
    h.step();

    ASSERT_TRUE(h.shell()._start_game(false));
    h.flush_frame();
    h.wait(0.5);
    fs::create_directory(h.user_dir() / "savegame.json");
    h.game()->save_dirty = true;
    sdk->push_event(notice(3, "", "当前时段无法游戏，游戏将保存并退出。"));
    h.step();
    h.step();
    ASSERT_TRUE(h.shell().pc_notices->is_exiting());
    shoot(h, "pc_exit_dialog");
    h.shell().pc_notices->get_dialog()->get_ok_button()->pressed.emit();
    h.step();
    EXPECT_NE(h.shell().pc_notices->get_dialog()->get_label()->get_text().find("保存失败"), std::string::npos);
    shoot(h, "pc_exit_dialog_save_failed");
}

TEST(GameShellPlatformScreenshots, PcStoreGateRetryAndAMissingStoreClient) {
    // A cancelled authorisation: the login screen again, with its line and the button for another try.
    {
        auto sdk = std::make_shared<SimulatedVelmTapPC>();
        ShellHarness h(pc_store(), {}, std::nullopt, [&](GameShell& shell) { shell.pc_store_sdk = sdk; });
        h.wait(PAST_HEALTH_NOTICE);
        h.gate()._login();
        h.step();
        sdk->push_event({{"type", "auth"}, {"status", 2}});
        h.step();
        h.step();
        EXPECT_EQ(h.shell().pc_session->get_stage(), PcSessionStage::Retry);
        EXPECT_TRUE(h.gate().get_login_button()->is_visible());
        EXPECT_FALSE(h.gate().get_login_button()->is_disabled());
        shoot(h, "pc_login_cancelled");
    }
    // Started outside the store client: the login ends the run at once instead of waiting for good.
    {
        ShellHarness h(pc_store(), {}, std::nullopt, [&](GameShell& shell) {
            shell.pc_store_sdk = std::make_shared<SimulatedVelmTapPC>();
            shell.pc_store_sdk_ready = false;
        });
        h.wait(PAST_HEALTH_NOTICE);
        h.gate()._login();
        h.step();
        h.step();
        ASSERT_TRUE(h.shell().pc_notices->is_exiting());
        EXPECT_EQ(h.shell().pc_notices->get_dialog()->get_label()->get_text(),
                  TapTapPCSession::STORE_CLIENT_MISSING_TEXT);
        shoot(h, "pc_store_client_missing");
    }
}

TEST(GameShellPlatformScreenshots, PhoneAdButtonsAndTheConsentDialog) {
    auto plugin = std::make_shared<SimulatedTapAdBridge>();
    ShellHarness h(phone_store(), {}, std::nullopt, [&](GameShell& shell) { shell.ad_plugin = plugin; });
    h.step();
    h.gate()._accept_privacy();
    h.wait(PAST_HEALTH_NOTICE);
    h.gate()._login();
    h.step();
    h.step();
    ASSERT_NE(h.shell().title_menu, nullptr);
    ASSERT_TRUE(h.shell()._start_game(false));
    RiverGame* game = h.game();
    // The first character's arrival would hide the flow button while it runs.
    game->npc_arrival_queue.clear();
    h.wait(1.0);
    ASSERT_NE(game->rewarded_ad_button, nullptr);
    EXPECT_TRUE(game->rewarded_ad_button->is_visible());
    shoot(h, "phone_flow_ad_button");

    game->_on_facility_npc_button_pressed("hand_net");
    h.wait(0.3);
    ASSERT_NE(game->panel_max_ad_button, nullptr);
    EXPECT_TRUE(game->panel_max_ad_button->is_visible());
    shoot(h, "phone_panel_max_ad_button");

    game->panel_max_ad_button->pressed.emit();
    h.step();
    ASSERT_TRUE(game->_ad_consent_dialog_visible());
    EXPECT_TRUE(h.audio()->is_external_ui()) << "sound is held from the tap on";
    shoot(h, "phone_ad_consent");
    game->ad_consent_dialog->get_cancel_button()->pressed.emit();
    h.step();
    EXPECT_FALSE(h.audio()->is_external_ui());
    EXPECT_FALSE(game->rewarded_ad_session.is_pending());
}

// The system and edition this binary runs as headless, exactly as `velmora --headless` would: in the phone
// edition's build the river shows its flow ad button, whose stand-in ad plays through; in any other none.
// Each edition's build runs it (make test-android, make test-pc).
TEST(GameShellPlatformScreenshots, ThisBuildsOwnEditionRunHeadless) {
    const engine::OsInfo detected = engine::OsInfo::detect(engine::DisplayMode::Headless);
    const ShellSystem this_build{detected.os_name(), detected.display_server(), detected.features()};
    const engine::FeatureFlags edition = engine::FeatureFlags::from_build();
    const bool phone_edition = edition.android;
    ShellHarness h(this_build);
    if (edition.taptap_pc) {
        // The PC store edition logs in even without a display; its stand-in store client lets the player in.
        EXPECT_EQ(h.shell().title_menu, nullptr);
        h.wait(PAST_HEALTH_NOTICE);
        h.gate()._login();
        h.step_frames(6);
    }
    ASSERT_NE(h.shell().title_menu, nullptr) << "any other display-less run is let in at once";
    ASSERT_TRUE(h.shell()._start_game(false));
    RiverGame* game = h.game();
    game->npc_arrival_queue.clear();
    h.wait(1.0);
    EXPECT_EQ(game->rewarded_ad_button != nullptr, phone_edition);
    EXPECT_EQ(game->panel_max_ad_button != nullptr, phone_edition);
    if (!phone_edition) {
        shoot(h, "edition_river_without_ads");
        return;
    }
    EXPECT_TRUE(game->rewarded_ad_button->is_visible());
    shoot(h, "edition_phone_flow_ad_button");

    game->rewarded_ad_button->pressed.emit();
    h.step();
    ASSERT_TRUE(game->_ad_consent_dialog_visible());
    shoot(h, "edition_phone_ad_consent");
    game->ad_consent_dialog->get_accept_button()->pressed.emit();
    h.step();
    auto* plugin = dynamic_cast<StandInAdPlugin*>(game->rewarded_ad_bridge.get());
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(plugin->get_ad_screen().get_dialog(), nullptr);
    shoot(h, "edition_phone_stand_in_ad");
    plugin->get_ad_screen().get_dialog()->get_ok_button()->pressed.emit();
    h.step();
    h.wait(0.5);
    EXPECT_TRUE(game->model.has_ad_flow_boost());
    shoot(h, "edition_phone_flow_boosted");
}

} // namespace
} // namespace shell_test
