// The game's entry point: reads the command line and starts the window app or the headless runner.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/app/headless_app.h"
#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "game/scene/river_game.h"

namespace {

// Until the shell exists the game starts straight into the river, with the save of the user folder.
void build_root_scene(engine::SceneTree& tree) {
    if (!tree.get_default_font()) tree.set_default_font(engine::Font::load_default());
    tree.get_root()->add_child(std::make_unique<RiverGame>());
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Velmora: an idle river-fishing game."};
    bool windowed = false;
    bool fullscreen = false;
    bool headless = false;
    int frames = 1;
    std::string user_dir;
    std::string screenshot;
    cli.add_flag("--windowed", windowed, "Start in a window");
    cli.add_flag("--fullscreen", fullscreen, "Start fullscreen")->excludes("--windowed");
    cli.add_option("--user-dir", user_dir, "Folder for the save and settings (default: the user data folder)");
    cli.add_flag("--headless", headless, "Run without a window; saving is off");
    cli.add_option("--frames", frames, "Frames of 1/60 s to run headless")->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", screenshot, "Render the last headless frame to this PNG");
    CLI11_PARSE(cli, argc, argv);

    if (headless) {
        engine::HeadlessApp app;
        build_root_scene(app.get_tree());
        for (int frame = 0; frame < frames && !app.get_tree().is_finished(); ++frame) app.step(1.0 / 60.0);
        if (!screenshot.empty()) {
            if (app.get_tree().is_finished()) {
                std::fprintf(stderr, "velmora: the game quit before the last frame; no screenshot\n");
                return 1;
            }
            if (!app.render_png(screenshot)) {
                std::fprintf(stderr, "velmora: cannot write the screenshot %s\n", screenshot.c_str());
                return 1;
            }
        }
        return app.get_tree().get_exit_code();
    }

    engine::App app;
    engine::AppOptions options;
    options.mode = fullscreen ? engine::WindowMode::Fullscreen : engine::WindowMode::Windowed;
    if (!app.init(options)) return 1;
    build_root_scene(app.get_tree());
    return app.run();
}
