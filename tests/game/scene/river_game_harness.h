#pragma once

// Runs the gameplay scene headless for tests: a scene tree with the default font, app services that pose as
// a desktop with a display (so saving is on) and a temporary user folder, a manual clock and a seeded
// generator. Tests step frames with any delta, inject input through all three input stages, send the app's
// notices and read the scene's state directly.
//
//     RiverGameHarness h;
//     h.game().model.coins = 50;
//     h.step_until([&] { return h.save_exists(); }, 4000);

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/headless_app.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/clock.h"
#include "engine/core/vector2.h"
#include "engine/input/input_event.h"
#include "engine/scene/scene_tree.h"
#include "game/scene/river_game.h"

namespace scene_test {

inline constexpr double FRAME = 1.0 / 60.0;

// The scene with the platform's answers in the test's hands: the start-up gate and a pending rewarded ad
// are what the test says they are.
class TestRiverGame : public RiverGame {
public:
    bool access_allowed = true;
    bool ad_pending = false;
    int access_polls = 0;

    bool _poll_access_gate() override {
        ++access_polls;
        return access_allowed;
    }
    bool _access_denied() const override { return !access_allowed; }
    // A real request made through a handed-in ad plug-in counts as well.
    // A pending ad the test poses ends the frame where a real one would.
    bool _poll_rewarded_ads() override { return RiverGame::_poll_rewarded_ads() || ad_pending; }
    bool _rewarded_ad_pending() const override { return ad_pending || RiverGame::_rewarded_ad_pending(); }
};

struct HarnessOptions {
    engine::Vector2 canvas_size{1280.0, 720.0};
    std::uint64_t seed = 20240601;
    // "x11" poses as a desktop with a display, which keeps saving on; "headless" turns it off as the real
    // headless mode does.
    std::string display_server = "x11";
    std::string os_name = "Linux";
    bool touchscreen = false;
    // Poses as a developer's debug build (the build flag the scene receives), where the debug tools show.
    bool debug_build = false;
    bool arrival_sequences = true;
    // Given: the scene plays through the app-wide audio service on this device, the service added before the
    // scene as the shell adds it, so it hooks the click onto every button the HUD builds.
    std::shared_ptr<engine::AudioBackend> audio_backend;
    // No user folder at all: nowhere to save.
    bool without_user_dir = false;
    // The system's termination signals reach the tree as the app's notice, as in the windowed game.
    bool catch_termination_signals = false;
    // Runs before the scene enters the tree: a save to start from, flags to set.
    std::function<void(const std::filesystem::path& user_dir)> prepare_user_dir;
    std::function<void(TestRiverGame&)> configure;
};

class RiverGameHarness {
public:
    explicit RiverGameHarness(HarnessOptions options = {});
    ~RiverGameHarness();
    RiverGameHarness(const RiverGameHarness&) = delete;
    RiverGameHarness& operator=(const RiverGameHarness&) = delete;

    TestRiverGame& game() { return *game_; }
    engine::SceneTree& tree() { return app_.get_tree(); }
    engine::HeadlessApp& app() { return app_; }
    engine::ManualClock& clock() { return clock_; }
    const std::filesystem::path& user_dir() const { return user_dir_; }
    std::filesystem::path save_path() const { return user_dir_ / "savegame.json"; }
    bool save_exists() const;

    // One frame; the manual clock moves with it.
    void step(double delta = FRAME);
    void step_frames(int frames, double delta = FRAME);
    // Steps until the predicate holds (checked before every frame); false when it never did.
    bool step_until(const std::function<bool()>& predicate, int max_frames, double delta = FRAME);
    // Runs the deferred calls, the layout and the repaint without a frame passing.
    void flush_frame();

    void send_notice(engine::AppNotice notice) { app_.send_notice(notice); }
    void push_input(const engine::InputEvent& event) { app_.push_input(event); }
    void press_key(engine::Key key);
    void release_key(engine::Key key);
    void click(engine::Vector2 at, engine::MouseButton button = engine::MouseButton::Left);
    void move_mouse(engine::Vector2 to);
    void tap(engine::Vector2 at, int finger = 0);
    void drag(int finger, engine::Vector2 from, engine::Vector2 to);

    // Renders the last frame into the build tree's test-output/ folder for people to look at; false when no
    // picture was written.
    bool render_for_people(const std::string& file);

    // Changes the model as an operation would: the fields, then its one signal.
    void change_model(const std::function<void(RiverGameModel&)>& change);

private:
    std::filesystem::path user_dir_;
    engine::ManualClock clock_{0, 1717200000};
    engine::HeadlessApp app_;
    TestRiverGame* game_ = nullptr;
};

// A river without inlet batches for the length of any test: the fish are the test's own.
class QuietRiver : public RiverGameHarness {
public:
    QuietRiver() : RiverGameHarness(options()) { game().spawn_elapsed = -1.0e6; }

private:
    static HarnessOptions options() {
        HarnessOptions options;
        options.arrival_sequences = false;
        return options;
    }
};

} // namespace scene_test
