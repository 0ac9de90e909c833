// Each edition as its build flags make it, through the shell and into the river: whether login is required,
// whether the PC store's session and notices exist, whether a run lets the player in at once (only the real
// display-less mode does, and never on the PC edition), and what the river then carries of the platform.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/os_info.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "game/platform/ad_consent_dialog.h"
#include "game/platform/bridges/simulated_tap_ad_bridge.h"
#include "game/platform/desktop_ad_simulator.h"
#include "game/platform/rewarded_ad_session.h"
#include "game/platform/stand_in_ad_plugin.h"
#include "game/platform/tap_tap_pc_notices.h"
#include "game/platform/tap_tap_pc_session.h"
#include "game/shell/river_game_start_menu.h"
#include "tests/shell/game_shell_harness.h"

namespace shell_test {
namespace {

// Takes the system by value, so the change touches only this copy. With phone_store() and tapplay
// set, the result is still an Android system with both of its store flags, plus tapplay.
ShellSystem with(ShellSystem system, const std::function<void(engine::FeatureFlags&)>& change) {
    change(system.features);
    return system;
}

void through_health(ShellHarness& h) { h.wait(PAST_HEALTH_NOTICE); }
// For the row whose title is already there after construction, so no frame needs to pass.
void nothing(ShellHarness&) {}
// Privacy is accepted first, then the health notice runs out, and only then comes the login. The
// two frames at the end leave room for the login's answer, since callers expect the title straight
// afterwards.
void phone_login(ShellHarness& h) {
    h.step();
    h.gate()._accept_privacy();
    h.wait(PAST_HEALTH_NOTICE);
    h.gate()._login();
    h.step();
    h.step();
}
// The PC edition's stand-in store client lets every player in by itself.
void pc_login(ShellHarness& h) {
    // There is no privacy step on this path, unlike on the phone. The six frames after the login
    // let the store client's answer come through.
    h.wait(PAST_HEALTH_NOTICE);
    h.gate()._login();
    h.step_frames(6);
}

struct EditionCase {
    const char* name;
    ShellSystem system;
    // Checked twice: as the gate's own answer, and as whether the title shows its logout button.
    bool required;
    bool pc;
    // The state right after construction, before any frame has been stepped. It also says whether
    // the title already exists then.
    bool allowed_at_once;
    // A plain function pointer, so a row can use a lambda only if it captures nothing.
    void (*reach_title)(ShellHarness&);
    // Stands for the flow button, the bridge and the panel button in the river, which exist
    // together or not at all.
    bool ad_button;
};

// Rows come in contrasting pairs. The login-free flag lifts the login on the phone build but not
// on the PC store, and a missing display lets the plain desktop in at once but not the PC store.
// The developer's desktop row puts phone flags on Linux, so the flags and not the system name must
// decide the edition.
const EditionCase EDITION_CASES[] = {
        {"desktop", desktop(), false, false, false, through_health, false},
        {"desktop without a display", headless(), false, false, true, nothing, false},
        {"phone store build", phone_store(), true, false, false, phone_login, true},
        {"cloud play", with(phone_store(), [](engine::FeatureFlags& f) { f.tapplay = true; }), false, false, false,
         [](ShellHarness& h) {
             // Accepts privacy and waits, but never logs in: with this flag the gate does not
             // require it.
             h.step();
             h.gate()._accept_privacy();
             h.wait(PAST_HEALTH_NOTICE);
         },
         true},
        {"login-free test build", with(phone_store(), [](engine::FeatureFlags& f) { f.login_free_test = true; }), false,
         false, false,
         [](ShellHarness& h) {
             h.step();
             h.gate()._accept_privacy();
             h.wait(PAST_HEALTH_NOTICE);
         },
         true},
        {"phone store build on a developer's desktop", ShellSystem{"Linux", "x11", phone_store().features}, true, false,
         false, phone_login, true},
        {"PC store", pc_store(), true, true, false, pc_login, false},
        {"PC store even when login-free", with(pc_store(), [](engine::FeatureFlags& f) { f.login_free_test = true; }),
         true, true, false, pc_login, false},
        {"PC store without a display", ShellSystem{"Windows", "headless", pc_store().features}, true, true, false,
         pc_login, false},
};

TEST(GameShellEditions, EachEditionBuildsFromItsFlagsIntoTheRiver) {
    for (const EditionCase& row : EDITION_CASES) {
        SCOPED_TRACE(row.name);
        auto plugin = std::make_shared<SimulatedTapAdBridge>();
        // Each row gets the same kind of plug-in before the shell enters. A row without ad buttons
        // therefore lacks them because of its edition, not because no plug-in was there.
        ShellHarness h(row.system, {}, std::nullopt, [&](GameShell& shell) { shell.ad_plugin = plugin; });
        EXPECT_EQ(h.gate().is_required(), row.required);
        EXPECT_EQ(h.shell().pc_session != nullptr, row.pc);
        EXPECT_EQ(h.shell().pc_notices != nullptr, row.pc);
        EXPECT_EQ(h.gate().pc_platform, row.pc);
        // Has to come before reach_title, which lets the player in and would make this true for
        // each row.
        EXPECT_EQ(h.gate().state.allowed, row.allowed_at_once);
        EXPECT_EQ(h.shell().title_menu != nullptr, row.allowed_at_once);

        row.reach_title(h);
        ASSERT_NE(h.shell().title_menu, nullptr);
        EXPECT_EQ(h.shell().title_menu->logout_button->is_visible(), row.required);
        ASSERT_TRUE(h.shell()._start_game(false));
        // Runs what the start deferred, then one frame, so the river is in place before it is
        // inspected.
        h.flush_frame();
        h.step();
        RiverGame* game = h.game();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->access_gate, h.shell().access_gate) << "one gate for the run";
        EXPECT_EQ(game->rewarded_ad_button != nullptr, row.ad_button);
        EXPECT_EQ(game->rewarded_ad_bridge != nullptr, row.ad_button);
        EXPECT_EQ(game->panel_max_ad_button != nullptr, row.ad_button) << "with its flow button or not at all";
        const double ambient = game->ambient_time;
        h.step_frames(3);
        // Only growth is checked, not an amount, so the pace of the ambient clock can change
        // freely.
        EXPECT_GT(game->ambient_time, ambient) << "play runs";
    }
}

// Into the river of a phone edition, as a player starts it; null when the start was refused.
RiverGame* phone_river(ShellHarness& h) {
    // Callers must check for null before using the river. The harness goes on owning the scene, so
    // the pointer must not outlive it.
    phone_login(h);
    if (!h.shell()._start_game(false)) return nullptr;
    h.flush_frame();
    RiverGame* game = h.game();
    // The first character's arrival would hide the flow button while it runs.
    game->npc_arrival_queue.clear();
    // One frame with the queue empty, so the buttons show their settled state when the caller
    // looks.
    h.step();
    return game;
}

struct AdSoundCase {
    const char* name;
    // Sent to the plug-in one after another, in this order, as answers to the same request.
    std::vector<const char*> statuses;
    int reward_sounds;
};

TEST(GameShellEditions, APhoneAdHoldsTheSoundAndRingsTheRewardOnlyWhenItPaid) {
    // Only the row with a "reward" status earns the sound. "closed early" goes from loading to
    // closed and must stay at 0.
    const AdSoundCase cases[] = {
            {"watched to the end", {"loading", "showing", "reward", "closed"}, 1},
            {"closed early", {"loading", "closed"}, 0},
            {"no advert to show", {"unavailable"}, 0},
    };
    for (const AdSoundCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The test keeps its own share of the plug-in, so it can answer the request the river
        // sends through it.
        auto plugin = std::make_shared<SimulatedTapAdBridge>();
        ShellHarness h(phone_store(), {}, std::nullopt, [&](GameShell& shell) { shell.ad_plugin = plugin; });
        RiverGame* started = phone_river(h);
        ASSERT_NE(started, nullptr);
        RiverGame& game = *started;
        ASSERT_NE(game.rewarded_ad_button, nullptr);

        game.rewarded_ad_button->pressed.emit();
        // Checked between the tap and the consent, so the sound must be held before any advert has
        // been asked for.
        EXPECT_TRUE(h.audio()->is_external_ui()) << "held from the tap on";
        game.ad_consent_dialog->get_accept_button()->pressed.emit();
        // The answers must follow the consent, because they need a request to answer.
        for (const char* status : row.statuses) plugin->answer_last_request(status);
        h.step();
        EXPECT_FALSE(game.rewarded_ad_session.is_pending());
        // Holds for the "unavailable" row too: a request that ends without showing anything must
        // still release the sound.
        EXPECT_FALSE(h.audio()->is_external_ui()) << "given back as the request ends";
        EXPECT_EQ(h.starts_of("reward.wav"), row.reward_sounds);
        h.step_frames(3);
        EXPECT_EQ(h.starts_of("reward.wav"), row.reward_sounds) << "once, not on every later frame";
    }
}

struct OwnAdPlugInCase {
    const char* name;
    ShellSystem system;
    bool stand_in;
};

// No plug-in is handed in here, so whatever the shell holds is what it brought itself.
TEST(GameShellEditions, OnlyThePhoneEditionBringsItsOwnAdPlugIn) {
    const OwnAdPlugInCase cases[] = {
            {"desktop", desktop(), false},
            {"PC store", pc_store(), false},
            {"phone store build", phone_store(), true},
            {"phone store build on a developer's desktop", ShellSystem{"Linux", "x11", phone_store().features}, true},
    };
    for (const OwnAdPlugInCase& row : cases) {
        SCOPED_TRACE(row.name);
        ShellHarness h(row.system);
        EXPECT_EQ(dynamic_cast<StandInAdPlugin*>(h.shell().ad_plugin.get()) != nullptr, row.stand_in);
        EXPECT_EQ(h.shell().ad_plugin != nullptr, row.stand_in);
    }
}

struct StandInEndingCase {
    const char* name;
    // A pointer to a member function, so each row picks its ending and the test calls it on the
    // live ad screen.
    void (DesktopAdSimulator::*answer)();
    bool boosted;
    int reward_sounds;
    // The button's text once the ad is over. After a cancelled or failed ad it is the offer again.
    const char* button_after;
};

TEST(GameShellEditions, ThePhoneEditionsStandInAdPlaysEveryEnding) {
    const StandInEndingCase cases[] = {
            {"watched", &DesktopAdSimulator::simulate_watched, true, 1, "本流域鱼流翻倍"},
            {"cancelled", &DesktopAdSimulator::simulate_cancelled, false, 0, "观看广告 · 鱼流翻倍"},
            {"failed to load", &DesktopAdSimulator::simulate_failed, false, 0, "观看广告 · 鱼流翻倍"},
    };
    for (const StandInEndingCase& row : cases) {
        SCOPED_TRACE(row.name);
        ShellHarness h(phone_store());
        RiverGame* started = phone_river(h);
        ASSERT_NE(started, nullptr);
        RiverGame& game = *started;
        auto* plugin = dynamic_cast<StandInAdPlugin*>(game.rewarded_ad_bridge.get());
        ASSERT_NE(plugin, nullptr) << "the shell's own stand-in reached the river";
        ASSERT_NE(game.rewarded_ad_button, nullptr);
        EXPECT_TRUE(game.rewarded_ad_button->is_visible());
        EXPECT_NE(game.rewarded_ad_button->get_icon(), nullptr) << "with its video mark";

        game.rewarded_ad_button->pressed.emit();
        ASSERT_TRUE(game._ad_consent_dialog_visible());
        EXPECT_EQ(plugin->get_ad_screen().get_dialog(), nullptr) << "no ad before the player agreed";
        game.ad_consent_dialog->get_accept_button()->pressed.emit();
        // The dialog and the button text are checked after a full frame, not straight after the
        // consent.
        h.step();
        ASSERT_NE(plugin->get_ad_screen().get_dialog(), nullptr);
        EXPECT_TRUE(plugin->get_ad_screen().get_dialog()->is_visible());
        EXPECT_EQ(game.rewarded_ad_session.status, RewardedAdSession::STATUS_SHOWING);
        EXPECT_EQ(game.rewarded_ad_button->get_text(), "广告播放中…");
        // Taken while the ad is showing. Three frames later the value must be the same, and after
        // the ending it must have grown past it.
        const double frozen = game.ambient_time;
        h.step_frames(3);
        EXPECT_DOUBLE_EQ(game.ambient_time, frozen) << "play stands still while the ad runs";
        EXPECT_TRUE(h.audio()->is_external_ui());

        (plugin->get_ad_screen().*row.answer)();
        h.step();
        EXPECT_FALSE(game.rewarded_ad_session.is_pending());
        EXPECT_EQ(game.model.has_ad_flow_boost(), row.boosted);
        EXPECT_EQ(game.rewarded_ad_button->get_text(), row.button_after);
        // Disabled exactly when the boost was granted. For "watched" that means boosted, one
        // reward sound and a disabled button; after the other two endings the player can try
        // again.
        EXPECT_EQ(game.rewarded_ad_button->is_disabled(), row.boosted);
        EXPECT_EQ(h.starts_of("reward.wav"), row.reward_sounds);
        EXPECT_FALSE(h.audio()->is_external_ui());
        h.step_frames(2);
        EXPECT_GT(game.ambient_time, frozen) << "play runs again";
    }
}

TEST(GameShellEditions, ThePhoneEditionsStandInAdMaxesTheOpenPanel) {
    ShellHarness h(phone_store());
    RiverGame* started = phone_river(h);
    ASSERT_NE(started, nullptr);
    RiverGame& game = *started;
    // Taken before the panel is opened, as the baseline for showing that the upgrades cost
    // nothing.
    const std::int64_t coins = game.model.coins;
    game._on_facility_npc_button_pressed("hand_net");
    h.step();
    ASSERT_NE(game.panel_max_ad_button, nullptr);
    EXPECT_TRUE(game.panel_max_ad_button->is_visible());
    EXPECT_NE(game.panel_max_ad_button->get_icon(), nullptr) << "with its video mark";
    // Upgrades must be left at this point, or finding none after the ad would prove nothing.
    ASSERT_TRUE(game._panel_has_upgrades("hand_net"));

    // This button goes through the same consent dialog as the flow button.
    game.panel_max_ad_button->pressed.emit();
    game.ad_consent_dialog->get_accept_button()->pressed.emit();
    h.step();
    auto* plugin = dynamic_cast<StandInAdPlugin*>(game.rewarded_ad_bridge.get());
    ASSERT_NE(plugin, nullptr);
    plugin->get_ad_screen().simulate_watched();
    h.step();
    // One watched ad must buy all the upgrades left in this panel, not just the next one.
    EXPECT_FALSE(game._panel_has_upgrades("hand_net"));
    EXPECT_EQ(game.model.coins, coins) << "the ad paid, not the player";
    EXPECT_EQ(game.panel_max_ad_button->get_text(), "本面板已满级");
    EXPECT_TRUE(game.panel_max_ad_button->is_disabled());
}

TEST(GameShellEditions, OnlyTheRealDisplayLessModeLetsThePlayerInAtOnce) {
    // Whatever the environment says, a run asked for with a window is never taken for a display-less one.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        SCOPED_TRACE(variable);
        const char* old = std::getenv(variable);
        // Copied before setenv, which may invalidate the text getenv pointed to. Afterwards the
        // old pointer is only tested for null.
        const std::string kept = old ? old : "";
        ::setenv(variable, variable == std::string("SDL_VIDEODRIVER") ? "dummy" : "", 1);
        // EXPECT and not ASSERT: a failed check must not leave the test before the variable is put
        // back.
        EXPECT_FALSE(engine::OsInfo::detect(engine::DisplayMode::Windowed).is_headless());
        EXPECT_TRUE(engine::OsInfo::detect(engine::DisplayMode::Headless).is_headless());
        // A variable that was unset is removed again, not left empty, because programs can tell
        // the two apart and later tests share this process.
        if (old) {
            ::setenv(variable, kept.c_str(), 1);
        } else {
            ::unsetenv(variable);
        }
    }
    // The edition switches are the build's: a fresh detection carries exactly what this binary was built with.
    EXPECT_EQ(engine::OsInfo::detect(engine::DisplayMode::Windowed).features(), engine::FeatureFlags::from_build());
}

} // namespace
} // namespace shell_test
