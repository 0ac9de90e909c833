#pragma once

// A start-up gate in a scene tree of its own, on a chosen system and edition, with a simulated store
// plug-in and a temporary user folder; frames are stepped and polled as the shell does.

#include "engine/core/clock.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "game/platform/access_gate.h"
#include "game/platform/bridges/simulated_tap_access_bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gate_test {

inline std::filesystem::path make_temporary_folder() {
    std::string pattern = testing::TempDir() + "velmora_gate_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
    return pattern;
}

// The temporary folder outlives the rigs made in it, so a second start can read what the first wrote.
class TemporaryFolder {
public:
    ~TemporaryFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    const std::filesystem::path path = make_temporary_folder();
};

struct System {
    const char* os_name = "Android";
    const char* display = "android";
    engine::FeatureFlags features;
};

inline engine::FeatureFlags phone_store_flags() {
    engine::FeatureFlags flags;
    flags.android = true;
    flags.taptap_apk = true;
    return flags;
}

inline System phone() { return System{"Android", "android", phone_store_flags()}; }
inline System desktop() { return System{"Linux", "x11", {}}; }

enum class Bridge { Simulated, None };

struct GateRig {
    GateRig(const std::filesystem::path& folder, System system, Bridge with = Bridge::Simulated,
            bool consented_in_plugin = false, bool pc_platform = false) {
        engine::OsInfo::Values values;
        values.os_name = system.os_name;
        values.display_server = system.display;
        values.features = system.features;
        engine::AppServices services;
        services.os = engine::OsInfo(values);
        services.user_dir = folder;
        services.clock = &clock;
        tree.set_services(services);
        tree.set_default_font(default_font());
        tree.get_root()->set_size({1280, 720});
        if (with == Bridge::Simulated) {
            bridge = std::make_shared<SimulatedTapAccessBridge>();
            bridge->set_consent(consented_in_plugin);
        }
        auto made = std::make_unique<AccessGate>();
        made->bridge = bridge;
        made->pc_platform = pc_platform;
        gate = made.get();
        // Connected before entry, as the shell does, so every announcement is seen.
        gate->access_changed.connect([this](bool allowed) { announced.push_back(allowed); });
        tree.get_root()->add_child(std::move(made));
    }

    // One frame as the shell runs it: the tree steps, then the gate is polled.
    bool frame(double seconds = 1.0 / 60.0) {
        tree.step(seconds);
        return gate->poll();
    }
    void wait(double seconds) {
        for (double left = seconds; left > 1e-9; left -= 0.25) frame(std::min(left, 0.25));
    }
    // From a fresh start on a phone with consent already given: through the health notice to the login.
    void reach_login() { wait(3.1); }
    void log_in_with(const std::string& code) {
        gate->_login();
        bridge->push_event(code);
        frame();
    }
    std::filesystem::path preferences_path() const { return gate->preferences_path; }

    // Loaded once for every rig: the screens measure their text with it.
    static const std::shared_ptr<engine::Font>& default_font() {
        static const std::shared_ptr<engine::Font> font = engine::Font::load_default(VELMORA_DATA_ROOT);
        return font;
    }

    engine::ManualClock clock{1000, 1'700'000'000};
    engine::SceneTree tree;
    std::shared_ptr<SimulatedTapAccessBridge> bridge;
    AccessGate* gate = nullptr;
    std::vector<bool> announced;
};

} // namespace gate_test
