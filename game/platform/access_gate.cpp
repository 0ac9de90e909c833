/*
 * Leads the player from launch to play through three stages: consent to the privacy text, a timed
 * health notice, and a store login where the build requires one. ready() works out which rules
 * apply, builds the screens and enters the first stage; process() then moves the stages that wait
 * on the plug-in or on time, while login codes are taken off the bridge in poll(), which process()
 * does not call. The stage, the access state and the preferences record are shared by these steps,
 * so a method changes them first and then calls _refresh() to bring screens and audio into line.
 * Listeners follow the outcome through access_changed.
 */
#include "game/platform/access_gate.h"

#include "engine/scene/scene_tree.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/texture_rect.h"
#include "game/hud/river_ui_style.h"
#include "game/platform/bridges/access_bridge.h"
#include "game/platform/bridges/tap_access_bridge.h"
#include "game/platform/privacy_content.h"
#include "game/shell/game_audio.h"

#include <filesystem>
#include <system_error>
#include <variant>

#ifndef VELMORA_GATE_DEBUG_PREVIEW
// Off unless the build defines the macro. It has to be defined for this source, because the
// constant below takes its value here.
#define VELMORA_GATE_DEBUG_PREVIEW 0
#endif

const bool AccessGate::DEBUG_PREVIEW_BUILD = VELMORA_GATE_DEBUG_PREVIEW != 0;

namespace {

using engine::Color;

constexpr Color HEALTH_BACKGROUND = Color::from_rgba8(0x17, 0x17, 0x15);
constexpr Color HEALTH_TEXT = Color::from_rgba8(0xb8, 0xb8, 0xb2);
constexpr std::string_view HEALTH_TITLE = "健康游戏忠告";
constexpr std::string_view HEALTH_LINES = "抵制不良游戏，拒绝盗版游戏。\n注意自我保护，谨防受骗上当。\n"
                                          "适度游戏益脑，沉迷游戏伤身。\n合理安排时间，享受健康生活。";
constexpr std::string_view PRIVACY_PROMPT = "请阅读以上内容，选择是否同意。";
constexpr std::string_view LOGOUT_TEXT = "切换账号不会切换本机游戏进度。\n退出后将返回登录界面，是否继续？";
constexpr std::string_view PC_LOGOUT_TEXT =
        "游戏将保存进度并退出。请在 TapTap PC 客户端切换账号后重新启动。\n切换账号不会切换本机游戏进度。";

// The privacy text scrolls under one finger: the page follows the finger's vertical movement, and the
// drag is the page's, not the scroll bar's or the window's.
class PrivacyBody final : public engine::RichTextLabel {
public:
    PrivacyBody() { set_name("PrivacyBody"); }

protected:
    void gui_input(const engine::InputEvent& event) override {
        if (const auto* touch = std::get_if<engine::InputEventScreenTouch>(&event)) {
            // Only the first finger down is followed. With finger 0 held, a press of finger 1
            // finds finger_ at 0 and is ignored, and its release does not match either, so the
            // drag by finger 0 goes on undisturbed.
            if (touch->pressed && finger_ < 0) finger_ = touch->index;
            if (!touch->pressed && touch->index == finger_) finger_ = -1;
        } else if (const auto* drag = std::get_if<engine::InputEventScreenDrag>(&event)) {
            if (drag->index == finger_) {
                // The offset moves against the finger so that the text moves with it: a drag of
                // -30, upwards, raises the offset by 30 and brings later text into view. Returning
                // afterwards keeps the base class from handling the same drag a second time.
                set_v_scroll(get_v_scroll() - drag->relative.y);
                accept_event();
                return;
            }
        }
        // Presses, releases and drags of other fingers still reach the base class; this class only
        // takes note of them.
        RichTextLabel::gui_input(event);
    }

private:
    // Index of the finger that drags the page, or -1 while there is none.
    int finger_ = -1;
};

constexpr std::string_view SIGN_OUT_FILE_REMOVED_TEXT = "无法保存退出记录，已删除本机的启动记录。";
constexpr std::string_view SIGN_OUT_STILL_REMEMBERED_TEXT = "无法清除自动登录记录，下次启动可能会自动登录。";

// What became of the login record on disk. sign_out() adds a line to its message for the last two
// outcomes and none for Saved.
enum class SignOutRecord { Saved, FileRemoved, StillRemembered };

// Unlike the other saves, a failed one here matters: the old file would still say "remember" and the next
// start would log the signed-out account in by itself. Without the file every key reads as its default,
// so removing it forgets the login (and the stored consent with it).
SignOutRecord forget_login_on_disk(const StartupPreferencesRecord& preferences, const std::filesystem::path& path) {
    // With an empty path there is no file that could remember the login, so this counts as saved.
    if (path.empty() || preferences.save(path)) return SignOutRecord::Saved;
    std::error_code error;
    // The error_code overload reports a failure instead of throwing. A file that did not exist
    // leaves the code clear, so that case too comes back as FileRemoved: nothing is left to log
    // the player in.
    std::filesystem::remove(path, error);
    return error ? SignOutRecord::StillRemembered : SignOutRecord::FileRemoved;
}

engine::Label* add_label(engine::Node* parent, std::string_view text, int size, Color color) {
    auto* label = parent->make_child<engine::Label>(std::string(text));
    label->add_theme_font_size_override(size);
    label->add_theme_color_override(engine::ThemeColor::FontColor, color);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    return label;
}

} // namespace

