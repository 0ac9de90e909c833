#include "engine/app/app.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/user_data.h"
#include "engine/render/data_root.h"
#include "engine/render/renderer.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

namespace engine {

namespace {

// A machine waking from sleep resumes where it was instead of catching up on hours of play.
constexpr double MAX_FRAME_DELTA = 0.5;

void queue_redraw_all(Node* node) {
    if (node == nullptr) return;
    if (auto* item = node->as<CanvasItem>()) item->queue_redraw();
    for (int i = 0; i < node->get_child_count(); ++i) queue_redraw_all(node->get_child(i));
}

class SdlClipboard final : public Clipboard {
public:
    void set_text(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
    std::string get_text() const override {
        std::string text;
        if (char* held = SDL_GetClipboardText()) {
            text = held;
            SDL_free(held);
        }
        return text;
    }
};

bool ascii_iequal(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The platform's per-user folder, asked for only when no override names one and the environment it is
// made from is sound: SDL creates it on asking.
Result<std::filesystem::path> open_app_user_dir(const std::string& command_line) {
    UserDirSources sources = UserDirSources::from_environment(command_line);
    if (sources.command_line.empty() && sources.environment.empty() &&
        platform_user_dir_is_safe_to_ask(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))) {
        if (char* pref = SDL_GetPrefPath("", APP_FOLDER_NAME)) {
            sources.platform = pref;
            SDL_free(pref);
        }
    }
    return open_user_dir(sources);
}

// Under the leak checker only. SDL and the GL loader close the system libraries they opened (the display's,
// the GL driver, the sound server's) when they shut down, and a few bytes those libraries never free are
// then reported from a library that is gone: no name is left for the suppression file to match, and
// every windowed run fails. Opened once more, never to be closed, they stay mapped to the end: what they
// still hold is reachable, and whatever they do lose carries their name.
void keep_system_libraries_for_the_leak_checker() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> loaded;
    dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* names) {
                if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                    static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name);
                }
                return 0;
            },
            &loaded);
    // Outside the walk: it holds the loader's lock.
    for (const std::string& name : loaded) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

} // namespace

bool is_visible_video_driver(std::string_view driver, std::string_view requested) {
    if (driver.empty()) return false;
    if (!ascii_iequal(driver, "offscreen") && !ascii_iequal(driver, "dummy")) return true;
    // The hint may list several drivers, separated by commas.
    while (!requested.empty()) {
        const std::size_t comma = requested.find(',');
        if (ascii_iequal(driver, requested.substr(0, comma))) return true;
        if (comma == std::string_view::npos) break;
        requested.remove_prefix(comma + 1);
    }
    return false;
}

std::string display_server_from_video_driver(std::string_view driver) {
    struct Name {
        std::string_view driver;
        const char* server;
    };
    static constexpr Name NAMES[] = {{"x11", "X11"},      {"wayland", "Wayland"}, {"windows", "Windows"},
                                     {"cocoa", "macOS"},  {"android", "Android"}, {"uikit", "iOS"},
                                     {"kmsdrm", "KMSDRM"}};
    for (const Name& name : NAMES) {
        if (ascii_iequal(driver, name.driver)) return name.server;
    }
    return std::string(driver);
}

App::App() : tree_(std::make_unique<SceneTree>()) {}

