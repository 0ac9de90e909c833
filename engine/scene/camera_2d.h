#pragma once

// The default canvas's camera. Its position is the raw centre the game stores and clamps; the view itself is
// limited: per axis the effective centre keeps half a view inside the limit rectangle, or sits at the limits'
// centre when the view is larger than they are. Every query is computed from the current values.

#include "engine/core/rect2.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"
#include "engine/scene/node_2d.h"

namespace engine {

class Camera2D : public Node2D {
public:
    Camera2D() = default;
    explicit Camera2D(std::string name) : Node2D(std::move(name)) {}

    // Uniform; above 1 magnifies. Non-positive values are refused, since they would invert or collapse the
    // view.
    void set_zoom(double zoom);
    double get_zoom() const { return zoom_; }

    void set_limit_rect(const Rect2& limits) { limit_rect_ = limits; }
    Rect2 get_limit_rect() const { return limit_rect_; }

    void set_enabled(bool enabled) { enabled_ = enabled; }
    bool is_enabled() const { return enabled_; }
    // Becomes the viewport's camera while it is in the tree and enabled.
    void make_current();
    bool is_current() const;

    // The centre of the view after the limits, in world units.
    Vector2 get_screen_center_position() const;
    // World -> screen for a viewport of `viewport_size` canvas units.
    Transform2D get_canvas_transform(Vector2 viewport_size) const;
    Vector2 get_view_half_size(Vector2 viewport_size) const;

protected:
    void enter_tree_internal() override;
    void exit_tree_internal() override;

private:
    Vector2 effective_center(Vector2 viewport_size) const;

    double zoom_ = 1.0;
    Rect2 limit_rect_{-10000000.0, -10000000.0, 20000000.0, 20000000.0};
    bool enabled_ = true;
    bool wants_current_ = false;
};

} // namespace engine
