#include "engine/app/headless_app.h"

#include "engine/render/renderer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

namespace engine {

HeadlessApp::HeadlessApp(Vector2 canvas_size) : tree_(std::make_unique<SceneTree>()), canvas_size_(canvas_size) {
    tree_->set_pixel_scale(1.0);
    if (Viewport* root = tree_->get_root()) root->set_size(canvas_size_);
}

HeadlessApp::~HeadlessApp() = default;

void HeadlessApp::set_canvas_size(Vector2 size) {
    canvas_size_ = size;
    if (Viewport* root = tree_->get_root()) root->set_size(size);
}

void HeadlessApp::step(double delta) { tree_->step(delta); }

void HeadlessApp::push_input(const InputEvent& event) { tree_->push_input(event); }

void HeadlessApp::send_notice(AppNotice notice) { tree_->notify_app(notice); }

RenderQueue HeadlessApp::collect_render_queue() {
    RenderQueue queue;
    tree_->collect_render_queue(queue);
    return queue;
}

bool HeadlessApp::render_png(const std::string& path) {
    int w = int(canvas_size_.x + 0.5), h = int(canvas_size_.y + 0.5);
    SoftwareRenderer renderer(w, h);
    if (!renderer.is_valid()) return false;
    renderer.render(collect_render_queue());
    return renderer.save_png(path);
}

} // namespace engine
