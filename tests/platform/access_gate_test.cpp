/*
 * Drives an AccessGate through the rig, with bridge events, button presses and stepped time in
 * place of a player and a plug-in. The longest path runs Privacy, Health, Login, Complete; a
 * desktop without login goes from Health straight to Complete, and a refusal during play leads
 * back to Login. Checks read the gate's stage, state and widgets, the simulated bridge's call
 * counts, the announced values and the preferences on disk. Rigs given the same folder share one
 * preferences file, so a second rig starts from what the first stored, and loops that need a fresh
 * start remove it first.
 */
#include "game/platform/access_gate.h"

#include "engine/core/files.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/rich_text_label.h"
#include "game/shell/game_audio.h"
#include "tests/platform/access_gate_test_rig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using gate_test::Bridge;
using gate_test::GateRig;
using gate_test::TemporaryFolder;

// The stream is a temporary, so the file is flushed and closed before the call returns and a rig
// made next reads the full text. Binary mode writes bytes such as zero or 0xff as given.
void write_preferences(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Takes the version from the gate's own constant, so the text stays a valid consent when that
// constant changes.
std::string valid_consent() {
    return "[privacy]\naccepted = true\nversion = \"" + std::string(AccessGate::CONSENT_VERSION) + "\"\n";
}

class AccessGateTest : public testing::Test {
protected:
    TemporaryFolder folder;
};

// -- Editions --------------------------------------------------------------------------------------

struct EditionCase {
    const char* name;
    gate_test::System system;
    // Handed to the gate as its own switch and not derived from the system. When it is true, login
    // is required even with login_free_test set.
    bool pc_platform;
    bool required;
};

// The four values are positional, so flags(true, true, false, true) means android and taptap_apk
// with login_free_test, and no tapplay.
engine::FeatureFlags flags(bool android, bool apk, bool tapplay, bool login_free) {
    engine::FeatureFlags result;
    result.android = android;
    result.taptap_apk = apk;
    result.tapplay = tapplay;
    result.login_free_test = login_free;
    return result;
}

// The rows show an order of precedence. pc_platform requires a login whatever the flags say;
// without it, tapplay or login_free_test lifts the requirement that android or taptap_apk brings.
// The store APK row leaves android false to show that taptap_apk is enough without that flag.
const EditionCase EDITION_CASES[] = {
        {"phone store build", {"Android", "android", flags(true, false, false, false)}, false, true},
        {"store APK", {"Android", "android", flags(false, true, false, false)}, false, true},
        {"cloud play needs no login", {"Android", "android", flags(true, true, true, false)}, false, false},
        {"login-free test build", {"Android", "android", flags(true, true, false, true)}, false, false},
        {"plain desktop", {"Linux", "x11", flags(false, false, false, false)}, false, false},
        {"PC store edition", {"Windows", "windows", flags(false, false, false, false)}, true, true},
        {"PC store edition even when login-free", {"Windows", "windows", flags(false, false, false, true)}, true, true},
};

TEST_F(AccessGateTest, TheEditionDecidesWhetherLoginIsRequired) {
    for (const EditionCase& row : EDITION_CASES) {
        SCOPED_TRACE(row.name);
        GateRig rig(folder.path, row.system, Bridge::Simulated, false, row.pc_platform);
        EXPECT_EQ(rig.gate->is_required(), row.required);
        EXPECT_EQ(rig.gate->get_layer(), AccessGate::LAYER);
    }
}

TEST_F(AccessGateTest, ThePcEditionKeepsItsOwnPreferencesFile) {
    // Both rigs use one folder, so the file name alone keeps one edition's consent and remembered
    // login apart from the other's.
    GateRig pc(folder.path, {"Windows", "windows", {}}, Bridge::None, false, true);
    EXPECT_EQ(pc.preferences_path().filename(), "startup_preferences_pc.cfg");
    GateRig phone(folder.path, gate_test::phone(), Bridge::None);
    EXPECT_EQ(phone.preferences_path().filename(), "startup_preferences.cfg");
}

TEST_F(AccessGateTest, ARunWithoutADisplayPlaysAtOnce) {
    // The flags are those of a phone build that needs a login, so it is the headless display that
    // opens the gate here. As nothing is announced, a listener on access_changed hears nothing in
    // such a run; state.allowed and the result of poll() carry the answer.
    GateRig rig(folder.path, {"Linux", "headless", gate_test::phone_store_flags()});
    EXPECT_TRUE(rig.gate->state.allowed);
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Complete);
    EXPECT_EQ(rig.gate->get_root_control(), nullptr) << "no screen is built";
    EXPECT_TRUE(rig.announced.empty());
    EXPECT_EQ(rig.bridge->calls().has_engine_privacy_consent, 0);
    EXPECT_TRUE(rig.bridge->calls().privacy_accepted.empty());
    EXPECT_TRUE(rig.frame());
}

