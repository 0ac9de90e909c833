#pragma once

// The start-up gate: a layer over the whole window that stands between the player and the game. In turn
// it asks for consent to the privacy policy, shows the health notice for three seconds and, where the
// edition requires it, has the player log in through the store, whose answers arrive later as result
// codes. It announces every change of permission through `access_changed`, holds the sound while a
// login is under way, and stays for the whole run: a refusal during play brings it back over the game.

#include "engine/core/feature_flags.h"
#include "engine/core/signal.h"
#include "engine/scene/canvas_layer.h"
#include "game/platform/access_state.h"
#include "game/platform/startup_preferences_record.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {
class Button;
class ConfirmationDialog;
class Control;
class Label;
class PanelContainer;
class RichTextLabel;
} // namespace engine

class AccessBridge;
class TapAccessBridge;

enum class AccessStage { Privacy, Health, Login, Complete };

class AccessGate : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 250;
    // A changed privacy text comes with a new tag, so that consent is asked again.
    static constexpr std::string_view CONSENT_VERSION = "2026-09-14-privacy-2";
    static constexpr std::string_view PREFERENCES_FILE_NAME = "startup_preferences.cfg";
    static constexpr std::string_view PC_PREFERENCES_FILE_NAME = "startup_preferences_pc.cfg";
    // A poll reads at most this many codes; the rest wait for the next frame.
    static constexpr int MAX_CODES_PER_POLL = 32;
    static constexpr std::string_view BACKDROP_PATH = "assets/generated/start_menu/river_backdrop.png";
    static constexpr std::string_view LOGIN_PICTURE_PATH = "assets/ui/taptap/login_mobile_blue.png";
    static constexpr std::string_view CONSENT_SAVE_FAILED_TEXT = "无法保存同意记录，请检查设备存储空间后重试。";

    AccessGate();
    ~AccessGate() override;

    // ---- Set by the creator before the gate enters the tree -------------------------------------------
    // The login bridge: the PC store session on the PC edition, the store's plug-in on a phone; none on a
    // build without one.
    std::shared_ptr<AccessBridge> bridge;
    // Forced on by the PC edition's build flag when the gate enters the tree.
    bool pc_platform = false;
    // Empty: the startup preferences in the user folder (the PC edition keeps its own file).
    std::filesystem::path preferences_path;
    // Development only: a desktop or display-less run then behaves like a phone build. Fixed when the game
    // is built (off unless the build asks for it); nothing a player can reach changes it.
    static const bool DEBUG_PREVIEW_BUILD;
    bool debug_preview = DEBUG_PREVIEW_BUILD;
    float health_duration = 3.0f;

    // ---- Read by the shell, the gameplay scene and the menus -----------------------------------------
    bool is_required() const { return required_; }
    AccessStage get_stage() const { return stage_; }
    bool is_accepted() const { return accepted_; }
    bool is_login_free_test() const { return login_free_test_; }
    const StartupPreferencesRecord& get_preferences() const { return preferences_; }
    float get_health_remaining() const { return health_remaining_; }
    bool is_native_privacy() const { return native_privacy_; }
    // The shell's exit path on the PC edition withdraws access here and announces it itself.
    AccessState state;

    // Drains the bridge's result codes (only in the login and complete stages) and says whether the
    // player may play. Called once per frame: by the shell until the gameplay scene exists, then by it.
    bool poll();
    // Opens the sign-out confirmation (the menus' sign-out button).
    void request_sign_out();
    // The confirmation's accept: forgets the remembered login and returns to the login screen.
    void sign_out();
    // The run is ending (the PC store's forced exit, whose dialog says why): play is withdrawn for good,
    // and the gate's screen comes back bare, without a login still under way or a button that could lead
    // nowhere. Later codes of the bridge are no longer read.
    void close_for_exit();
    bool is_closed_for_exit() const { return closed_for_exit_; }

    engine::Signal<bool> access_changed;

    // The screens, for tests and screenshots; null until built (never on a display-less run).
    engine::Control* get_root_control() const { return root_; }
    engine::PanelContainer* get_privacy_panel() const { return privacy_panel_; }
    engine::Label* get_privacy_error() const { return privacy_error_; }
    engine::Button* get_reject_button() const { return reject_button_; }
    engine::Button* get_accept_button() const { return accept_button_; }
    engine::Control* get_health_panel() const { return health_panel_; }
    engine::Control* get_login_panel() const { return login_panel_; }
    engine::Button* get_login_button() const { return login_button_; }
    engine::Label* get_status() const { return status_; }
    engine::ConfirmationDialog* get_logout_dialog() const { return logout_dialog_; }

    // Also what the privacy panel's buttons and the login button call.
    void _accept_privacy();
    void _reject_privacy();
    void _login(bool restore = false);

protected:
    void ready() override;
    void process(double delta) override;

private:
    void _build_screens();
    void _build_privacy_panel();
    void _build_health_panel();
    void _build_login_panel();
    void _build_logout_dialog();
    void _show_health();
    void _finish_health();
    void _refresh();
    void _save_preferences_quietly();
    void _poll_native_privacy();

    bool required_ = false;
    bool login_free_test_ = false;
    AccessStage stage_ = AccessStage::Privacy;
    StartupPreferencesRecord preferences_;
    bool accepted_ = false;
    float health_remaining_ = 0.0f;
    bool native_privacy_ = false;
    bool closed_for_exit_ = false;
    // The bridge is the phone plug-in, with its privacy operations; null for any other bridge.
    TapAccessBridge* android_bridge_ = nullptr;

    engine::Control* root_ = nullptr;
    engine::PanelContainer* privacy_panel_ = nullptr;
    engine::RichTextLabel* privacy_body_ = nullptr;
    engine::Label* privacy_error_ = nullptr;
    engine::Button* reject_button_ = nullptr;
    engine::Button* accept_button_ = nullptr;
    engine::Control* health_panel_ = nullptr;
    engine::Control* login_panel_ = nullptr;
    engine::Button* login_button_ = nullptr;
    engine::Label* status_ = nullptr;
    engine::ConfirmationDialog* logout_dialog_ = nullptr;
};
