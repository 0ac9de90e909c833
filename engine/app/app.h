#pragma once

// The windowed application: SDL start-up (hints first, high DPI allowed), a resizable 1280 x 720 window
// titled "Velmora", the accelerated renderer, the services the game reaches through the tree, and the frame
// loop. The loop feeds platform events to the scene tree, steps it with the monotonic clock (one frame
// capped at 0.5 s) and presents a new picture only when it changed, sleeping until the next frame is due.
// The system's termination signals reach the tree as a termination notice between two frames.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/deferred_window_mode.h"
#include "engine/app/frame_gate.h"
#include "engine/app/frame_pacer.h"
#include "engine/app/lifecycle_watch.h"
#include "engine/app/logical_canvas.h"
#include "engine/app/termination_signals.h"
#include "engine/app/window_mode.h"
#include "engine/input/sdl_input_translator.h"
#include "engine/render/render_item.h"
#include "engine/scene/app_services.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class AudioServer;
class SoundCardOpening;
class SceneTree;
class Renderer;

struct AppOptions {
    std::string title = "Velmora";
    int width = 1280;
    int height = 720;
    WindowMode mode = WindowMode::Windowed;
    // The player's --user-dir; empty: VELMORA_USER_DIR, else SDL's per-user folder, else the XDG one.
    std::string user_dir;
    // A user folder that cannot hold the save stops the start with one line on stderr, which a player who
    // started the game from a desktop launcher never sees; so where a display exists the same reason
    // also shows in a plain message box, under this note in the player's language.
    std::string folder_failure_note;
    // Shows that box (title, text); empty: SDL's message box, only on a display a player can see. Tests
    // record it instead.
    std::function<void(const std::string& title, const std::string& text)> show_failure;
};

// Whether a window on this SDL video driver is one a player can see. The off-screen and dummy drivers
// are what SDL falls back to with no display at all; they count only when asked for by name
// (`requested`, the SDL_VIDEODRIVER hint), as tests do.
bool is_visible_video_driver(std::string_view driver, std::string_view requested);

// The display server as OsInfo names it, from SDL's video driver ("x11" is "X11").
std::string display_server_from_video_driver(std::string_view driver);

class App final : public WindowModeControl {
public:
    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the user folder, the window and the sound card (silent when there is none) and hands the services
    // to the tree; false, with the reason on stderr, when the folder or the window cannot be had. Nodes are
    // added after it, so every node finds the services in place.
    bool init(const AppOptions& options = {});
    SceneTree& get_tree() { return *tree_; }
    const AppServices& get_services() const;

    // Runs frames until the tree quits or a close is accepted; returns the exit code.
    int run();

    // At once, for the caller between frames; the game's requests go through the services' window mode,
    // applied by the loop after the frame in which they were made.
    WindowMode get_window_mode() const override;
    // Does nothing when the window is already in that mode; a maximised window is restored before going
    // windowed.
    void set_window_mode(WindowMode mode) override;
    const LogicalCanvas& get_logical_canvas() const { return canvas_; }
    // Frames whose picture was rendered and presented; the others kept the picture on screen.
    std::uint64_t get_presented_frame_count() const { return presented_frames_; }

private:
    // The box for a start that failed after the display came up (see AppOptions::folder_failure_note).
    static void show_start_failure(const AppOptions& options, const std::string& reason, std::string_view driver);
    // The window alone; true when it changed. The caller brings the canvas up to date.
    bool change_window_mode(WindowMode mode);
    void update_canvas();
    void update_refresh_rate();
    // Every pending event; false once the tree is finished.
    bool pump_events();
    // A termination signal that came in since the last frame, as the tree's notice.
    void deliver_termination_request();
    bool handle_event(const SDL_Event& event);
    void deliver(const PlatformEvent& event);
    // Sleeps on the event queue until the frame that began at `frame_start` (performance counter) is over,
    // handling what arrives meanwhile.
    void wait_for_next_frame(std::uint64_t frame_start);

    // The services go after the tree (declared first), since nodes reach them while they leave.
    // Kept past the start: where there is no sound card, SDL's audio stops with it, which can take a while.
    std::unique_ptr<SoundCardOpening> sound_card_;
    std::unique_ptr<AudioServer> audio_;
    std::unique_ptr<Clipboard> clipboard_;
    // From init on; before SDL starts, so SDL leaves these signals to us.
    std::unique_ptr<TerminationSignals> termination_;
    SystemClock clock_;
    DeferredWindowMode window_requests_{*this};
    std::unique_ptr<SceneTree> tree_;
    std::unique_ptr<Renderer> renderer_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_renderer_ = nullptr;
    SdlInputTranslator translator_;
    LogicalCanvas canvas_;
    FrameGate gate_;
    LifecycleWatch watch_;
    FramePacer pacer_;
    RenderQueue queue_;
    std::uint64_t presented_frames_ = 0;
    bool vsync_ = false;
    bool sdl_started_ = false;
    bool watch_installed_ = false;
    // Closing the last window sends both a window close and a quit: one request per frame is enough.
    bool close_sent_ = false;
};

} // namespace engine