TEST_F(AccessGateTest, TheDebugPreviewComesFromTheBuildAlone) {
    // A gate made by the game keeps the build's value: only code under test hands another one in.
    EXPECT_EQ(AccessGate().debug_preview, AccessGate::DEBUG_PREVIEW_BUILD);
}

TEST_F(AccessGateTest, ADebugPreviewOnTheDesktopBehavesLikeAPhone) {
    GateRig rig(folder.path, gate_test::desktop(), Bridge::None);
    // A second gate in the same kind of tree with the switch set before entry.
    engine::SceneTree tree;
    // Wired by hand because GateRig adds its gate to the tree inside its constructor, which leaves
    // no moment to set debug_preview before entry.
    engine::AppServices services;
    services.os = engine::OsInfo(engine::OsInfo::Values{"Linux", "x11"});
    services.user_dir = folder.path;
    tree.set_services(services);
    auto gate = std::make_unique<AccessGate>();
    gate->debug_preview = true;
    // The tree takes ownership and add_child returns a plain pointer, which is good for as long as
    // the local tree lives.
    AccessGate* preview = tree.get_root()->add_child(std::move(gate));
    EXPECT_TRUE(preview->is_required());
    EXPECT_EQ(preview->get_stage(), AccessStage::Privacy);
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Health);
}

// -- Privacy and health ----------------------------------------------------------------------------

TEST_F(AccessGateTest, FirstPhoneStartAsksThroughThePluginThenShowsTheHealthNoticeThenTheLogin) {
    GateRig rig(folder.path, gate_test::phone());
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Privacy);
    EXPECT_TRUE(rig.gate->is_native_privacy());
    EXPECT_EQ(rig.bridge->calls().show_privacy, 1);
    // The list holds each value the gate passed to the bridge, in order: false at entry, then true
    // once the player's acceptance has been read.
    EXPECT_EQ(rig.bridge->calls().privacy_accepted, std::vector<bool>{false});
    EXPECT_FALSE(rig.gate->get_privacy_panel()->is_visible()) << "the plug-in's own screen is up";
    EXPECT_FALSE(rig.frame()) << "poll reads nothing before the login stage";

    // The tree step inside frame() takes this answer, as poll() leaves the queue alone until the
    // login stage.
    rig.bridge->push_event("privacy_accepted");
    rig.frame();
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Health);
    EXPECT_EQ(rig.bridge->calls().privacy_accepted, (std::vector<bool>{false, true}));
    const StartupPreferencesRecord stored = StartupPreferencesRecord::load(rig.preferences_path());
    EXPECT_TRUE(stored.privacy_accepted);
    EXPECT_EQ(stored.privacy_version, AccessGate::CONSENT_VERSION);
    EXPECT_TRUE(rig.gate->get_health_panel()->is_visible_in_tree());

    // The two waits bracket the end of the notice: it still shows after 2.9 seconds and is gone
    // after 3.1. wait() cuts the time into frames of at most 0.25 seconds, so 2.9 becomes eleven
    // full frames and one of 0.15.
    rig.wait(2.9);
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Health);
    rig.wait(0.2);
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Login);
    EXPECT_TRUE(rig.gate->get_login_panel()->is_visible_in_tree());
    EXPECT_FALSE(rig.gate->get_status()->is_visible());
    EXPECT_FALSE(rig.gate->get_login_button()->is_disabled());
    EXPECT_TRUE(rig.gate->get_login_button()->has_focus());
    EXPECT_TRUE(rig.announced.empty()) << "nothing is announced before the login button is pressed";
}

