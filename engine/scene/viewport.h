#pragma once

// The tree's root: the logical canvas the game draws on (1280 x 720 units unless the app says otherwise),
// the mouse position in those units, the handled flag of the event being dispatched, and the default
// canvas's camera and tint.

#include <vector>

#include "engine/core/color.h"
#include "engine/core/signal.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"
#include "engine/scene/node.h"

namespace engine {

class Camera2D;

class Viewport : public Node {
public:
    Viewport();

    Vector2 get_size() const { return size_; }
    // Emits size_changed when the size differs.
    void set_size(Vector2 size);

    // Canvas units (screen space), from the last pointer event delivered.
    Vector2 get_mouse_position() const { return mouse_position_; }

    void set_input_as_handled() { input_handled_ = true; }
    bool is_input_handled() const { return input_handled_; }

    // World to screen for the default canvas, from the current camera's values at the moment of the call.
    Transform2D get_canvas_transform() const;
    Vector2 screen_to_world(Vector2 screen) const;
    Vector2 world_to_screen(Vector2 world) const;
    // The camera made current last, else the first enabled one in the tree; null when none.
    Camera2D* get_camera_2d() const;

    // The ambient tint of the default canvas (layer 0 only).
    void set_canvas_modulate(Color color) { canvas_modulate_ = color; }
    Color get_canvas_modulate() const { return canvas_modulate_; }

    Signal<> size_changed;

private:
    friend class SceneTree;
    friend class Camera2D;

    void add_camera(Camera2D* camera);
    void remove_camera(Camera2D* camera);

    Vector2 size_{1280.0, 720.0};
    Vector2 mouse_position_;
    bool input_handled_ = false;
    Color canvas_modulate_;
    std::vector<Camera2D*> cameras_;
    Camera2D* current_camera_ = nullptr;
};

} // namespace engine
