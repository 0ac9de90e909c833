#pragma once

// The paused notice of a phone app, delivered while the system waits. SDL raises it on whatever thread
// tells the app it is leaving (on Android, the Java UI thread), and the system may stop the process as
// soon as the event returns, so the game's save has to run inside the watch: the watch waits for the frame
// in progress to end, delivers the notice, and returns only once every node has handled it.

#include <SDL_events.h>

namespace engine {

class FrameGate;
class SceneTree;

struct LifecycleWatch {
    SceneTree* tree = nullptr;
    FrameGate* gate = nullptr;
};

// Installed with SDL_AddEventWatch, `watch` pointing at a LifecycleWatch that outlives the installation.
int SDLCALL lifecycle_event_watch(void* watch, SDL_Event* event);

} // namespace engine
