#pragma once

// The root of the main scene and the first part of the game that runs. It puts the stored settings into
// effect, brings up the start-up gate, shows the title menu once the gate lets the player in, and hands over
// to the gameplay scene when the player continues, starts a new game or opens the fish guide. From then on
// the gameplay scene runs the game with its own pause menu; there is no way back to the title. On the PC
// edition it also drives the store session every frame, shows the store's notices, freezes play while one of
// them blocks, and carries out the exit the store can demand.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/window_mode.h"
#include "engine/scene/node.h"
#include "game/shell/settings_record.h"

namespace engine {
class SceneTree;
class TextureCache;
} // namespace engine

class AccessBridge;
class AccessGate;
class RiverGame;
class TapAdBridge;
class TapTapPCNotices;
class TapTapPCSession;
class VelmTapPC;
class RiverGameStartMenu;
class RiverSaveStore;
class RiverUISettingsStore;

class GameShell : public engine::Node {
public:
    GameShell();
    ~GameShell() override;

    // The main scene as the app starts it: the typeface and the audio service first, app-wide under the
    // root (kept when already there), then the shell itself. A window mode asked for on the command line
    // is put in force for the run in place of the stored one.
    // `before_entry` sees the shell before its start-up runs (a test hands in its platform stand-ins).
    static GameShell& create_main_scene(engine::SceneTree& tree,
                                        std::optional<engine::WindowMode> launch_window_mode = std::nullopt,
                                        const std::function<void(GameShell&)>& before_entry = {});
    // Starts decoding the first screen's backdrop, the login gate's and the title's alike, on a worker
    // thread: called before the window opens, the picture is ready by the time it is first drawn.
    static void decode_first_screen_ahead(engine::TextureCache& textures);

    // ---- Set before the shell enters the tree -----------------------------------------------------------
    std::optional<engine::WindowMode> launch_window_mode;
    // The PC store client's SDK and whether it is running. None: the stand-in client, since this build
    // carries no store SDK of its own.
    std::shared_ptr<VelmTapPC> pc_store_sdk;
    bool pc_store_sdk_ready = true;
    // The platform's rewarded-ad plug-in, handed on to the gameplay scene; none where the platform offers none.
    // Left empty, the phone edition fills it with its stand-in at start-up.
    std::shared_ptr<TapAdBridge> ad_plugin;

    // ---- State ------------------------------------------------------------------------------------------
    // The title menu while it exists; cleared the moment a game starts.
    RiverGameStartMenu* title_menu = nullptr;
    // Set once by the first start; never cleared, since nothing leads back to the title.
    RiverGame* game_instance = nullptr;
    // The one gate of the run: made by the shell, a child of it, later shared with the gameplay scene.
    AccessGate* access_gate = nullptr;
    // Made at start-up, when the user folder is known. The save store only reads the title's summary.
    std::unique_ptr<RiverSaveStore> save_store;
    std::unique_ptr<RiverUISettingsStore> settings_store;
    SettingsRecord ui_settings;
    // Off without a display or a user folder: the shell then reads and writes no file.
    bool persistence_enabled = false;
    // Why the title's last settings save failed, "" when it did not; the gameplay scene tells the player.
    std::string settings_save_error;

    // ---- PC edition (all empty on the others) -----------------------------------------------------------
    std::shared_ptr<TapTapPCSession> pc_session;
    TapTapPCNotices* pc_notices = nullptr;
    // The forced exit has begun; it runs once.
    bool pc_exiting = false;
    // The gate's preferences file on the PC edition.
    std::filesystem::path pc_preferences_path;

    // ---- Title menu and hand-over -----------------------------------------------------------------------
    void _on_access_changed(bool allowed);
    void _show_title_screen();
    // False when refused: a game already runs, or the gate does not let the player in.
    bool _start_game(bool start_new);
    void _on_continue_requested();
    void _on_new_game_requested();
    void _on_fish_guide_requested();
    void _on_settings_changed(const SettingsRecord& settings);
    void _on_quit_requested();
    // While a store notice blocks, the title menu and the gameplay scene stand still and sound is held.
    void _on_pc_notice_blocked(bool blocked);
    // The store demanded the end of the run: access withdrawn, the game saved, the exit dialog shown.
    void _run_pc_forced_exit();

protected:
    void ready() override;
    void process(double delta) override;
    void notification(engine::Notification what) override;

private:
    // The store's login plug-in where the edition runs on a platform that carries one, else none.
    std::shared_ptr<AccessBridge> _platform_access_bridge() const;
    // The rewarded-ad plug-in of the phone edition (its stand-in, with its ad screen under the shell), else none.
    std::shared_ptr<TapAdBridge> _platform_ad_plugin();
    // The PC store session over the handed-in SDK, or over the stand-in client.
    std::shared_ptr<TapTapPCSession> _make_pc_session() const;
};