AccessGate::AccessGate() : CanvasLayer("AccessGate") {}

AccessGate::~AccessGate() = default;

// -- Entry -----------------------------------------------------------------------------------------

void AccessGate::ready() {
    set_layer(LAYER);
    const engine::AppServices& services = get_tree()->get_services();
    const engine::FeatureFlags& features = services.os.features();
    login_free_test_ = features.login_free_test;
    // The PC edition always logs in through the store, whoever made the gate: a gameplay scene started
    // without the shell must not let the player in without a store session.
    if (features.taptap_pc) pc_platform = true;
    const bool phone_store_build = (features.android || features.taptap_apk) && !features.tapplay;
    // The PC edition needs a login even in a login-free test; elsewhere that flag lifts the
    // requirement for phone stores and the debug preview alike. An Android build with tapplay set
    // is not a phone store build here, so it asks for a login only under debug_preview.
    required_ = pc_platform || (!login_free_test_ && (phone_store_build || debug_preview));

    // A run without a display (tools, smoke runs) plays at once: nothing is read, shown or announced.
    if (!pc_platform && !debug_preview && services.os.is_headless()) {
        // Returning here leaves the screens and the dialog unbuilt, which is why _refresh(),
        // request_sign_out() and close_for_exit() test their pointers before using them.
        state.allowed = true;
        stage_ = AccessStage::Complete;
        return;
    }

    // Null for any other kind of bridge and for none, and then the gate's own privacy panel does
    // the asking. The bridge must be set before this runs for the plug-in to be noticed.
    android_bridge_ = dynamic_cast<TapAccessBridge*>(bridge.get());
    // A path set beforehand wins. Otherwise the file name depends on pc_platform, so this has to
    // come after the feature check above that may raise it.
    if (preferences_path.empty() && !services.user_dir.empty()) {
        preferences_path = services.user_dir / (pc_platform ? PC_PREFERENCES_FILE_NAME : PREFERENCES_FILE_NAME);
    }
    preferences_ = StartupPreferencesRecord::load(preferences_path);
    // Consent belongs to one version of the text: a record with privacy_accepted set but another
    // privacy_version counts as none. Changing CONSENT_VERSION therefore brings the question back,
    // unless one of the rules below decides otherwise.
    accepted_ = preferences_.privacy_accepted && preferences_.privacy_version == CONSENT_VERSION;
    if (android_bridge_ != nullptr) {
        // The plug-in's own record of consent wins, in either direction.
        accepted_ = android_bridge_->has_engine_privacy_consent();
        android_bridge_->set_privacy_accepted(accepted_);
    }
    // Desktops never ask; the plug-in is not told of it, since it was never asked either.
    if (services.os.is_desktop() && !debug_preview) accepted_ = true;

    // Has to come before the first stage is shown, since _refresh() leaves the screens alone while
    // root_ is null.
    _build_screens();
    if (accepted_) {
        _show_health();
        return;
    }
    _refresh();
    if (android_bridge_ != nullptr) {
        // The refresh above ran before this flag was raised, so the panel is hidden by hand. From
        // now on _refresh() keeps it hidden and process() polls the plug-in for the answer.
        native_privacy_ = true;
        privacy_panel_->hide();
        android_bridge_->show_privacy();
    }
}

