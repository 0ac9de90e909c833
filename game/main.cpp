// The game's entry point: reads the command line and starts the window app or the headless runner.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/app/app.h"
#include "engine/app/headless_app.h"
#include "engine/core/user_data.h"
#include "engine/scene/scene_tree.h"
#include "game/shell/command_line.h"
#include "game/shell/game_shell.h"

namespace {

// The one place the game's scene is put together, for the window and the headless run alike: the app-wide
// typeface and audio service, then the shell, which takes the player from the gate to the title and the river.
void build_root_scene(engine::SceneTree& tree, const LaunchOptions& options) {
    std::optional<engine::WindowMode> launch_mode;
    if (options.fullscreen) launch_mode = engine::WindowMode::Fullscreen;
    if (options.windowed) launch_mode = engine::WindowMode::Windowed;
    GameShell::create_main_scene(tree, launch_mode);
}

int run_headless(const LaunchOptions& options) {
    // Saving is off headless, but a folder the player named is still checked: a typo should not pass.
    if (!options.user_dir.empty()) {
        engine::Result<std::filesystem::path> folder =
                engine::open_user_dir(engine::UserDirSources{.command_line = options.user_dir});
        if (!folder) {
            std::fprintf(stderr, "velmora: cannot keep the save there: %s\n", folder.error().message.c_str());
            return 1;
        }
    }
    engine::HeadlessApp app;
    build_root_scene(app.get_tree(), options);
    for (long long frame = 0; frame < options.frames && !app.get_tree().is_finished(); ++frame) {
        app.step(1.0 / 60.0);
    }
    if (!options.screenshot.empty()) {
        if (app.get_tree().is_finished()) {
            std::fprintf(stderr, "velmora: the game quit before the last frame; no screenshot\n");
            return 1;
        }
        if (const engine::Result<void> written = app.render_png(options.screenshot); !written) {
            std::fprintf(stderr, "velmora: cannot write the screenshot %s: %s\n", options.screenshot.c_str(),
                         written.error().message.c_str());
            return 1;
        }
    }
    return app.get_tree().get_exit_code();
}

int run_windowed(const LaunchOptions& options) {
#if defined(__GLIBC__)
    // Pictures let go after they are drawn (full sizes once their halves are made) go back to the system only
    // from blocks of their own; left to itself, glibc soon carves buffers that large out of its heap instead.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // A CPU rasteriser's scratch for each frame rises and falls by a few MiB at the heap's top; handing that
    // back every frame costs system calls and fresh page faults on the next.
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
    engine::App app;
    engine::AppOptions app_options;
    app_options.mode = options.fullscreen ? engine::WindowMode::Fullscreen : engine::WindowMode::Windowed;
    app_options.user_dir = options.user_dir;
    app_options.folder_failure_note =
            "无法使用存档文件夹，游戏未能启动。\n请确认该文件夹可以写入，或用 --user-dir 指定另一个文件夹。";
    GameShell::decode_first_screen_ahead(app.get_tree().get_texture_cache());
    if (!app.init(app_options)) return 1;
    build_root_scene(app.get_tree(), options);
    return app.run();
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine command = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.outcome) {
    case CommandLine::Outcome::Exit:
        std::fputs(command.message.c_str(), stdout);
        return 0;
    case CommandLine::Outcome::Error:
        std::fprintf(stderr, "velmora: %s\n", command.message.c_str());
        return 2;
    case CommandLine::Outcome::Run:
        break;
    }
    return command.options.headless ? run_headless(command.options) : run_windowed(command.options);
}
