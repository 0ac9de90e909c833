#include "engine/app/app.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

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

// Runs on the thread that raises the event: the game's save must finish before the system may stop us, so the
// paused notice cannot wait for the next frame's event pump.
int SDLCALL lifecycle_watch(void* user, SDL_Event* event) {
    if (event->type == SDL_APP_WILLENTERBACKGROUND) static_cast<SceneTree*>(user)->notify_app(AppNotice::Paused);
    return 0;
}

} // namespace

App::App() : tree_(std::make_unique<SceneTree>()) {}

App::~App() {
    if (sdl_started_) SDL_DelEventWatch(lifecycle_watch, tree_.get());
    // The nodes go first: their exit_tree and predelete may still reach the window, the renderer goes after.
    tree_.reset();
    renderer_.reset();
    if (sdl_renderer_) SDL_DestroyRenderer(sdl_renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool App::init(const AppOptions& options) {
    set_input_hints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "velmora: cannot start SDL video: %s\n", SDL_GetError());
        return false;
    }
    sdl_started_ = true;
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
    renderer_ = std::make_unique<Renderer>(sdl_renderer_);
    SDL_AddEventWatch(lifecycle_watch, tree_.get());
    update_canvas();
    return true;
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
    if (Viewport* root = tree_->get_root()) {
        root->set_size(canvas_.size);
        // Feathers, circle segments and glyph rasters were sized for the old scale.
        if (rescaled) queue_redraw_all(root);
    }
}

bool App::pump_events() {
    SDL_Event event;
    bool close_sent = false;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released while another window has focus never reach us; none may stay held.
            tree_->get_input().release_all();
        }
        for (const PlatformEvent& translated : translator_.translate(event)) {
            if (const auto* notice = std::get_if<AppNotice>(&translated)) {
                // Closing the last window sends both a window close and a quit: one request is enough.
                if (*notice == AppNotice::CloseRequest) {
                    if (close_sent) continue;
                    close_sent = true;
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

int App::run() {
    if (!window_) return 1;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    RenderQueue queue;
    while (!tree_->is_finished()) {
        if (!pump_events()) break;
        Uint64 now = SDL_GetPerformanceCounter();
        double delta = std::min(MAX_FRAME_DELTA, double(now - last) / double(frequency));
        last = now;
        tree_->step(delta);
        if (tree_->is_finished()) break;
        queue.clear();
        tree_->collect_render_queue(queue);
        renderer_->render(queue);
        SDL_RenderPresent(sdl_renderer_);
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
    if (!window_) return;
    WindowMode current = get_window_mode();
    if (current == mode) return;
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
    update_canvas();
}

} // namespace engine
