/*
 * Holds the canvas size and the registered cameras, and converts points between screen and world.
 * Each conversion looks up the current camera afresh, so nothing needs invalidating when a camera
 * changes. With no enabled camera a default transform is used.
 */
#include "engine/scene/viewport.h"

#include <algorithm>

#include "engine/scene/camera_2d.h"

namespace engine {

Viewport::Viewport() : Node("root") { set_process_mode(ProcessMode::Always); }

// The negated comparisons turn away NaN as well.
void Viewport::set_size(Vector2 size) {
    // A zero or negative size would make every screen/world conversion divide by nothing.
    if (!(size.x > 0.0) || !(size.y > 0.0) || size == size_) return;
    size_ = size;
    size_changed.emit();
}

Transform2D Viewport::get_canvas_transform() const {
    const Camera2D* camera = get_camera_2d();
    return camera ? camera->get_canvas_transform(size_) : Transform2D{};
}

Vector2 Viewport::screen_to_world(Vector2 screen) const {
    return get_canvas_transform().affine_inverse().xform(screen);
}

Vector2 Viewport::world_to_screen(Vector2 world) const { return get_canvas_transform().xform(world); }

Camera2D* Viewport::get_camera_2d() const {
    // A disabled current camera is passed over but stays remembered, so enabling it brings it
    // back.
    if (current_camera_ && current_camera_->is_enabled()) return current_camera_;
    for (Camera2D* camera : cameras_) {
        if (camera->is_enabled()) return camera;
    }
    return nullptr;
}

void Viewport::add_camera(Camera2D* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
}

void Viewport::remove_camera(Camera2D* camera) {
    std::erase(cameras_, camera);
    // Cleared here because get_camera_2d() dereferences the pointer.
    if (current_camera_ == camera) current_camera_ = nullptr;
}

} // namespace engine
