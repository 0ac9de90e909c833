#pragma once

// The seam between the scene tree's input dispatch and the GUI: between the early `input` stage and the late
// `unhandled_input` stage the tree hands every event to the router, which delivers it to controls.

#include "engine/input/input_event.h"

namespace engine {

class GuiInputRouter {
public:
    virtual ~GuiInputRouter() = default;
    // True when a control consumed the event, so the late stage does not see it.
    virtual bool route(const InputEvent& event) = 0;
    // The app is leaving the foreground: a finger or button held now may never send its release, so every
    // press in progress ends here, before the tree hears of the pause.
    virtual void app_paused() {}
};

} // namespace engine
