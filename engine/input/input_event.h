#pragma once

// The input events the game sees, as plain values in one variant, with positions in canvas units, and the
// application notices that arrive beside them (close, back, going to and from the background, resizing).

#include <cstdint>
#include <variant>

#include "engine/core/vector2.h"

namespace engine {

enum class Key {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Escape,
    Enter,
    KpEnter,
    Space,
    Tab,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Right,
    Up,
    Down,
    Shift,
    Ctrl,
    Alt,
    Meta,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equal,
    Comma,
    Period,
    Slash,
    Back, // the Android back button
};
inline constexpr int KEY_COUNT = int(Key::Back) + 1;

enum class MouseButton { None = 0, Left = 1, Right = 2, Middle = 3, WheelUp = 4, WheelDown = 5 };

// Bits of MouseButton values held during a motion: 1 << (button - 1).
enum MouseButtonMask : std::uint32_t {
    MOUSE_BUTTON_MASK_LEFT = 1u << 0,
    MOUSE_BUTTON_MASK_RIGHT = 1u << 1,
    MOUSE_BUTTON_MASK_MIDDLE = 1u << 2,
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    constexpr bool operator==(const KeyModifiers&) const = default;
};

struct InputEventMouseButton {
    MouseButton button = MouseButton::Left;
    bool pressed = false;
    Vector2 position;
    bool double_click = false;
};

struct InputEventMouseMotion {
    Vector2 position;
    Vector2 relative;
    std::uint32_t button_mask = 0;
};

struct InputEventKey {
    Key keycode = Key::Unknown;
    bool pressed = false;
    bool echo = false;
    KeyModifiers modifiers;
};

struct InputEventScreenTouch {
    int index = 0;
    Vector2 position;
    bool pressed = false;
    bool canceled = false;
};

struct InputEventScreenDrag {
    int index = 0;
    Vector2 position;
    Vector2 relative;
};

using InputEvent = std::variant<InputEventMouseButton, InputEventMouseMotion, InputEventKey, InputEventScreenTouch,
                                InputEventScreenDrag>;

// TerminateRequest is the system ending the program (not the window's close button): the program ends
// after it whatever its nodes answer.
enum class AppNotice { CloseRequest, GoBackRequest, Paused, Resumed, ViewportResized, TerminateRequest };

// Helpers for the many handlers that only care about one kind of event.
inline bool is_mouse_event(const InputEvent& event) {
    return std::holds_alternative<InputEventMouseButton>(event) || std::holds_alternative<InputEventMouseMotion>(event);
}
inline bool is_touch_event(const InputEvent& event) {
    return std::holds_alternative<InputEventScreenTouch>(event) || std::holds_alternative<InputEventScreenDrag>(event);
}
// The event's pointer position, or nullptr for keys.
inline const Vector2* event_position(const InputEvent& event) {
    return std::visit(
            [](const auto& e) -> const Vector2* {
                if constexpr (requires { e.position; }) {
                    return &e.position;
                } else {
                    return nullptr;
                }
            },
            event);
}

} // namespace engine
