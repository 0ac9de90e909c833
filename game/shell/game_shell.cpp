#include "game/shell/game_shell.h"

#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/button.h"
#include "game/model/river_save_store.h"
#include "game/platform/access_gate.h"
#include "game/platform/bridges/simulated_tap_access_bridge.h"
#include "game/scene/river_game.h"
#include "game/shell/game_audio.h"
#include "game/shell/game_typography.h"
#include "game/shell/river_game_start_menu.h"
#include "game/shell/river_ui_settings_store.h"

#include <utility>

GameShell::GameShell() : engine::Node("GameShell") {}

GameShell::~GameShell() = default;

GameShell& GameShell::create_main_scene(engine::SceneTree& tree, std::optional<engine::WindowMode> launch_window_mode) {
    engine::Viewport* root = tree.get_root();
    // The face comes first, so the first screen already measures its text with it.
    if (!tree.get_app_node("GameTypography")) root->add_child(std::make_unique<GameTypography>());
    // Before any button exists: the service hooks the click into every button that enters the tree after it.
    if (!tree.get_app_node(GameAudio::NODE_NAME)) root->add_child(std::make_unique<GameAudio>());
    auto shell = std::make_unique<GameShell>();
    shell->launch_window_mode = launch_window_mode;
    return *root->add_child(std::move(shell));
}

// -- Start-up --------------------------------------------------------------------------------------

void GameShell::ready() {
    engine::SceneTree* tree = get_tree();
    const engine::AppServices& services = tree->get_services();
    const engine::FeatureFlags& features = services.os.features();

    // The PC store session and its notices come with the PC store client; until then the PC edition's gate
    // has no bridge, and its login reports that the store cannot be reached.

    persistence_enabled = !services.os.is_headless() && !services.user_dir.empty();
    save_store = std::make_unique<RiverSaveStore>(services.user_dir, services.clock);
    settings_store = std::make_unique<RiverUISettingsStore>(services);
    // A damaged or unreadable file gives the defaults; the title does not trouble the player with it.
    ui_settings = persistence_enabled ? settings_store->load_settings() : RiverUISettingsStore::default_settings();
    if (launch_window_mode) {
        // In force, not stored: the settings page shows it, and only "应用" would keep it.
        ui_settings.window_mode = *launch_window_mode == engine::WindowMode::Fullscreen ? "fullscreen" : "windowed";
        ui_settings = settings_store->sanitize_settings(ui_settings);
    }
    // Volume and window mode take effect before anything is shown.
    settings_store->apply_runtime_settings(ui_settings, services);

    auto gate = std::make_unique<AccessGate>();
    if (features.taptap_pc) {
        gate->pc_platform = true;
        if (!services.user_dir.empty())
            gate->preferences_path = services.user_dir / AccessGate::PC_PREFERENCES_FILE_NAME;
    } else {
        gate->bridge = _platform_access_bridge();
    }
    // Connected before the gate enters: a gate that lets the player in during its own entry is read below.
    gate->access_changed.connect(lifetime(), [this](bool allowed) { _on_access_changed(allowed); });
    access_gate = add_child(std::move(gate));

    // Only a run without a display lets the player in at once; otherwise the title waits for the gate.
    if (access_gate->state.allowed && !title_menu) _show_title_screen();
}

std::shared_ptr<AccessBridge> GameShell::_platform_access_bridge() const {
    const engine::FeatureFlags& features = get_tree()->get_services().os.features();
    // Desktops carry no store plug-in: their gate runs without a bridge, as on any platform without one.
    if (!features.android) return nullptr;
    // The phone store's plug-in is not part of this build; the simulated one stands in for it as a store that
    // lets every player in. It has no privacy screen of its own, so the gate's built-in page asks instead.
    auto simulated = std::make_shared<SimulatedTapAccessBridge>();
    simulated->set_privacy_screen_answer(std::string(TapAccessBridge::EVENT_PRIVACY_ERROR));
    simulated->set_login_answer("500");
    return simulated;
}

void GameShell::process(double /*delta*/) {
    // Once the gameplay scene exists it polls the gate at the start of its own frame.
    if (!game_instance && access_gate) access_gate->poll();
}