// -- Screens ---------------------------------------------------------------------------------------

void AccessGate::_build_screens() {
    root_ = make_child<engine::Control>("Root");
    root_->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // The gate swallows every click while it stands, so nothing beneath it reacts.
    root_->set_mouse_filter(engine::MouseFilter::Stop);

    auto* backdrop = root_->make_child<engine::TextureRect>();
    backdrop->set_name("Backdrop");
    backdrop->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    backdrop->set_expand_mode(engine::ExpandMode::IgnoreSize);
    backdrop->set_stretch_mode(engine::StretchMode::KeepAspectCovered);
    backdrop->set_texture(get_tree()->get_texture_cache().get(BACKDROP_PATH, engine::TextureFilter::Nearest));

    _build_privacy_panel();
    _build_health_panel();
    _build_login_panel();
    _build_logout_dialog();
}

void AccessGate::_build_privacy_panel() {
    auto* center = root_->make_child<engine::CenterContainer>();
    center->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    center->set_mouse_filter(engine::MouseFilter::Ignore);
    privacy_panel_ = center->make_child<engine::PanelContainer>();
    privacy_panel_->set_name("PrivacyPanel");
    privacy_panel_->set_custom_minimum_size({820, 600});
    privacy_panel_->add_theme_stylebox_override(engine::ThemeStyle::Panel, RiverUIStyle::menu_panel_style());

    auto* column = privacy_panel_->make_child<engine::VBoxContainer>();
    column->set_separation(12);
    add_label(column, "隐私协议", 30, RiverUIStyle::TEXT_DARK);

    auto* body = column->add_child(std::make_unique<PrivacyBody>());
    body->set_text(PrivacyContent::TEXT);
    body->set_selection_enabled(true);
    body->set_custom_minimum_size({780, 420});
    body->set_v_size_flags(engine::SIZE_EXPAND_FILL);
    body->add_theme_font_size_override(20);
    body->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    body->add_theme_constant_override(engine::ThemeConstant::LineSpacing, 8);
    privacy_body_ = body;

    // One label serves as prompt and as error line: _accept_privacy() replaces the prompt when the
    // consent cannot be stored.
    privacy_error_ = add_label(column, PRIVACY_PROMPT, 18, RiverUIStyle::TEXT_MUTED);
    privacy_error_->set_name("PrivacyError");

    auto* buttons = column->make_child<engine::HBoxContainer>();
    buttons->set_separation(20);
    auto make_choice = [&](std::string_view text, void (AccessGate::*action)()) {
        auto* button = buttons->make_child<engine::Button>(std::string(text));
        button->set_h_size_flags(engine::SIZE_EXPAND_FILL);
        button->set_custom_minimum_size({0, 52});
        RiverUIStyle::apply_button(*button);
        // The handler outlives this function, so it copies the member pointer instead of referring
        // to the builder's locals.
        button->pressed.connect(lifetime(), [this, action] { (this->*action)(); });
        return button;
    };
    reject_button_ = make_choice("拒绝", &AccessGate::_reject_privacy);
    accept_button_ = make_choice("同意", &AccessGate::_accept_privacy);
}

void AccessGate::_build_health_panel() {
    auto* panel = root_->make_child<engine::ColorRect>(HEALTH_BACKGROUND);
    panel->set_name("HealthPanel");
    panel->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // The notice's ground is opaque and fills the window: the backdrop and the title beneath need no drawing
    // (nor decoding) while it shows.
    panel->set_covers_opaquely(true);
    health_panel_ = panel;
    auto* center = panel->make_child<engine::CenterContainer>();
    center->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    auto* column = center->make_child<engine::VBoxContainer>();
    column->set_separation(28);
    add_label(column, HEALTH_TITLE, 32, HEALTH_TEXT);
    add_label(column, HEALTH_LINES, 26, HEALTH_TEXT);
}