TEST_F(AccessGateTest, APluginScreenThatFailsLeavesTheChoiceToOurPanel) {
    GateRig rig(folder.path, gate_test::phone());
    rig.bridge->push_event("500"); // dropped: only the two privacy answers count here
    rig.bridge->push_event("privacy_error");
    // Each frame takes one event in the privacy stage. The first drops the 500 and leaves the
    // plug-in's screen in charge; the second reads privacy_error and brings up the gate's own
    // panel, still at the same stage.
    rig.frame();
    EXPECT_TRUE(rig.gate->is_native_privacy());
    rig.frame();
    EXPECT_FALSE(rig.gate->is_native_privacy());
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Privacy);
    EXPECT_TRUE(rig.gate->get_privacy_panel()->is_visible_in_tree());
    rig.gate->get_accept_button()->emit_pressed();
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Health);
}

struct ConsentCase {
    const char* name;
    // The word valid is a marker that the loop replaces with valid_consent(); other text is
    // written to the file as it stands.
    const char* file; // nullptr: no file
    Bridge bridge;
    // What the simulated bridge reports as its own consent. It has no effect with Bridge::None,
    // where the file alone decides.
    bool plugin_consent;
    AccessStage stage;
};

// Without a plug-in a file counts when it has both accepted = true and the current version, and
// each refused file here misses one of the two. With a plug-in its answer decides in both
// directions, whatever the file says.
const ConsentCase CONSENT_CASES[] = {
        {"no file, no plug-in", nullptr, Bridge::None, false, AccessStage::Privacy},
        {"a valid stored consent", "valid", Bridge::None, false, AccessStage::Health},
        {"a consent to an older text", "[privacy]\naccepted = true\nversion = \"2025-01-01-privacy-1\"\n", Bridge::None,
         false, AccessStage::Privacy},
        {"a consent without a version", "[privacy]\naccepted = true\n", Bridge::None, false, AccessStage::Privacy},
        {"a refusal with the right version", "[privacy]\naccepted = false\nversion = \"2026-09-14-privacy-2\"\n",
         Bridge::None, false, AccessStage::Privacy},
        {"the plug-in's consent wins over no file", nullptr, Bridge::Simulated, true, AccessStage::Health},
        {"the plug-in's refusal wins over a valid file", "valid", Bridge::Simulated, false, AccessStage::Privacy},
};

TEST_F(AccessGateTest, AStoredConsentCountsOnlyForTheCurrentText) {
    for (const ConsentCase& row : CONSENT_CASES) {
        SCOPED_TRACE(row.name);
        const fs::path path = folder.path / AccessGate::PREFERENCES_FILE_NAME;
        // The rows share one folder. Without this, the row with no file and a consenting plug-in
        // would find the text written for the refusal row before it.
        fs::remove(path);
        if (row.file != nullptr) {
            write_preferences(path, std::string(row.file) == "valid" ? valid_consent() : std::string(row.file));
        }
        GateRig rig(folder.path, gate_test::phone(), row.bridge, row.plugin_consent);
        EXPECT_EQ(rig.gate->get_stage(), row.stage);
    }
}

TEST_F(AccessGateTest, ADesktopWithoutLoginSkipsPrivacyAndPlaysAfterTheNotice) {
    GateRig rig(folder.path, gate_test::desktop());
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Health);
    // The size is compared first, so element 0 is read only when it exists.
    EXPECT_TRUE(rig.bridge->calls().privacy_accepted.size() == 1 && !rig.bridge->calls().privacy_accepted[0])
            << "the plug-in is told only what it said itself";
    // This passes the end of the notice. No login follows, so the gate completes by itself and
    // announces true once, without the false that opens a login request.
    rig.wait(3.1);
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Complete);
    EXPECT_TRUE(rig.gate->state.allowed);
    EXPECT_EQ(rig.announced, std::vector<bool>{true});
    EXPECT_FALSE(rig.gate->get_root_control()->is_visible());
    EXPECT_EQ(rig.bridge->calls().poll_event, 0) << "a run without login never reads the bridge";
}

TEST_F(AccessGateTest, ConsentThatCannotBeStoredKeepsThePlayerOnThePrivacyPage) {
    // A folder where the file should be: no save can replace it.
    const fs::path path = folder.path / AccessGate::PREFERENCES_FILE_NAME;
    fs::create_directory(path);
    GateRig rig(folder.path, gate_test::phone(), Bridge::None);
    ASSERT_EQ(rig.gate->get_stage(), AccessStage::Privacy);
    rig.gate->get_accept_button()->emit_pressed();
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Privacy);
    // A failed save changes neither stage nor panel, which leaves the accept button usable as a
    // retry: the second press below succeeds once the folder is out of the way.
    EXPECT_EQ(rig.gate->get_privacy_error()->get_text(), AccessGate::CONSENT_SAVE_FAILED_TEXT);
    EXPECT_TRUE(rig.gate->get_privacy_panel()->is_visible_in_tree());

    // fs::remove also deletes an empty directory, so the path is free for the file again.
    fs::remove(path);
    rig.gate->get_accept_button()->emit_pressed();
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Health);
}

