#include "game/shell/game_shell.h"

#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/button.h"
#include "game/model/river_save_store.h"
#include "game/platform/access_gate.h"
#include "game/platform/bridges/simulated_tap_access_bridge.h"
#include "game/platform/bridges/simulated_velm_tap_pc.h"
#include "game/platform/bridges/tap_ad_bridge.h"
#include "game/platform/stand_in_ad_plugin.h"
#include "game/platform/tap_tap_pc_notices.h"
#include "game/platform/tap_tap_pc_session.h"
#include "game/scene/river_game.h"
#include "game/shell/game_audio.h"
#include "game/shell/game_typography.h"
#include "game/shell/river_game_start_menu.h"
#include "game/shell/river_ui_settings_store.h"

#include <utility>

GameShell::GameShell() : engine::Node("GameShell") {}

GameShell::~GameShell() {
    // The store SDK is stopped however the run ends; a second stop after the forced exit is harmless.
    if (pc_session) pc_session->shutdown();
}

void GameShell::decode_first_screen_ahead(engine::TextureCache& textures) {
    static_assert(AccessGate::BACKDROP_PATH == RiverGameStartMenu::BACKDROP_PATH);
    textures.decode_ahead(RiverGameStartMenu::BACKDROP_PATH);
}

GameShell& GameShell::create_main_scene(engine::SceneTree& tree, std::optional<engine::WindowMode> launch_window_mode,
                                        const std::function<void(GameShell&)>& before_entry) {
    engine::Viewport* root = tree.get_root();
    // The face comes first, so the first screen already measures its text with it.
    if (!tree.get_app_node("GameTypography")) root->add_child(std::make_unique<GameTypography>());
    // Before any button exists: the service hooks the click into every button that enters the tree after it.
    if (!tree.get_app_node(GameAudio::NODE_NAME)) root->add_child(std::make_unique<GameAudio>());
    auto shell = std::make_unique<GameShell>();
    shell->launch_window_mode = launch_window_mode;
    if (before_entry) before_entry(*shell);
    return *root->add_child(std::move(shell));
}

// -- Start-up --------------------------------------------------------------------------------------

void GameShell::ready() {
    engine::SceneTree* tree = get_tree();
    const engine::AppServices& services = tree->get_services();
    const engine::FeatureFlags& features = services.os.features();

    // The PC edition logs in through the store client from the first frame on.
    if (features.taptap_pc) pc_session = _make_pc_session();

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
    if (pc_session) {
        gate->pc_platform = true;
        if (!services.user_dir.empty()) pc_preferences_path = services.user_dir / AccessGate::PC_PREFERENCES_FILE_NAME;
        gate->preferences_path = pc_preferences_path;
        gate->bridge = pc_session;
        // Before the gate, so the notices lie above its screens and everything the shell adds later.
        auto notices = std::make_unique<TapTapPCNotices>();
        notices->blocking_changed.connect(lifetime(), [this](bool blocked) { _on_pc_notice_blocked(blocked); });
        notices->quit_requested.connect(lifetime(), [this] { _on_quit_requested(); });
        pc_notices = add_child(std::move(notices));
    } else {
        gate->bridge = _platform_access_bridge();
    }
    if (!ad_plugin) ad_plugin = _platform_ad_plugin();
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
    // lets every player in. It has no privacy screen of its own, so the gate's built-in page asks instead, and
    // it remembers the answer across starts, as the plug-in does, wherever the run keeps files at all.
    auto simulated = std::make_shared<SimulatedTapAccessBridge>();
    if (persistence_enabled) {
        simulated->keep_consent_in(get_tree()->get_services().user_dir / SimulatedTapAccessBridge::CONSENT_FILE_NAME);
    }
    simulated->set_privacy_screen_answer(std::string(TapAccessBridge::EVENT_PRIVACY_ERROR));
    simulated->set_login_answer("500");
    return simulated;
}