App::~App() {
    if (watch_installed_) SDL_DelEventWatch(lifecycle_event_watch, &watch_);
    // The nodes go first: their exit_tree and predelete may still reach the window, the services and the
    // renderer, which go after.
    tree_.reset();
    renderer_.reset();
    audio_.reset();
    sound_card_.reset();
    if (sdl_renderer_) SDL_DestroyRenderer(sdl_renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

const AppServices& App::get_services() const { return tree_->get_services(); }

bool App::init(const AppOptions& options) {
    set_input_hints();
    termination_ = std::make_unique<TerminationSignals>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "velmora: no display to open a window on (%s); use --headless to run without one\n",
                     SDL_GetError());
        return false;
    }
    sdl_started_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!is_visible_video_driver(driver ? driver : "", requested ? requested : "")) {
        // Without a display SDL falls back to drawing into memory: the game would run unseen, at full speed,
        // for ever.
        std::fprintf(stderr,
                     "velmora: no display to open a window on (only SDL's \"%s\" video driver started); use "
                     "--headless to run without one\n",
                     driver ? driver : "");
        return false;
    }
    // The folder before the window: a player who named a file or a locked folder hears so before anything
    // opens, and a run with no display creates no folder.
    Result<std::filesystem::path> user_dir = open_app_user_dir(options.user_dir);
    if (!user_dir) {
        const std::string reason = "cannot keep the save there: " + user_dir.error().message;
        std::fprintf(stderr, "velmora: %s\n", reason.c_str());
        show_start_failure(options, reason, driver ? driver : "");
        return false;
    }
    // The sound card answers while the window and the renderer open.
    sound_card_ = std::make_unique<SoundCardOpening>();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.mode == WindowMode::Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.mode == WindowMode::Maximized) flags |= SDL_WINDOW_MAXIMIZED;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        std::fprintf(stderr, "velmora: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    sdl_renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_renderer_) sdl_renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_renderer_) {
        std::fprintf(stderr, "velmora: cannot create a renderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    vsync_ = SDL_GetRendererInfo(sdl_renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    renderer_ = std::make_unique<Renderer>(sdl_renderer_);

    audio_ = AudioServer::create(*sound_card_, default_data_root());
    clipboard_ = std::make_unique<SdlClipboard>();
    AppServices services;
    services.window = &window_requests_;
    services.audio = audio_.get();
    services.clipboard = clipboard_.get();
    services.clock = &clock_;
    services.os = OsInfo::detect(DisplayMode::Windowed);
    services.os.set_display_server(display_server_from_video_driver(driver ? driver : ""));
    services.user_dir = user_dir.value();
    tree_->set_services(std::move(services));

    watch_ = LifecycleWatch{tree_.get(), &gate_};
    SDL_AddEventWatch(lifecycle_event_watch, &watch_);
    watch_installed_ = true;
    update_canvas();
    update_refresh_rate();
    keep_system_libraries_for_the_leak_checker();
    return true;
}

void App::show_start_failure(const AppOptions& options, const std::string& reason, std::string_view driver) {
    const std::string text =
            options.folder_failure_note.empty() ? reason : options.folder_failure_note + "\n\n" + reason;
    if (options.show_failure) {
        options.show_failure(options.title, text);
        return;
    }
    // The dummy and off-screen drivers a test asks for by name have nobody looking at them.
    if (!is_visible_video_driver(driver, "")) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, options.title.c_str(), text.c_str(), nullptr);
}

void App::update_canvas() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_renderer_, &dw, &dh);
    LogicalCanvas next = LogicalCanvas::from_window({double(ww), double(wh)}, {double(dw), double(dh)});
    bool rescaled = std::fabs(next.pixel_scale - canvas_.pixel_scale) > 1e-6;
    canvas_ = next;
    translator_.set_canvas_mapping(canvas_.scale, canvas_.size);
    renderer_->set_output_scale(canvas_.pixel_scale);
    tree_->set_pixel_scale(canvas_.pixel_scale);
    pacer_.invalidate();
    if (Viewport* root = tree_->get_root()) {
        root->set_size(canvas_.size);
        // Feathers, circle segments and glyph rasters were sized for the old scale.
        if (rescaled) queue_redraw_all(root);
    }
}

void App::update_refresh_rate() {
    // With vsync the present waits for the display, whatever its rate; without it the loop holds 60/s.
    SDL_DisplayMode mode{};
    const bool known = vsync_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0;
    pacer_.set_refresh_rate(known ? double(mode.refresh_rate) : FramePacer::DEFAULT_REFRESH_HZ);
}

bool App::pump_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (!handle_event(event)) return false;
    }
    return true;
}

bool App::handle_event(const SDL_Event& event) {
    // Taken per event and dropped before SDL is asked for the next one: SDL runs event watches while it
    // fetches, and the paused notice's watch must find the gate open.
    FrameGate::Hold hold = gate_.hold();
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys released while another window has focus never reach us; none may stay held.
            tree_->get_input().release_all();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            pacer_.invalidate();
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            update_refresh_rate();
            break;
        default:
            break;
        }
    } else if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        pacer_.invalidate();
        // A phone that lost its GL context lost what the targets held, while the geometry stays the same.
        if (renderer_) renderer_->forget_kept_pixels();
    }
    for (const PlatformEvent& translated : translator_.translate(event)) {
        if (const auto* notice = std::get_if<AppNotice>(&translated)) {
            if (*notice == AppNotice::CloseRequest) {
                if (close_sent_) continue;
                close_sent_ = true;
            }
            // The event watch already delivered it, synchronously.
            if (*notice == AppNotice::Paused) continue;
            // A finger down when the app left never lifts; the first touch after coming back is index 0.
            if (*notice == AppNotice::Resumed) {
                translator_.reset_fingers();
                tree_->get_input().release_all();
            }
        }
        deliver(translated);
        if (tree_->is_finished()) return false;
    }
    return true;
}

