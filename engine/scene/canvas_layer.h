#pragma once

// A separate canvas drawn in screen space: every item below it draws above every item of lower-numbered
// layers, whatever their z. The default canvas (the world, with its camera and tint) is layer 0; the HUD is 1.

#include "engine/core/signal.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"
#include "engine/scene/node.h"

namespace engine {

class CanvasLayer : public Node {
public:
    CanvasLayer() { kind_ = Kind::CanvasLayer; }
    explicit CanvasLayer(std::string name) : Node(std::move(name)) { kind_ = Kind::CanvasLayer; }

    void set_layer(int layer) { layer_ = layer; }
    int get_layer() const { return layer_; }

    // A hidden layer hides all its items; it does not stop them processing.
    void set_visible(bool visible);
    bool is_visible() const { return visible_; }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }

    // The layer's own placement on screen (identity by default).
    void set_offset(Vector2 offset) { offset_ = offset; }
    Vector2 get_offset() const { return offset_; }
    void set_scale(Vector2 scale) { scale_ = scale; }
    Vector2 get_scale() const { return scale_; }
    void set_rotation(double rotation) { rotation_ = rotation; }
    double get_rotation() const { return rotation_; }
    Transform2D get_transform() const { return Transform2D::from_parts(offset_, rotation_, scale_); }

    Signal<> visibility_changed;

private:
    int layer_ = 1;
    Vector2 offset_;
    Vector2 scale_{1.0, 1.0};
    double rotation_ = 0.0;
    bool visible_ = true;
};

} // namespace engine
