/*
 * Builds a scene tree on services that need no window, then lets the caller drive it by hand. The
 * constructor fills in whatever the options leave out, hands the tree raw pointers to members of
 * this object, and sizes the root viewport. From then on input, notices and steps go straight to
 * the tree, and a picture is made only when asked for, from the tree's state at that moment.
 */
#include "engine/app/headless_app.h"

#include "engine/audio/audio_server.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/render/data_root.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

namespace engine {

HeadlessApp::HeadlessApp(Vector2 canvas_size) : HeadlessApp(HeadlessAppOptions{.canvas_size = canvas_size}) {}

HeadlessApp::HeadlessApp(HeadlessAppOptions options) : canvas_size_(options.canvas_size) {
    // The options are taken by value, so their contents can be moved out here.
    std::shared_ptr<AudioBackend> backend =
            options.audio_backend ? std::move(options.audio_backend) : std::make_shared<NullAudioBackend>();
    audio_ = std::make_unique<AudioServer>(std::move(backend), default_data_root());
    AppServices services;
    services.window = &window_mode_;
    services.audio = audio_.get();
    services.clipboard = &clipboard_;
    // A clock passed in is used through this pointer for the tree's whole life.
    services.clock = options.clock ? options.clock : &system_clock_;
    services.os = options.os ? std::move(*options.os) : OsInfo::detect(DisplayMode::Headless);
    services.user_dir = std::move(options.user_dir);
    if (options.catch_termination_signals) termination_ = std::make_unique<TerminationSignals>();
    tree_ = std::make_unique<SceneTree>();
    tree_->set_services(std::move(services));
    // One canvas unit is one pixel, which matches the image size render_png chooses.
    tree_->set_pixel_scale(1.0);
    if (Viewport* root = tree_->get_root()) root->set_size(canvas_size_);
}

HeadlessApp::~HeadlessApp() {
    // Explicitly first: the nodes' exit handlers may still use the services.
    tree_.reset();
}

void HeadlessApp::set_canvas_size(Vector2 size) {
    canvas_size_ = size;
    if (Viewport* root = tree_->get_root()) root->set_size(size);
}

void HeadlessApp::step(double delta) {
    // Taking the request clears it, so a SIGTERM and a SIGHUP caught between two steps give a
    // single notice.
    if (termination_ && termination_->take_request()) tree_->notify_app(AppNotice::TerminateRequest);
    tree_->step(delta);
}

void HeadlessApp::push_input(const InputEvent& event) { tree_->push_input(event); }

void HeadlessApp::send_notice(AppNotice notice) { tree_->notify_app(notice); }

RenderQueue HeadlessApp::collect_render_queue() {
    RenderQueue queue;
    tree_->collect_render_queue(queue);
    return queue;
}

Result<void> HeadlessApp::render_png(const std::string& path) {
    // Adding 0.5 before truncating rounds a positive size to the nearest pixel: 1279.6 becomes
    // 1280.
    int w = int(canvas_size_.x + 0.5), h = int(canvas_size_.y + 0.5);
    SoftwareRenderer renderer(w, h);
    if (!renderer.is_valid()) return Error{ErrorCode::Unsupported, "the software renderer did not start"};
    renderer.render(collect_render_queue());
    return renderer.save_png(path);
}

} // namespace engine
