#pragma once

// The window mode as the game sets it from inside a frame: the request is kept and the app loop applies it
// once the frame's work is over, outside the frame gate. Changing a window's mode makes SDL post window
// events, and posting waits on SDL's event-watch lock, which a paused notice arriving on another thread
// holds while it waits at the gate for this very frame: applying the change in the frame could deadlock.
// Asked in the meantime, the mode is the one requested, so the settings page reads back what it set.

#include <optional>
#include <utility>

#include "engine/scene/app_services.h"

namespace engine {

class DeferredWindowMode final : public WindowModeControl {
public:
    explicit DeferredWindowMode(WindowModeControl& window) : window_(&window) {}

    WindowMode get_window_mode() const override { return pending_ ? *pending_ : window_->get_window_mode(); }
    void set_window_mode(WindowMode mode) override {
        if (mode == get_window_mode()) return;
        // Asking back for the mode in force cancels a request not yet applied.
        if (mode == window_->get_window_mode()) {
            pending_.reset();
            return;
        }
        pending_ = mode;
    }
    // The request for the loop to apply between frames, if one is waiting; asking clears it.
    std::optional<WindowMode> take_pending() { return std::exchange(pending_, std::nullopt); }

private:
    WindowModeControl* window_;
    std::optional<WindowMode> pending_;
};

} // namespace engine