TEST_F(AccessGateTest, RefusingQuitsWithoutStoringAnything) {
    GateRig rig(folder.path, gate_test::phone(), Bridge::None);
    rig.gate->get_reject_button()->emit_pressed();
    EXPECT_TRUE(rig.tree.is_quitting());
    // With no file and no plug-in the next start asks again, as the first row of CONSENT_CASES
    // shows.
    EXPECT_FALSE(engine::exists(rig.preferences_path()));
}

TEST_F(AccessGateTest, ADamagedPreferencesFileKeepsWhatStillReads) {
    const fs::path path = folder.path / AccessGate::PREFERENCES_FILE_NAME;
    // Garbage ahead of the first section and a line without a value must not cost the player the
    // consent between them. The header [login lacks its closing bracket, and the remember line
    // below it does not turn the remembered login on.
    write_preferences(path, "\x01\x02 garbage ]]]\n" + valid_consent() + "remember\n[login\nremember = yes\n");
    GateRig rig(folder.path, gate_test::phone(), Bridge::None);
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Health);
    EXPECT_FALSE(rig.gate->get_preferences().login_remember);

    // The explicit length is needed because the text begins with a zero byte: read as a C string
    // it would be empty, and the case would test an empty file.
    write_preferences(path, std::string("\0\xff\xfe[privacy\naccepted = maybe\n", 27));
    GateRig damaged(folder.path, gate_test::phone(), Bridge::None);
    EXPECT_EQ(damaged.gate->get_stage(), AccessStage::Privacy);
    // Comparing with a default record covers every field that takes part in the comparison, so no
    // half-read value from the damaged file can slip through.
    EXPECT_EQ(damaged.gate->get_preferences(), StartupPreferencesRecord{});
}

// -- Login -----------------------------------------------------------------------------------------

class PhoneLogin : public AccessGateTest {
protected:
    // A phone whose player consented on an earlier start.
    GateRig consented_phone() { return GateRig(folder.path, gate_test::phone(), Bridge::Simulated, true); }
};

TEST_F(PhoneLogin, ThePressStartsOneRequestOnly) {
    // The rig returned by consented_phone() is built directly in this variable. That matters
    // because its constructor gives the tree a pointer to its clock and captures this in a signal
    // handler, and both would point at the wrong object after a copy or move.
    GateRig rig = consented_phone();
    rig.reach_login();
    rig.gate->get_login_button()->emit_pressed();
    rig.gate->get_login_button()->emit_pressed();
    // The third try skips the button and calls _login() itself, so the guard against a second
    // request has to sit in the gate and not just in the hidden button.
    rig.gate->_login();
    EXPECT_EQ(rig.bridge->calls().login, 1);
    EXPECT_TRUE(rig.gate->state.busy);
    EXPECT_EQ(rig.gate->state.message, "正在登录中…");
    // A request announces false as soon as it starts. The two ignored tries add nothing, so the
    // list has one entry.
    EXPECT_EQ(rig.announced, std::vector<bool>{false});
    EXPECT_FALSE(rig.gate->get_login_button()->is_visible());
}

struct ResultCase {
    const char* event;
    // Decides more than state.allowed: a pass also means stage Complete, a hidden root control and
    // a disabled login button, and a failure means the opposite of each.
    bool allowed;
    // An empty message means that the status label has to be hidden.
    const char* message;
    bool remember; // with nothing remembered before
};