void AccessGate::_build_login_panel() {
    auto* column = root_->make_child<engine::VBoxContainer>();
    column->set_name("LoginPanel");
    column->set_separation(16);
    // 640 wide and centred, from 180 px below the top to 54 px above the bottom.
    column->set_anchor(engine::Side::Left, 0.5);
    column->set_anchor(engine::Side::Right, 0.5);
    column->set_anchor(engine::Side::Top, 0.0);
    column->set_anchor(engine::Side::Bottom, 1.0);
    // Offsets count from the anchors: in a 1280 by 720 window the column spans 320 to 960 across
    // and 180 to 666 down.
    column->set_offset(engine::Side::Left, -320);
    column->set_offset(engine::Side::Right, 320);
    column->set_offset(engine::Side::Top, 180);
    column->set_offset(engine::Side::Bottom, -54);
    login_panel_ = column;

    login_button_ = column->make_child<engine::Button>();
    login_button_->set_name("LoginButton");
    login_button_->set_flat(true);
    login_button_->set_icon(get_tree()->get_texture_cache().get(LOGIN_PICTURE_PATH, engine::TextureFilter::Linear));
    login_button_->set_expand_icon(true);
    login_button_->add_theme_constant_override(engine::ThemeConstant::IconMaxWidth, 648);
    login_button_->set_custom_minimum_size({324, 60});
    login_button_->set_h_size_flags(engine::SIZE_SHRINK_CENTER);
    login_button_->set_tooltip_text("TapTap 登录");
    login_button_->pressed.connect(lifetime(), [this] { _login(); });

    // Starts empty; _refresh() fills it from state.message and hides it while there is nothing to
    // say.
    status_ = add_label(column, "", 22, engine::colors::WHITE);
    status_->set_name("Status");
    status_->set_autowrap(true);
    status_->add_theme_color_override(engine::ThemeColor::FontShadowColor, engine::colors::BLACK);
    status_->add_theme_constant_override(engine::ThemeConstant::ShadowOffsetX, 1);
    status_->add_theme_constant_override(engine::ThemeConstant::ShadowOffsetY, 2);
}

void AccessGate::_build_logout_dialog() {
    // Beside the screens rather than inside them: the confirmation opens during play, when they are hidden.
    logout_dialog_ = make_child<engine::ConfirmationDialog>("LogoutDialog");
    logout_dialog_->set_title("退出账号");
    // Chosen once, when the dialog is built, so pc_platform must be settled by then.
    logout_dialog_->set_text(pc_platform ? PC_LOGOUT_TEXT : LOGOUT_TEXT);
    logout_dialog_->set_ok_button_text("退出账号");
    logout_dialog_->set_cancel_button_text("取消");
    // Dressed like the game's own pages rather than a system box.
    logout_dialog_->add_theme_stylebox_override(engine::ThemeStyle::Panel, RiverUIStyle::menu_panel_style());
    logout_dialog_->get_title_label()->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    logout_dialog_->get_title_label()->add_theme_font_size_override(24);
    logout_dialog_->get_label()->add_theme_color_override(engine::ThemeColor::FontColor, RiverUIStyle::TEXT_DARK);
    logout_dialog_->get_label()->add_theme_font_size_override(18);
    for (engine::Button* button : {logout_dialog_->get_ok_button(), logout_dialog_->get_cancel_button()}) {
        RiverUIStyle::apply_button(*button);
        button->set_custom_minimum_size({140, 44});
    }
    // Only confirming signs out; cancelling has no handler here and leaves the session as it is.
    logout_dialog_->confirmed.connect(lifetime(), [this] { sign_out(); });
    logout_dialog_->hide();
}

// Carries the stage, the access state and the flags over to audio and widgets without changing any
// of them, so it may be called again after every change.
void AccessGate::_refresh() {
    if (auto* audio = get_tree()->get_app_node_as<GameAudio>(GameAudio::NODE_NAME)) {
        audio->set_music_allowed(state.allowed && stage_ == AccessStage::Complete);
        audio->set_external_ui(state.busy);
    }
    // The audio above is set even when no screens were built, as in a run without a display.
    if (root_ == nullptr) return;
    root_->set_visible(!state.allowed);
    privacy_panel_->set_visible(stage_ == AccessStage::Privacy && !native_privacy_);
    health_panel_->set_visible(stage_ == AccessStage::Health);
    login_panel_->set_visible(stage_ == AccessStage::Login);
    // Mirrors the guard in _login(), which additionally asks for consent.
    const bool can_log_in = stage_ == AccessStage::Login && !state.busy && !closed_for_exit_;
    login_button_->set_disabled(!can_log_in);
    login_button_->set_visible(!state.busy && !closed_for_exit_);
    status_->set_text(state.message);
    status_->set_visible(!state.message.empty());
    // When the button cannot be used, the root takes the focus, so it does not stay on a hidden or
    // disabled control. Once the gate is hidden neither branch applies and the focus is left to
    // the game.
    if (can_log_in) {
        login_button_->grab_focus();
    } else if (root_->is_visible()) {
        root_->grab_focus();
    }
}

