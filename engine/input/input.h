#pragma once

// The polling side of input: which keys and buttons are held and where the mouse is, tracked from the events
// actually delivered, so it works headless with injected events. parse_input_event() is also the way code
// injects an event: it is tracked and dispatched at once through the dispatcher the scene tree installs.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/vector2.h"
#include "engine/input/input_event.h"

namespace engine {

class Input {
public:
    using Dispatcher = std::function<void(const InputEvent&)>;

    void set_dispatcher(Dispatcher dispatcher) { dispatcher_ = std::move(dispatcher); }

    // Tracks the event, then dispatches it through all stages before returning.
    void parse_input_event(const InputEvent& event);
    // Updates the polling state only.
    void track(const InputEvent& event);
    // Lets go of every key and button (the window lost focus: no key stays stuck down).
    void release_all();

    bool is_key_pressed(Key key) const { return keys_[std::size_t(key)]; }
    bool is_mouse_button_pressed(MouseButton button) const;
    std::uint32_t get_mouse_button_mask() const { return mouse_mask_; }
    Vector2 get_mouse_position() const { return mouse_position_; }

private:
    Dispatcher dispatcher_;
    std::array<bool, KEY_COUNT> keys_{};
    std::uint32_t mouse_mask_ = 0;
    Vector2 mouse_position_;
};

} // namespace engine
