#pragma once

// A canvas item placed by position, rotation and non-uniform scale relative to its parent item. Fish, debris,
// the boss and the world's effect nodes are Node2Ds.

#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/tween_property.h"

namespace engine {

class Node2D : public CanvasItem {
public:
    Node2D() = default;
    explicit Node2D(std::string name) : CanvasItem(std::move(name)) {}

    void set_position(Vector2 position) { position_ = position; }
    Vector2 get_position() const { return position_; }
    // Radians, clockwise on screen.
    void set_rotation(double rotation) { rotation_ = rotation; }
    double get_rotation() const { return rotation_; }
    void set_scale(Vector2 scale) { scale_ = scale; }
    Vector2 get_scale() const { return scale_; }
    void translate(Vector2 offset) { position_ += offset; }
    void rotate(double radians) { rotation_ += radians; }

    Transform2D get_transform() const override { return Transform2D::from_parts(position_, rotation_, scale_); }

    Vector2 get_global_position() const { return get_global_transform().origin; }
    // Keeps the item where it is in the canvas whatever its parents' transforms.
    void set_global_position(Vector2 position);

    // Between this item's local space and the space of its canvas (the world on the default canvas).
    Vector2 to_local(Vector2 global_point) const;
    Vector2 to_global(Vector2 local_point) const;

    static const TweenProperty<Node2D, Vector2> POSITION;
    static const TweenProperty<Node2D, Vector2> SCALE;
    static const TweenProperty<Node2D, double> ROTATION;

private:
    Vector2 position_;
    double rotation_ = 0.0;
    Vector2 scale_{1.0, 1.0};
};

} // namespace engine