// -- Stages ----------------------------------------------------------------------------------------

void AccessGate::process(double delta) {
    // Only the plug-in's privacy screen and the health notice need a step each frame. The login
    // stage moves through the button and poll().
    if (stage_ == AccessStage::Privacy && native_privacy_) {
        _poll_native_privacy();
    } else if (stage_ == AccessStage::Health) {
        // With 1.0 s left and frames of 0.4 s the value runs 0.6, 0.2, -0.2, and the third frame
        // ends the notice. A duration of zero ends it on the first frame.
        health_remaining_ -= static_cast<float>(delta);
        if (health_remaining_ <= 0.0f) _finish_health();
    }
}

void AccessGate::_poll_native_privacy() {
    if (android_bridge_ == nullptr) return;
    // Takes one event a frame. Any text but the two below, an empty one included, leaves the gate
    // waiting.
    const std::string event = android_bridge_->poll_event();
    if (event == TapAccessBridge::EVENT_PRIVACY_ACCEPTED) {
        // Lowered first, so that if saving the consent fails, the refresh shows the gate's own
        // panel and the player can retry there.
        native_privacy_ = false;
        _accept_privacy();
    } else if (event == TapAccessBridge::EVENT_PRIVACY_ERROR) {
        // The plug-in's screen failed: the player decides on ours instead.
        native_privacy_ = false;
        _refresh();
    }
}

void AccessGate::_accept_privacy() {
    if (stage_ != AccessStage::Privacy) return;
    // The change is made on a copy: if the save fails, preferences_ still says what it said
    // before, and a later save cannot write a consent that was never recorded.
    StartupPreferencesRecord consented = preferences_;
    consented.privacy_accepted = true;
    consented.privacy_version = std::string(CONSENT_VERSION);
    if (!consented.save(preferences_path)) {
        // Without the record the next start would ask again, so the player stays here and may retry.
        native_privacy_ = false;
        if (privacy_error_ != nullptr) privacy_error_->set_text(CONSENT_SAVE_FAILED_TEXT);
        _refresh();
        return;
    }
    preferences_ = consented;
    accepted_ = true;
    // The plug-in is told only once the consent is stored, so a failed save never reaches it.
    if (android_bridge_ != nullptr) android_bridge_->set_privacy_accepted(true);
    _show_health();
}

void AccessGate::_reject_privacy() {
    if (stage_ != AccessStage::Privacy) return;
    // Refusing ends the run at once: nothing is stored and no store service is started.
    get_tree()->quit(0);
}

// Consent found at start-up and consent given just now both lead here, so the notice is shown
// either way. process() counts it down and calls _finish_health().
void AccessGate::_show_health() {
    stage_ = AccessStage::Health;
    health_remaining_ = health_duration;
    _refresh();
}

void AccessGate::_finish_health() {
    if (stage_ != AccessStage::Health) return;
    if (!required_) {
        // Stage and permission are set before the signal goes out, so a listener that asks the
        // gate in return finds it open.
        stage_ = AccessStage::Complete;
        state.allowed = true;
        access_changed.emit(true);
        _refresh();
        return;
    }
    stage_ = AccessStage::Login;
    state.message.clear();
    _refresh();
    // Must follow the change of stage, because _login() refuses in any stage but Login. A
    // remembered login is restored without a click.
    if (preferences_.login_remember) _login(true);
}

