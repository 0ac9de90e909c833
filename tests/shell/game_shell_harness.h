#pragma once

// Runs the main scene headless as the app starts it (typeface, audio service, shell) on a chosen system and
// edition, with a temporary user folder, a manual clock, the headless window stand-in and a fake audio device,
// so tests walk the player's way from the gate through the title into the river frame by frame.
//
//     ShellHarness h;
//     h.wait(3.1);                       // the desktop health notice
//     h.shell().title_menu->continue_button->pressed.emit();

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/headless_app.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/fake_audio_backend.h"
#include "engine/core/clock.h"
#include "engine/core/feature_flags.h"
#include "engine/scene/scene_tree.h"
#include "game/platform/access_gate.h"
#include "game/platform/bridges/simulated_tap_access_bridge.h"
#include "game/scene/river_game.h"
#include "game/shell/game_audio.h"
#include "game/shell/game_shell.h"
#include "tests/support/temp_folder.h"

namespace shell_test {

inline constexpr double FRAME = 1.0 / 60.0;
// A little past the gate's three-second health notice.
inline constexpr double PAST_HEALTH_NOTICE = 3.1;

struct ShellSystem {
    std::string os_name = "Linux";
    std::string display = "x11";
    engine::FeatureFlags features;
};

inline ShellSystem desktop() { return {}; }
inline ShellSystem headless() { return ShellSystem{"Linux", "headless", {}}; }
inline ShellSystem pc_store() {
    ShellSystem system{"Windows", "windows", {}};
    system.features.taptap_pc = true;
    return system;
}
inline ShellSystem phone_store() {
    ShellSystem system{"Android", "android", {}};
    system.features.android = true;
    system.features.taptap_apk = true;
    return system;
}

class ShellHarness {
public:
    explicit ShellHarness(ShellSystem system = desktop(),
                          const std::function<void(const std::filesystem::path&)>& prepare_user_dir = {},
                          std::optional<engine::WindowMode> launch_window_mode = std::nullopt,
                          const std::function<void(GameShell&)>& before_entry = {})
        : app_(options_for(system, prepare_user_dir)) {
        shell_ = &GameShell::create_main_scene(app_.get_tree(), launch_window_mode, before_entry);
        app_.get_tree().flush_deferred();
    }
    ~ShellHarness() { app_.get_tree().finish(); }
    ShellHarness(const ShellHarness&) = delete;
    ShellHarness& operator=(const ShellHarness&) = delete;

    GameShell& shell() { return *shell_; }
    RiverGame* game() { return shell_->game_instance; }
    AccessGate& gate() { return *shell_->access_gate; }
    SimulatedTapAccessBridge* bridge() { return dynamic_cast<SimulatedTapAccessBridge*>(gate().bridge.get()); }
    GameAudio* audio() { return tree().get_app_node_as<GameAudio>(GameAudio::NODE_NAME); }
    engine::SceneTree& tree() { return app_.get_tree(); }
    engine::HeadlessApp& app() { return app_; }
    engine::FakeAudioBackend& audio_backend() { return *backend_; }
    const std::filesystem::path& user_dir() const { return folder_.path(); }

    // One frame as the running app drives it: the clock moves, the device plays on, the tree steps.
    void step(double delta = FRAME) {
        clock_.advance_msec(static_cast<std::int64_t>(delta * 1000.0 + 0.5));
        backend_->advance(delta);
        app_.step(delta);
    }
    void step_frames(int frames, double delta = FRAME) {
        for (int i = 0; i < frames; ++i) step(delta);
    }
    void wait(double seconds) {
        for (double left = seconds; left > 1e-9; left -= 0.25) step(std::min(left, 0.25));
    }
    // The deferred calls of the frame in progress and the layout, without time passing.
    void flush_frame() {
        tree().flush_deferred();
        tree().repaint();
    }
    // How often an effect whose file ends with `path` was started on any voice.
    int starts_of(std::string_view path) const {
        int starts = 0;
        for (int channel = 0; channel < backend_->channel_count(); ++channel) {
            if (backend_->channel_path(channel).ends_with(path)) starts += backend_->channel_start_count(channel);
        }
        return starts;
    }
    float master_volume_db() const { return app_server().get_bus_volume_db(engine::AudioServer::MASTER_BUS); }
    bool master_muted() const { return app_server().is_bus_mute(engine::AudioServer::MASTER_BUS); }

private:
    engine::HeadlessAppOptions options_for(const ShellSystem& system,
                                           const std::function<void(const std::filesystem::path&)>& prepare) {
        if (prepare) prepare(folder_.path());
        engine::OsInfo::Values os;
        os.os_name = system.os_name;
        os.display_server = system.display;
        os.features = system.features;
        engine::HeadlessAppOptions options;
        options.audio_backend = backend_;
        options.clock = &clock_;
        options.os = engine::OsInfo(os);
        options.user_dir = folder_.path();
        return options;
    }
    const engine::AudioServer& app_server() const { return const_cast<engine::HeadlessApp&>(app_).get_audio_server(); }

    TempFolder folder_;
    std::shared_ptr<engine::FakeAudioBackend> backend_ = std::make_shared<engine::FakeAudioBackend>();
    engine::ManualClock clock_{10'000, 1'717'200'000};
    engine::HeadlessApp app_;
    GameShell* shell_ = nullptr;
};

} // namespace shell_test