// Events arrive as text, so the table mixes known codes with input that must not pass. One row
// spells 500 in full-width digits, and 4294967796 is 2^32 + 500, which would become the pass code
// if it were cut to 32 bits. Such rows end in the general failure message.
const ResultCase RESULT_CASES[] = {
        {"500", true, "验证通过，可以开始游戏。", true},
        {"1000", false, "已退出账号，请重新登录。", false},
        {"1001", false, "已退出账号，请重新登录。", false},
        {"1030", false, "当前时段不可游玩，请退出游戏或切换账号。", false},
        {"1050", false, "今日可玩时长已用完，请退出游戏或切换账号。", false},
        {"1100", false, "当前账号不符合游戏年龄要求。", false},
        {"9002", false, "实名认证已取消，完成认证后才能进入游戏。", false},
        {"-2", false, "登录已取消，可以重新尝试。", false},
        {"-3", false, "连接超时，请检查网络后重试。", false},
        {"-4", false, "游戏服务尚未配置完成，请联系开发者。", false},
        {"-5", false, "", false},
        {"1200", false, "验证失败，请检查网络后重试。", false},
        {"42", false, "验证失败，请检查网络后重试。", false},
        {"privacy_accepted", false, "验证失败，请检查网络后重试。", false},
        {"５００", false, "验证失败，请检查网络后重试。", false},
        {"500;drop", false, "验证失败，请检查网络后重试。", false},
        {"4294967796", false, "验证失败，请检查网络后重试。", false},
};

TEST_F(PhoneLogin, EveryResultCodeFromTheBridge) {
    for (const ResultCase& row : RESULT_CASES) {
        SCOPED_TRACE(row.event);
        // The 500 row leaves a remembered login in the shared folder. If it stayed, the following
        // row would begin with a restored session, and its remember column would no longer start
        // from nothing.
        fs::remove(folder.path / AccessGate::PREFERENCES_FILE_NAME);
        GateRig rig = consented_phone();
        rig.reach_login();
        rig.log_in_with(row.event);
        EXPECT_EQ(rig.gate->state.allowed, row.allowed);
        EXPECT_FALSE(rig.gate->state.busy);
        EXPECT_EQ(rig.gate->get_stage(), row.allowed ? AccessStage::Complete : AccessStage::Login);
        EXPECT_EQ(rig.gate->state.message, row.message);
        EXPECT_EQ(rig.gate->get_status()->is_visible(), std::string(row.message) != "");
        EXPECT_EQ(rig.gate->get_root_control()->is_visible(), !row.allowed);
        EXPECT_EQ(rig.gate->get_login_button()->is_disabled(), row.allowed);
        // Each row gives two announcements: false when the request starts, then the value of the
        // answer, even if that is false again.
        EXPECT_EQ(rig.announced, (std::vector<bool>{false, row.allowed}));
        // Loaded from disk and not taken from the gate, so it proves what the next start will
        // find.
        EXPECT_EQ(StartupPreferencesRecord::load(rig.preferences_path()).login_remember, row.remember);
    }
}

TEST_F(PhoneLogin, ARememberedLoginRestoresItselfAfterTheNotice) {
    {
        // The first rig is destroyed at the end of this block, so the second can learn of the
        // login only from the preferences file, as after a restart.
        GateRig first = consented_phone();
        first.reach_login();
        first.log_in_with("500");
        ASSERT_TRUE(first.gate->get_preferences().login_remember);
    }
    GateRig second = consented_phone();
    second.reach_login();
    // No button was pressed: when the notice ends, the gate starts the request itself through
    // restore_session, and login stays at zero calls.
    EXPECT_EQ(second.bridge->calls().restore_session, 1);
    EXPECT_EQ(second.bridge->calls().login, 0);
    EXPECT_TRUE(second.gate->state.busy);
    EXPECT_EQ(second.gate->state.message, "正在登录中…");

    // A timeout leaves the login remembered and the button ready for another try.
    second.bridge->push_event("-3");
    second.frame();
    EXPECT_FALSE(second.gate->state.allowed);
    EXPECT_FALSE(second.gate->get_login_button()->is_disabled());
    EXPECT_EQ(second.gate->get_status()->get_text(), "连接超时，请检查网络后重试。");
    EXPECT_TRUE(StartupPreferencesRecord::load(second.preferences_path()).login_remember);

    // A silent refusal forgets it.
    second.log_in_with("-5");
    EXPECT_FALSE(second.gate->get_status()->is_visible());
    EXPECT_FALSE(second.gate->get_login_button()->is_disabled());
    EXPECT_FALSE(StartupPreferencesRecord::load(second.preferences_path()).login_remember);
}

TEST_F(PhoneLogin, ARefusalDuringPlayBringsTheGateBack) {
    GateRig rig = consented_phone();
    rig.reach_login();
    rig.log_in_with("500");
    ASSERT_FALSE(rig.gate->get_root_control()->is_visible());
    // No request is running here. The gate also acts on codes that arrive after Complete, so the
    // shell has to keep polling during play for a refusal to take effect.
    rig.bridge->push_event("1050");
    EXPECT_FALSE(rig.frame());
    EXPECT_TRUE(rig.gate->get_root_control()->is_visible());
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Login);
    EXPECT_EQ(rig.gate->get_status()->get_text(), "今日可玩时长已用完，请退出游戏或切换账号。");
    EXPECT_EQ(rig.announced.back(), false);
}