void AccessGate::_login(bool restore) {
    // One attempt at a time: a second click while busy does nothing, nor does a call before
    // consent or after the gate has closed for exit.
    if (stage_ != AccessStage::Login || !accepted_ || state.busy || closed_for_exit_) return;
    if (!bridge) {
        // A missing bridge is reported as a code through the same receive() that poll() feeds, so
        // the state handles it like an answer from the store.
        state.receive(AccessState::CODE_NO_BRIDGE);
        _refresh();
        return;
    }
    // State, listeners and screen are brought up to date before the bridge is called. The outcome
    // is not read here; poll() picks it up later as a code.
    state.begin();
    state.message = std::string(AccessState::LOGGING_IN_TEXT);
    access_changed.emit(false);
    _refresh();
    if (restore) {
        bridge->restore_session();
    } else {
        bridge->login();
    }
}

// Handles the waiting codes and returns whether play is allowed now. Before the login stage and
// after close_for_exit() it returns false and leaves the codes unread; with no login required, or
// no bridge, it just reports the current permission.
bool AccessGate::poll() {
    if (closed_for_exit_) return false;
    if (stage_ != AccessStage::Login && stage_ != AccessStage::Complete) return false;
    if (!required_ || !bridge) return state.allowed;
    // Held by value: a listener may sign out or replace the bridge while the codes are handled.
    const std::shared_ptr<AccessBridge> source = bridge;
    // The limit keeps a bridge that goes on delivering codes from holding up the caller; the next
    // call carries on.
    for (int taken = 0; taken < MAX_CODES_PER_POLL; ++taken) {
        const std::string event = source->poll_event();
        if (event.empty()) break;
        const int code = AccessState::parse_code(event);
        state.receive(code);
        // The stage follows the permission after each code, in both directions: a code that
        // withdraws it during play turns Complete back into Login, and the refresh below puts the
        // login screen over the game.
        stage_ = state.allowed ? AccessStage::Complete : AccessStage::Login;
        // A code that neither passes nor forgets the login leaves the flag as it was, so the next
        // start still tries to restore a remembered session.
        if (code == AccessState::CODE_PASSED) preferences_.login_remember = true;
        if (AccessState::forgets_login(code)) preferences_.login_remember = false;
        _save_preferences_quietly();
        access_changed.emit(state.allowed);
        _refresh();
    }
    return state.allowed;
}

void AccessGate::_save_preferences_quietly() {
    // A failed save changes nothing for this run: the flag in memory still holds until the game ends.
    (void)preferences_.save(preferences_path);
}

// -- Signing out -----------------------------------------------------------------------------------

void AccessGate::request_sign_out() {
    // Only asks; signing out waits for the confirmation. Without screens there is no dialog and
    // the request does nothing.
    if (logout_dialog_ != nullptr) logout_dialog_->popup_centered({560, 180});
}

void AccessGate::sign_out() {
    // Cleared before the record is written, since the file must already say that the login is
    // forgotten.
    preferences_.login_remember = false;
    const SignOutRecord record = forget_login_on_disk(preferences_, preferences_path);
    // Comes before the lines about the disk record, which are appended to the state's message.
    state.receive(AccessState::CODE_SIGNED_OUT);
    if (record == SignOutRecord::FileRemoved) {
        state.message += '\n';
        state.message += SIGN_OUT_FILE_REMOVED_TEXT;
    } else if (record == SignOutRecord::StillRemembered) {
        state.message += '\n';
        state.message += SIGN_OUT_STILL_REMEMBERED_TEXT;
    }
    // Set by hand, because this sign-out does not pass through poll(). Disk record, state and
    // stage are all settled before the bridge is told to log out.
    stage_ = AccessStage::Login;
    if (bridge) bridge->logout();
    access_changed.emit(false);
    _refresh();
}

// -- The end of the run ----------------------------------------------------------------------------

void AccessGate::close_for_exit() {
    // A second call changes nothing and sends no second signal.
    if (closed_for_exit_) return;
    // From here on poll() returns false without reading codes and _login() refuses to start.
    closed_for_exit_ = true;
    // Withdrawing the permission stops the music being allowed and brings the gate's root back
    // over the game, where it swallows clicks during the exit. The stage is kept: closing from
    // Complete shows the backdrop with none of the three panels.
    state.allowed = false;
    state.busy = false;
    state.message.clear();
    // A confirmation left open would offer a sign-out that can no longer happen.
    if (logout_dialog_ != nullptr) logout_dialog_->hide();
    access_changed.emit(false);
    _refresh();
}