void App::deliver(const PlatformEvent& event) {
    if (const auto* input = std::get_if<InputEvent>(&event)) {
        tree_->push_input(*input);
        return;
    }
    AppNotice notice = std::get<AppNotice>(event);
    if (notice == AppNotice::ViewportResized) update_canvas();
    tree_->notify_app(notice);
}

void App::deliver_termination_request() {
    if (!termination_ || !termination_->take_request()) return;
    FrameGate::Hold hold = gate_.hold();
    tree_->notify_app(AppNotice::TerminateRequest);
}

void App::wait_for_next_frame(std::uint64_t frame_start) {
    const double frequency = double(SDL_GetPerformanceFrequency());
    for (;;) {
        const double elapsed = double(SDL_GetPerformanceCounter() - frame_start) / frequency;
        const int wait = pacer_.wait_msec(elapsed);
        if (wait <= 0) return;
        SDL_Event event;
        // Sleeps in the system until an event comes or the frame is due; a timeout means it is due.
        if (SDL_WaitEventTimeout(&event, wait) == 0) return;
        if (!handle_event(event)) return;
    }
}

int App::run() {
    if (!window_) return 1;
    const double frequency = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!tree_->is_finished()) {
        const Uint64 frame_start = SDL_GetPerformanceCounter();
        if (!pump_events()) break;
        // The save it asks for runs here, on this thread, never inside the signal handler.
        deliver_termination_request();
        bool rendered = false;
        {
            FrameGate::Hold hold = gate_.hold();
            const Uint64 now = SDL_GetPerformanceCounter();
            const double delta = std::min(MAX_FRAME_DELTA, double(now - last) / frequency);
            last = now;
            close_sent_ = false;
            // Timers, tweens and the rules run every frame; only the picture waits for a change.
            tree_->step(delta);
            if (tree_->is_finished()) break;
            queue_.clear();
            tree_->collect_render_queue(queue_);
            const std::uint64_t serial = tree_->get_recording_serial();
            if (pacer_.needs_render(queue_, serial)) {
                renderer_->render(queue_);
                pacer_.presented(queue_, serial);
                rendered = true;
            }
        }
        // Presenting reads nothing of the tree; with vsync it is where the loop waits for the display.
        if (rendered) {
            SDL_RenderPresent(sdl_renderer_);
            ++presented_frames_;
        }
        if (std::optional<WindowMode> mode = window_requests_.take_pending(); mode && change_window_mode(*mode)) {
            FrameGate::Hold hold = gate_.hold();
            update_canvas();
        }
        wait_for_next_frame(frame_start);
    }
    return tree_->get_exit_code();
}

WindowMode App::get_window_mode() const {
    if (!window_) return WindowMode::Windowed;
    Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP ||
        (flags & SDL_WINDOW_FULLSCREEN) != 0) {
        return WindowMode::Fullscreen;
    }
    if (flags & SDL_WINDOW_MAXIMIZED) return WindowMode::Maximized;
    return WindowMode::Windowed;
}

void App::set_window_mode(WindowMode mode) {
    if (change_window_mode(mode)) update_canvas();
}

bool App::change_window_mode(WindowMode mode) {
    if (!window_) return false;
    WindowMode current = get_window_mode();
    if (current == mode) return false;
    switch (mode) {
    case WindowMode::Fullscreen:
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
    case WindowMode::Windowed:
        if (current == WindowMode::Fullscreen) SDL_SetWindowFullscreen(window_, 0);
        // A maximised window asked to be windowed is restored first, or it would stay full size.
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
        break;
    case WindowMode::Maximized:
        if (current == WindowMode::Fullscreen) SDL_SetWindowFullscreen(window_, 0);
        SDL_MaximizeWindow(window_);
        break;
    }
    return true;
}

} // namespace engine
