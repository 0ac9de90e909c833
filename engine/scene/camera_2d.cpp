/*
 * Turns a camera's global position, zoom and limit rectangle into the transform a viewport draws
 * through, and keeps the camera registered with the root viewport while it is in the tree.
 * make_current() also works outside the tree: the wish is remembered and carried out on entry.
 */
#include "engine/scene/camera_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

namespace engine {

namespace {

// Half a view inside the limits, or the limits' centre when the view is wider than they are.
double limited_axis(double raw, double limit_min, double limit_max, double half_view) {
    const double low = limit_min + half_view;
    const double high = limit_max - half_view;
    // Limits 0 to 1000 with half a view of 640 give low 640 and high 360, so the result is 500.
    // std::clamp must not be reached then, as its bounds may not be reversed.
    if (low > high) return (limit_min + limit_max) * 0.5;
    return std::clamp(raw, low, high);
}

} // namespace

void Camera2D::set_zoom(double zoom) {
    if (!(zoom > 0.0) || !std::isfinite(zoom)) return;
    zoom_ = zoom;
}

void Camera2D::make_current() {
    // Stays set when the camera leaves the tree, so entering again makes it current once more.
    wants_current_ = true;
    SceneTree* tree = get_tree();
    if (tree && tree->get_root()) tree->get_root()->current_camera_ = this;
}

bool Camera2D::is_current() const {
    SceneTree* tree = get_tree();
    return tree && tree->get_root() && tree->get_root()->get_camera_2d() == this;
}

Vector2 Camera2D::get_view_half_size(Vector2 viewport_size) const { return viewport_size / (2.0 * zoom_); }

Vector2 Camera2D::effective_center(Vector2 viewport_size) const {
    const Vector2 raw = get_global_position();
    const Vector2 half = get_view_half_size(viewport_size);
    const Vector2 lo = limit_rect_.position;
    const Vector2 hi = limit_rect_.end();
    return {limited_axis(raw.x, lo.x, hi.x, half.x), limited_axis(raw.y, lo.y, hi.y, half.y)};
}

Vector2 Camera2D::get_screen_center_position() const {
    SceneTree* tree = get_tree();
    const Vector2 size = tree && tree->get_root() ? tree->get_root()->get_size() : Vector2{1280.0, 720.0};
    return effective_center(size);
}

Transform2D Camera2D::get_canvas_transform(Vector2 viewport_size) const {
    const Vector2 center = effective_center(viewport_size);
    // With zoom 2, a 1280 x 720 viewport and centre (100, 50) the offset is (440, 260), which puts
    // the centre at (640, 360), mid-screen.
    return Transform2D{{zoom_, 0.0}, {0.0, zoom_}, viewport_size * 0.5 - center * zoom_};
}

void Camera2D::enter_tree_internal() {
    Node2D::enter_tree_internal();
    Viewport* root = get_tree()->get_root();
    if (!root) return;
    root->add_camera(this);
    if (wants_current_) root->current_camera_ = this;
}

void Camera2D::exit_tree_internal() {
    // Done before the base class's exit, while the tree can still be reached.
    if (Viewport* root = get_tree()->get_root()) root->remove_camera(this);
    Node2D::exit_tree_internal();
}

} // namespace engine
