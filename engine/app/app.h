#pragma once

// The windowed application: SDL start-up (hints first, high DPI allowed), a resizable 1280 x 720 window
// titled "Velmora", the accelerated renderer and the frame loop that feeds platform events to the scene
// tree, steps it with the monotonic clock (one frame capped at 0.5 s) and renders what it collected.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/logical_canvas.h"
#include "engine/app/window_mode.h"
#include "engine/input/sdl_input_translator.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SceneTree;
class Renderer;

struct AppOptions {
    std::string title = "Velmora";
    int width = 1280;
    int height = 720;
    WindowMode mode = WindowMode::Windowed;
};

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window; false (with the reason on stderr) when SDL or the window cannot start.
    bool init(const AppOptions& options = {});
    SceneTree& get_tree() { return *tree_; }

    // Runs frames until the tree quits or a close is accepted; returns the exit code.
    int run();

    WindowMode get_window_mode() const;
    // Does nothing when the window is already in that mode; a maximised window is restored before going
    // windowed.
    void set_window_mode(WindowMode mode);
    const LogicalCanvas& get_logical_canvas() const { return canvas_; }

private:
    void update_canvas();
    bool pump_events();
    void deliver(const PlatformEvent& event);

    std::unique_ptr<SceneTree> tree_;
    std::unique_ptr<Renderer> renderer_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_renderer_ = nullptr;
    SdlInputTranslator translator_;
    LogicalCanvas canvas_;
    bool sdl_started_ = false;
    bool quit_requested_ = false;
    int exit_code_ = 0;
};

} // namespace engine