std::shared_ptr<TapAdBridge> GameShell::_platform_ad_plugin() {
    if (!get_tree()->get_services().os.features().android) return nullptr;
    // The ad plug-in is not part of this build either; ours stands in for it with a screen that asks how the
    // ad ends instead of playing one, so every way an ad can go is there to play.
    return std::make_shared<StandInAdPlugin>(*this);
}

std::shared_ptr<TapTapPCSession> GameShell::_make_pc_session() const {
    if (pc_store_sdk) return std::make_shared<TapTapPCSession>(pc_store_sdk, pc_store_sdk_ready);
    // The store client's SDK is not part of this build; the simulated client stands in for it as a store that
    // lets every player in, the way the phone edition's stand-in plug-in does.
    auto stand_in = std::make_shared<SimulatedVelmTapPC>();
    stand_in->set_auto_answers(true);
    return std::make_shared<TapTapPCSession>(std::move(stand_in), true);
}

void GameShell::process(double delta) {
    if (pc_session) {
        // The session moves first: the gate and the scene read what it learnt this frame.
        pc_session->advance(delta);
        if (pc_session->is_exit_requested()) {
            if (!pc_exiting) _run_pc_forced_exit();
            // From here on only the exit dialog matters: no notice, no gate.
            return;
        }
        for (const AntiAddictionActionRecord& notice : pc_session->take_notices()) pc_notices->present(notice);
    }
    // Once the gameplay scene exists it polls the gate at the start of its own frame.
    if (!game_instance && access_gate) access_gate->poll();
}

void GameShell::_run_pc_forced_exit() {
    pc_exiting = true;
    // Every listener reacts as to a lost login: the title hides, the river saves, pauses and shows its menu.
    // The gate comes back over everything, no longer saying that a login is under way.
    if (access_gate) access_gate->close_for_exit();
    // The exit is mandatory, but a failed save is not the end of it: the dialog tries once more as it is
    // dismissed, and says so when that fails too.
    const bool saved = !game_instance || game_instance->_flush_pending_save();
    pc_session->shutdown();
    std::function<bool()> retry_save;
    if (!saved) retry_save = [this] { return !game_instance || game_instance->_flush_pending_save(); };
    pc_notices->present_exit(pc_session->get_error_message(), std::move(retry_save));
}

void GameShell::_on_pc_notice_blocked(bool blocked) {
    // The notices layer keeps running; everything the player could act on stands still beneath it.
    const engine::ProcessMode mode = blocked ? engine::ProcessMode::Disabled : engine::ProcessMode::Inherit;
    if (game_instance) game_instance->set_process_mode(mode);
    if (title_menu) title_menu->set_process_mode(mode);
    if (auto* audio = get_tree()->get_app_node_as<GameAudio>(GameAudio::NODE_NAME)) audio->set_external_ui(blocked);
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
    // The gate may finish before the store has said its last word; the title waits for the session.
    if (pc_session && !pc_session->is_allowed()) return;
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
    // A save that does not load is kept aside by the new game's first write; the title says where.
    if (persistence_enabled) {
        title_menu->set_damaged_copy_name(
                RiverGameStartMenu::damaged_copy_name(*save_store, summary, save_store->DEFAULT_PATH));
    }
    // Without a valid save there is nothing to continue; a new game and the fish guide still work.
    title_menu->configure(summary.valid, summary, ui_settings, false);
    // A menu made under a blocking notice starts frozen like everything else beneath it.
    if (pc_notices && pc_notices->is_blocking()) _on_pc_notice_blocked(true);
}

// -- Hand-over -------------------------------------------------------------------------------------

bool GameShell::_start_game(bool start_new) {
    // Neither a store that does not let the player in nor a blocking store notice can be bypassed by a start.
    if (pc_session && !pc_session->is_allowed()) return false;
    if (pc_notices && pc_notices->is_blocking()) return false;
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
    game->rewarded_ad_bridge = ad_plugin;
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