void GameShell::notification(engine::Notification what) {
    if (what != engine::Notification::AppResumed) return;
    if (!get_tree()->get_services().os.features().android) return;
    // A phone hands the game back with its bars shown; the game fills the screen again once the frame is done.
    get_tree()->call_deferred(this, [this] {
        if (engine::WindowModeControl* window = get_tree()->get_services().window) {
            window->set_window_mode(engine::WindowMode::Fullscreen);
        }
    });
}

// -- Title menu ------------------------------------------------------------------------------------

void GameShell::_on_access_changed(bool allowed) {
    // From the first start on the gameplay scene answers the gate itself.
    if (game_instance) return;
    if (allowed && !title_menu) _show_title_screen();
    // Hidden, not rebuilt, while access is withdrawn: the same menu comes back without reading the save again.
    if (title_menu) title_menu->set_visible(allowed);
}

void GameShell::_show_title_screen() {
    title_menu = add_child(std::make_unique<RiverGameStartMenu>());
    title_menu->continue_requested.connect(lifetime(), [this] { _on_continue_requested(); });
    title_menu->new_game_requested.connect(lifetime(), [this] { _on_new_game_requested(); });
    title_menu->fish_guide_requested.connect(lifetime(), [this] { _on_fish_guide_requested(); });
    title_menu->settings_changed.connect(lifetime(),
                                         [this](const SettingsRecord& settings) { _on_settings_changed(settings); });
    title_menu->quit_requested.connect(lifetime(), [this] { _on_quit_requested(); });
    title_menu->logout_requested.connect(lifetime(), [this] {
        if (access_gate) access_gate->request_sign_out();
    });
    title_menu->logout_button->set_visible(access_gate && access_gate->is_required());

    const SaveSummaryRecord summary = persistence_enabled ? save_store->read_summary() : SaveSummaryRecord{};
    // Without a valid save there is nothing to continue; a new game and the fish guide still work.
    title_menu->configure(summary.valid, summary, ui_settings, false);
}

// -- Hand-over -------------------------------------------------------------------------------------

bool GameShell::_start_game(bool start_new) {
    // The PC edition's store session will refuse a start while it does not let the player in, and a blocking
    // store notice will hold every start; both come with the PC store client.
    //
    // One game per run: a second press in the same frame (before the title is gone) must not start a second
    // scene that would autosave over the first.
    if (game_instance || !access_gate || !access_gate->state.allowed) return false;

    if (title_menu) {
        // Hidden at once, so nothing reaches it for the rest of the frame; freed at the frame's end.
        title_menu->hide_menu();
        title_menu->queue_free();
        title_menu = nullptr;
    }

    auto game = std::make_unique<RiverGame>();
    game->access_gate = access_gate;
    game->show_start_menu_on_boot = false;
    // What the title put in force holds for the run, also when its save failed.
    game->handed_settings = ui_settings;
    if (!settings_save_error.empty()) {
        game->pending_activity_note = RiverGame::settings_save_failed_note(settings_save_error);
    }
    // Its start-up runs here: it loads the save itself, builds the river and connects the gate.
    game_instance = add_child(std::move(game));

    if (start_new) {
        // After the start-up has loaded the old save: the reset then overwrites it at once.
        RiverGame* started = game_instance;
        get_tree()->call_deferred(started, [started] { started->_perform_new_game(); });
    }
    return true;
}

void GameShell::_on_continue_requested() { _start_game(false); }

void GameShell::_on_new_game_requested() { _start_game(true); }

void GameShell::_on_fish_guide_requested() {
    if (!_start_game(false)) return;
    RiverGame* started = game_instance;
    get_tree()->call_deferred(started, [started] { started->_open_fish_guide_from_menu(); });
}

void GameShell::_on_settings_changed(const SettingsRecord& settings) {
    ui_settings = settings_store->sanitize_settings(settings);
    settings_store->apply_runtime_settings(ui_settings, get_tree()->get_services());
    if (!persistence_enabled) return;
    // The settings stay in force for the run either way; the river says so once it is on screen.
    settings_save_error = settings_store->save_settings(ui_settings) ? std::string() : settings_store->last_error();
}

void GameShell::_on_quit_requested() {
    // No game runs on the title, so there is nothing to save.
    get_tree()->quit(0);
}
