#pragma once

// Turns SDL events into our input events and app notices. Mouse events that SDL synthesised from touches
// are dropped (touch arrives as touch, never twice), and SDL's 64-bit finger ids become the lowest free
// small index, kept until the finger lifts.

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/vector2.h"
#include "engine/input/input_event.h"

union SDL_Event;

namespace engine {

using PlatformEvent = std::variant<InputEvent, AppNotice>;

// What one SDL event becomes: nothing, one event, or two (a wheel notch is a press and a release).
struct TranslatedEvents {
    PlatformEvent events[2];
    int count = 0;

    const PlatformEvent* begin() const { return events; }
    const PlatformEvent* end() const { return events + count; }
    bool empty() const { return count == 0; }
    void push(PlatformEvent event) { events[count++] = std::move(event); }
};

// Sets the hints that must be in place before SDL_Init: no touch-to-mouse or mouse-to-touch emulation, and
// the Android back button trapped so it reaches us as a key.
void set_input_hints();

Key key_from_sdl(std::int32_t sdl_keycode);

class SdlInputTranslator {
public:
    // Window coordinates divide by `scale` to give canvas units; touches map their 0..1 range onto
    // `canvas_size`.
    void set_canvas_mapping(double scale, Vector2 canvas_size) {
        scale_ = scale > 0.0 ? scale : 1.0;
        canvas_size_ = canvas_size;
    }

    TranslatedEvents translate(const SDL_Event& event);

    // The small index of a finger currently down, or -1.
    int finger_index(std::int64_t finger_id) const;
    void reset_fingers() { fingers_.clear(); }

private:
    int acquire_finger(std::int64_t finger_id);
    int release_finger(std::int64_t finger_id);
    Vector2 window_to_canvas(double x, double y) const { return {x / scale_, y / scale_}; }

    double scale_ = 1.0;
    Vector2 canvas_size_{1280.0, 720.0};
    std::vector<std::int64_t> fingers_; // slot i holds the id of finger index i, or -1 when free
    Vector2 last_mouse_;
};

} // namespace engine
