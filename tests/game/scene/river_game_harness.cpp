/*
 * Builds a running gameplay scene with no window and lets a test drive it by frames and input
 * events. The constructor works in a fixed order: user folder, services and font on the tree, an
 * access gate that gets one frame of its own, then the scene, which finds everything before it in
 * place. The stepping helpers go through step(), which moves the manual clock and the app
 * together. The gesture helpers split a gesture into its events and push them without letting a
 * frame pass. The destructor finishes the tree before it deletes the folder.
 */
#include "river_game_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/render/font.h"
#include "engine/scene/viewport.h"
#include "game/platform/access_gate.h"
#include "game/shell/game_audio.h"
#include "tests/support/test_output.h"

namespace scene_test {

namespace {

std::filesystem::path make_temporary_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-scene-XXXXXX").string();
    // mkdtemp writes the real name over the XXXXXX, so it needs the string's own writable buffer.
    // On failure the test is marked failed but goes on with an empty path, which the constructor
    // treats like having no folder.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return {};
    }
    return pattern;
}

// Loaded once: opening the typeface is the slowest part of building a scene.
const std::shared_ptr<engine::Font>& default_font() {
    static const std::shared_ptr<engine::Font> font = engine::Font::load_default(VELMORA_DATA_ROOT);
    return font;
}

} // namespace

RiverGameHarness::RiverGameHarness(HarnessOptions options)
    : app_(engine::HeadlessAppOptions{.canvas_size = options.canvas_size,
                                      .audio_backend = options.audio_backend,
                                      .catch_termination_signals = options.catch_termination_signals}) {
    if (!options.without_user_dir) user_dir_ = make_temporary_folder();
    // Has to run before the scene is added below: a save written here is there when the scene
    // starts up.
    if (options.prepare_user_dir && !user_dir_.empty()) options.prepare_user_dir(user_dir_);

    engine::OsInfo::Values os;
    os.os_name = options.os_name;
    os.display_server = options.display_server;
    os.touchscreen = options.touchscreen;
    os.features.debug_build = options.debug_build;
    engine::AppServices services;
    services.clock = &clock_;
    services.os = engine::OsInfo(os);
    services.user_dir = user_dir_;
    if (options.audio_backend) services.audio = &app_.get_audio_server();
    tree().set_services(std::move(services));
    tree().set_default_font(default_font());
    if (options.audio_backend) tree().get_root()->add_child(std::make_unique<GameAudio>());

    // The shell's gate, handed over once it has let the player in: a scene started alone would make its own,
    // whose health notice ends by calling up the menu over the river.
    auto gate = std::make_unique<AccessGate>();
    gate->health_duration = 0.0f;
    AccessGate* handed_gate = tree().get_root()->add_child(std::move(gate));
    // Goes to the app directly with a zero delta, so the gate gets its frame while the manual
    // clock stays at its start value.
    app_.step(0.0);

    auto game = std::make_unique<TestRiverGame>();
    game->access_gate = handed_gate;
    game->rng_seed = options.seed;
    game->npc_arrival_sequences_enabled = options.arrival_sequences;
    // The shell hands the scene over without its own menu at start.
    game->show_start_menu_on_boot = false;
    // Last call before the scene enters the tree, so a test can override any field set above, the
    // seed and the gate included.
    if (options.configure) options.configure(*game);
    game_ = tree().get_root()->add_child(std::move(game));
    flush_frame();
}

RiverGameHarness::~RiverGameHarness() {
    tree().finish();
    if (!user_dir_.empty()) {
        std::error_code error;
        // The error_code overload reports trouble instead of throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(user_dir_, error);
    }
}

bool RiverGameHarness::render_for_people(const std::string& file) {
    const std::filesystem::path out = test_output_path(file);
    return app_.render_png(out.string()) && std::filesystem::exists(out);
}

bool RiverGameHarness::save_exists() const { return std::filesystem::exists(save_path()); }

void RiverGameHarness::step(double delta) {
    // A zero, negative, infinite or NaN delta still reaches the app but leaves the clock alone.
    // Time is rounded to whole milliseconds: a frame of 1/60 s moves the clock by 17, so sixty of
    // them add 1020.
    if (delta > 0.0 && std::isfinite(delta))
        clock_.advance_msec(static_cast<std::int64_t>(std::llround(delta * 1000.0)));
    app_.step(delta);
}

void RiverGameHarness::step_frames(int frames, double delta) {
    for (int i = 0; i < frames; ++i) step(delta);
}

bool RiverGameHarness::step_until(const std::function<bool()>& predicate, int max_frames, double delta) {
    for (int i = 0; i < max_frames; ++i) {
        if (predicate()) return true;
        step(delta);
    }
    // One more look after the last step, so a condition met by the final frame counts. With
    // max_frames of 0 the predicate is still asked once.
    return predicate();
}

void RiverGameHarness::flush_frame() {
    tree().flush_deferred();
    tree().repaint();
}

void RiverGameHarness::press_key(engine::Key key) { push_input(engine::InputEventKey{key, true}); }

void RiverGameHarness::release_key(engine::Key key) { push_input(engine::InputEventKey{key, false}); }

void RiverGameHarness::click(engine::Vector2 at, engine::MouseButton button) {
    push_input(engine::InputEventMouseButton{button, true, at});
    push_input(engine::InputEventMouseButton{button, false, at});
}

void RiverGameHarness::move_mouse(engine::Vector2 to) {
    const engine::Vector2 from = tree().get_root()->get_mouse_position();
    push_input(engine::InputEventMouseMotion{to, to - from, 0});
}

void RiverGameHarness::tap(engine::Vector2 at, int finger) {
    push_input(engine::InputEventScreenTouch{finger, at, true});
    push_input(engine::InputEventScreenTouch{finger, at, false});
}

void RiverGameHarness::drag(int finger, engine::Vector2 from, engine::Vector2 to) {
    push_input(engine::InputEventScreenTouch{finger, from, true});
    // The whole distance comes as a single drag event, so a long move crosses a threshold in one
    // jump.
    push_input(engine::InputEventScreenDrag{finger, to, to - from});
    push_input(engine::InputEventScreenTouch{finger, to, false});
}

// Writing to game().model directly skips the signal, and with it whatever the scene does when the
// model changes.
void RiverGameHarness::change_model(const std::function<void(RiverGameModel&)>& change) {
    change(game_->model);
    game_->model.changed.emit();
}

} // namespace scene_test
