#pragma once

// The runner of tests, tools and `--headless`: a scene tree with no window, renderer or audio device,
// stepped by hand with any delta. Input and notices are injected; a frame can be rendered to a PNG by the
// software renderer without any display. The tree's services are stand-ins (a window mode that records
// what was asked, an in-memory clipboard, the silent audio device) unless a test hands in fakes of its own.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/headless_services.h"
#include "engine/app/termination_signals.h"
#include "engine/core/clock.h"
#include "engine/core/os_info.h"
#include "engine/core/result.h"
#include "engine/core/vector2.h"
#include "engine/input/input_event.h"
#include "engine/render/render_item.h"

namespace engine {

class AudioBackend;
class AudioServer;
class SceneTree;

struct HeadlessAppOptions {
    Vector2 canvas_size{1280.0, 720.0};
    // The silent device unless given (a test's FakeAudioBackend).
    std::shared_ptr<AudioBackend> audio_backend;
    // The machine's clock unless given (a test's ManualClock); not owned, it must outlive the app.
    Clock* clock = nullptr;
    // What a headless run detects, unless a test poses as another system or edition.
    std::optional<OsInfo> os;
    // Empty: persistence off, as in every headless run; tests hand in a temporary folder to save into.
    std::filesystem::path user_dir;
    // Catches the system's termination signals for the app's life, delivered as the tree's termination
    // notice at the next step; off, they keep whatever handling the process had.
    bool catch_termination_signals = false;
};

class HeadlessApp {
public:
    explicit HeadlessApp(Vector2 canvas_size = {1280.0, 720.0});
    explicit HeadlessApp(HeadlessAppOptions options);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    SceneTree& get_tree() { return *tree_; }
    Vector2 get_canvas_size() const { return canvas_size_; }
    void set_canvas_size(Vector2 size);

    // The stand-ins the tree's services point at, for tests to read back.
    RecordedWindowMode& get_window_mode_control() { return window_mode_; }
    MemoryClipboard& get_clipboard() { return clipboard_; }
    AudioServer& get_audio_server() { return *audio_; }

    // A termination signal caught since the last step is delivered first, as the windowed loop does.
    void step(double delta);
    void push_input(const InputEvent& event);
    void send_notice(AppNotice notice);

    // Every visible item's draw list as the renderer would replay it this frame.
    RenderQueue collect_render_queue();
    // Renders the current frame at the canvas size into a PNG written whole or not at all; the error says
    // why the image could not be made or written.
    Result<void> render_png(const std::string& path);

private:
    // The services go after the tree (declared first), since nodes reach them while they leave.
    RecordedWindowMode window_mode_;
    MemoryClipboard clipboard_;
    SystemClock system_clock_;
    std::unique_ptr<AudioServer> audio_;
    std::unique_ptr<TerminationSignals> termination_;
    std::unique_ptr<SceneTree> tree_;
    Vector2 canvas_size_;
};

} // namespace engine
