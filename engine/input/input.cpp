/*
 * Folds each event into the held keys, held buttons and pointer position, then passes it to the
 * dispatcher if one is set. Tracking comes first, so a handler that polls during dispatch sees the
 * state the event has just made. Touch events reach the dispatcher but leave the polling state
 * alone.
 */
#include "engine/input/input.h"

#include <type_traits>

namespace engine {

namespace {

std::uint32_t mask_of(MouseButton button) {
    int b = int(button);
    // Left, Right and Middle give 1, 2 and 4; the wheel values give 0, so a notch never counts as
    // held.
    return (b >= 1 && b <= 3) ? (1u << (b - 1)) : 0u;
}

} // namespace

void Input::parse_input_event(const InputEvent& event) {
    track(event);
    if (dispatcher_) dispatcher_(event);
}

void Input::track(const InputEvent& event) {
    std::visit(
            [this](const auto& e) {
                using T = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<T, InputEventKey>) {
                    if (e.keycode != Key::Unknown) keys_[std::size_t(e.keycode)] = e.pressed;
                } else if constexpr (std::is_same_v<T, InputEventMouseButton>) {
                    mouse_position_ = e.position;
                    if (e.pressed) {
                        mouse_mask_ |= mask_of(e.button);
                    } else {
                        mouse_mask_ &= ~mask_of(e.button);
                    }
                } else if constexpr (std::is_same_v<T, InputEventMouseMotion>) {
                    mouse_position_ = e.position;
                }
            },
            event);
}

void Input::release_all() {
    keys_.fill(false);
    mouse_mask_ = 0;
}

bool Input::is_mouse_button_pressed(MouseButton button) const { return (mouse_mask_ & mask_of(button)) != 0; }

} // namespace engine
