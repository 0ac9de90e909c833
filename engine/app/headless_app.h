#pragma once

// The runner of tests, tools and `--headless`: a scene tree with no window, renderer or audio device,
// stepped by hand with any delta. Input and notices are injected; a frame can be rendered to a PNG by the
// software renderer without any display.

#include <memory>
#include <string>

#include "engine/core/vector2.h"
#include "engine/input/input_event.h"
#include "engine/render/render_item.h"

namespace engine {

class SceneTree;

class HeadlessApp {
public:
    explicit HeadlessApp(Vector2 canvas_size = {1280.0, 720.0});
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    SceneTree& get_tree() { return *tree_; }
    Vector2 get_canvas_size() const { return canvas_size_; }
    void set_canvas_size(Vector2 size);

    void step(double delta);
    void push_input(const InputEvent& event);
    void send_notice(AppNotice notice);

    // Every visible item's draw list as the renderer would replay it this frame.
    RenderQueue collect_render_queue();
    // Renders the current frame at the canvas size; false when the image cannot be made or written.
    bool render_png(const std::string& path);

private:
    std::unique_ptr<SceneTree> tree_;
    Vector2 canvas_size_;
};

} // namespace engine