TEST_F(PhoneLogin, APollTakesAtMostThirtyTwoCodes) {
    GateRig rig = consented_phone();
    rig.reach_login();
    // Even values of i push -2 and odd ones 500. The first poll takes 0 to 31 and leaves eight;
    // the second takes those, and the last code, at i = 39, is a 500, so play ends up allowed. No
    // request was started, so the number of announcements equals the number of codes read.
    for (int i = 0; i < 40; ++i) rig.bridge->push_event(i % 2 ? "500" : "-2");
    rig.gate->poll();
    EXPECT_EQ(rig.announced.size(), 32u);
    EXPECT_EQ(rig.bridge->pending_event_count(), 8);
    rig.gate->poll();
    EXPECT_EQ(rig.announced.size(), 40u);
    EXPECT_TRUE(rig.gate->state.allowed);
}

TEST_F(PhoneLogin, PollingReadsNothingBeforeTheLoginStage) {
    GateRig rig = consented_phone();
    ASSERT_EQ(rig.gate->get_stage(), AccessStage::Health);
    rig.bridge->push_event("500");
    // The event has to stay queued and unread: a 500 taken now would let the player past the
    // health notice.
    EXPECT_FALSE(rig.gate->poll());
    EXPECT_EQ(rig.bridge->calls().poll_event, 0);
    EXPECT_EQ(rig.bridge->pending_event_count(), 1);
}

TEST_F(PhoneLogin, WithoutABridgeTheLoginSaysTheGameIsNotSetUp) {
    // Without a bridge the consent can come only from the file, and it must exist before the rig
    // is made, because the gate settles its first stage on entry. Otherwise reach_login() would
    // stay on the privacy page.
    write_preferences(folder.path / AccessGate::PREFERENCES_FILE_NAME, valid_consent());
    GateRig rig(folder.path, gate_test::phone(), Bridge::None);
    rig.reach_login();
    rig.gate->get_login_button()->emit_pressed();
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Login);
    EXPECT_FALSE(rig.gate->state.allowed);
    EXPECT_EQ(rig.gate->get_status()->get_text(), "游戏服务尚未配置完成，请联系开发者。");
    // No request could start, so even the false that normally opens one is missing.
    EXPECT_TRUE(rig.announced.empty());
}

TEST_F(PhoneLogin, SigningOutForgetsTheLoginAndReturnsToTheLoginScreen) {
    GateRig rig = consented_phone();
    rig.reach_login();
    rig.log_in_with("500");
    rig.gate->request_sign_out();
    engine::ConfirmationDialog* dialog = rig.gate->get_logout_dialog();
    ASSERT_TRUE(dialog->is_visible_in_tree());
    EXPECT_EQ(dialog->get_text(), "切换账号不会切换本机游戏进度。\n退出后将返回登录界面，是否继续？");
    dialog->get_ok_button()->emit_pressed();
    // No frame runs after the press, so everything checked from here on happens inside
    // emit_pressed(), without waiting for an event from the bridge.
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_EQ(rig.gate->get_stage(), AccessStage::Login);
    EXPECT_FALSE(rig.gate->state.allowed);
    EXPECT_EQ(rig.gate->get_status()->get_text(), "已退出账号，请重新登录。");
    EXPECT_EQ(rig.bridge->calls().logout, 1);
    EXPECT_EQ(rig.announced.back(), false);
    EXPECT_FALSE(StartupPreferencesRecord::load(rig.preferences_path()).login_remember);
    EXPECT_TRUE(rig.gate->get_root_control()->is_visible());
}

