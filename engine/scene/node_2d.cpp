/*
 * Provides tween access to position, scale and rotation, and converts points between an item's
 * local space and its canvas.
 */
#include "engine/scene/node_2d.h"

namespace engine {

const TweenProperty<Node2D, Vector2> Node2D::POSITION{
        [](const Node2D& node) { return node.get_position(); },
        [](Node2D& node, const Vector2& value) { node.set_position(value); }};
const TweenProperty<Node2D, Vector2> Node2D::SCALE{[](const Node2D& node) { return node.get_scale(); },
                                                   [](Node2D& node, const Vector2& value) { node.set_scale(value); }};
const TweenProperty<Node2D, double> Node2D::ROTATION{
        [](const Node2D& node) { return node.get_rotation(); },
        [](Node2D& node, const double& value) { node.set_rotation(value); }};

void Node2D::set_global_position(Vector2 position) {
    const CanvasItem* parent = get_parent_item();
    // The parent's inverse turns the canvas point into a parent-relative one: under an unturned,
    // unscaled parent at (100, 50), a target of (130, 70) stores (30, 20). Without a parent item
    // the point is stored unchanged.
    position_ = parent ? parent->get_global_transform().affine_inverse().xform(position) : position;
}

Vector2 Node2D::to_local(Vector2 global_point) const {
    return get_global_transform().affine_inverse().xform(global_point);
}

Vector2 Node2D::to_global(Vector2 local_point) const { return get_global_transform().xform(local_point); }

} // namespace engine
