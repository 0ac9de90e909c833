/*
 * Passes SDL's entering-background event to the tree as a paused notice, through the frame gate;
 * other events are ignored.
 */
#include "engine/app/lifecycle_watch.h"

#include "engine/app/frame_gate.h"
#include "engine/scene/scene_tree.h"

namespace engine {

int SDLCALL lifecycle_event_watch(void* watch, SDL_Event* event) {
    if (event->type != SDL_APP_WILLENTERBACKGROUND) return 0;
    const auto* target = static_cast<const LifecycleWatch*>(watch);
    target->gate->run_between_frames([target] { target->tree->notify_app(AppNotice::Paused); });
    return 0;
}

} // namespace engine