TEST_F(PhoneLogin, ASignOutThatCannotBeSavedRemovesThePreferencesAndSaysSo) {
    struct Case {
        const char* name;
        bool removable;
        // Expected as a second line below the usual sign-out message.
        const char* note;
    };
    // The cases follow the gate's fallbacks. If the forgotten login cannot be saved, the
    // preferences are deleted, which forgets it as well; if that fails too, the player is warned
    // that the next start may log in by itself.
    const Case cases[] = {
            {"the file can be removed", true, "无法保存退出记录，已删除本机的启动记录。"},
            {"not even that", false, "无法清除自动登录记录，下次启动可能会自动登录。"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets a folder of its own, because the second leaves something at the
        // preferences path that a plain remove cannot clear.
        TemporaryFolder own;
        GateRig rig(own.path, gate_test::phone(), Bridge::Simulated, true);
        rig.reach_login();
        rig.log_in_with("500");
        ASSERT_TRUE(StartupPreferencesRecord::load(rig.preferences_path()).login_remember);
        // A folder where the file was: no save can replace it, and only an empty one can be removed.
        fs::remove(rig.preferences_path());
        fs::create_directory(rig.preferences_path());
        if (!row.removable) write_preferences(rig.preferences_path() / "held", "x");

        rig.gate->sign_out();
        EXPECT_EQ(rig.gate->get_status()->get_text(), "已退出账号，请重新登录。\n" + std::string(row.note));
        EXPECT_EQ(fs::exists(rig.preferences_path()), !row.removable);
        // The login is forgotten in memory in both cases, even when the disk could not be changed.
        EXPECT_FALSE(rig.gate->get_preferences().login_remember);
        EXPECT_EQ(rig.gate->get_stage(), AccessStage::Login);
    }

    // With the file gone the next start reads every key at its default: nothing logs in by itself.
    TemporaryFolder own;
    {
        GateRig rig(own.path, gate_test::phone(), Bridge::Simulated, true);
        rig.reach_login();
        rig.log_in_with("500");
        fs::remove(rig.preferences_path());
        fs::create_directory(rig.preferences_path());
        rig.gate->sign_out();
    }
    // The plug-in's consent carries this start past the privacy page, as the file that held the
    // stored one is gone.
    GateRig next(own.path, gate_test::phone(), Bridge::Simulated, true);
    next.reach_login();
    EXPECT_EQ(next.bridge->calls().restore_session, 0);
}

TEST_F(PhoneLogin, TheGateHoldsTheSoundWhileALoginRuns) {
    GateRig rig = consented_phone();
    auto* audio = rig.tree.get_root()->add_child(std::make_unique<GameAudio>());
    rig.reach_login();
    // The hold lasts from this call to the frame that reads the answer; music is barred in between
    // and allowed again after the 500.
    rig.gate->_login();
    EXPECT_TRUE(audio->is_external_ui());
    EXPECT_FALSE(audio->is_music_allowed());
    rig.bridge->push_event("500");
    rig.frame();
    EXPECT_FALSE(audio->is_external_ui());
    EXPECT_TRUE(audio->is_music_allowed());
}

} // namespace

namespace {

TEST_F(AccessGateTest, ThePrivacyTextScrollsUnderOneFinger) {
    GateRig rig(folder.path, gate_test::phone(), Bridge::None);
    rig.tree.step(0.0);
    auto* body = rig.gate->get_privacy_panel()->find_child("PrivacyBody")->as<engine::RichTextLabel>();
    // A fatal check, because the lines below dereference body.
    ASSERT_NE(body, nullptr);
    // The text needs more than 100 units of scroll range, or the first drag would stop at the end
    // and the check would measure that limit instead of the finger's path.
    ASSERT_GT(body->get_v_scroll_max(), 100.0);
    const engine::Vector2 at = body->get_global_rect().get_center();
    rig.tree.push_input(engine::InputEventScreenTouch{0, at, true, false});
    // Moving the finger up by 100 scrolls the text forward by 100. The last vector is the movement
    // since the previous event, the one before it the new position.
    rig.tree.push_input(engine::InputEventScreenDrag{0, at + engine::Vector2{0, -100}, {0, -100}});
    EXPECT_NEAR(body->get_v_scroll(), 100.0, 0.5);
    // A second finger moves nothing while the first holds the text.
    rig.tree.push_input(engine::InputEventScreenTouch{1, at, true, false});
    rig.tree.push_input(engine::InputEventScreenDrag{1, at + engine::Vector2{0, -60}, {0, -60}});
    EXPECT_NEAR(body->get_v_scroll(), 100.0, 0.5);
    // The first finger goes from 100 above its start to 70 above, a movement of +30, so the scroll
    // falls from 100 to 70. It still leads the text after the second finger's attempt.
    rig.tree.push_input(engine::InputEventScreenDrag{0, at + engine::Vector2{0, -70}, {0, 30}});
    EXPECT_NEAR(body->get_v_scroll(), 70.0, 0.5);
}

} // namespace
