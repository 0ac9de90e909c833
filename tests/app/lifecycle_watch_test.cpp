#include "engine/app/lifecycle_watch.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/app/frame_gate.h"
#include "engine/app/headless_app.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

using namespace engine;

namespace {

// Saves on the paused notice the way the game does, noting whether a frame was running meanwhile.
class Saver : public Node {
public:
    explicit Saver(const std::atomic<bool>& in_frame) : in_frame_(in_frame) {}

    std::atomic<int> saves{0};
    std::atomic<bool> saved_beside_a_frame{false};

protected:
    void notification(Notification what) override {
        if (what != Notification::AppPaused) return;
        if (in_frame_.load()) saved_beside_a_frame = true;
        saves.fetch_add(1);
    }

private:
    const std::atomic<bool>& in_frame_;
};

// The watch as the window app installs it, on SDL's real event path with no window.
class LifecycleWatchTest : public ::testing::Test {
protected:
    LifecycleWatchTest() {
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        saver = app.get_tree().get_root()->make_child<Saver>(in_frame);
        watch = LifecycleWatch{&app.get_tree(), &gate};
        SDL_AddEventWatch(lifecycle_event_watch, &watch);
    }
    ~LifecycleWatchTest() override {
        SDL_DelEventWatch(lifecycle_event_watch, &watch);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    static void post_entering_background() {
        SDL_Event event{};
        event.type = SDL_APP_WILLENTERBACKGROUND;
        SDL_PushEvent(&event);
    }

    HeadlessApp app;
    FrameGate gate;
    LifecycleWatch watch;
    std::atomic<bool> in_frame{false};
    Saver* saver = nullptr;
};

} // namespace

TEST_F(LifecycleWatchTest, ThePausedNoticeWaitsForTheFrameAndTheSaveEndsBeforeTheSystemGoesOn) {
    std::atomic<int> saves_when_the_system_went_on{-1};
    std::thread system;
    {
        FrameGate::Hold frame = gate.hold();
        in_frame = true;
        // The system's thread announces the move to the background while the frame runs.
        system = std::thread([&] {
            post_entering_background();
            saves_when_the_system_went_on = saver->saves.load();
        });
        while (gate.waiting() == 0) std::this_thread::yield();
        app.step(1.0 / 60.0);
        EXPECT_EQ(saver->saves.load(), 0); // held back for as long as the frame lasts
        in_frame = false;
    }
    system.join();
    EXPECT_EQ(saver->saves.load(), 1);
    EXPECT_FALSE(saver->saved_beside_a_frame.load());
    EXPECT_EQ(saves_when_the_system_went_on.load(), 1);
}

TEST_F(LifecycleWatchTest, BetweenFramesAndOnTheLoopsOwnThreadTheNoticeGoesAtOnce) {
    post_entering_background();
    EXPECT_EQ(saver->saves.load(), 1);
    {
        // SDL may raise it on the loop's own thread while the loop holds the gate; waiting would never end.
        FrameGate::Hold frame = gate.hold();
        post_entering_background();
        EXPECT_EQ(saver->saves.load(), 2);
    }
    // Other events pass the watch untouched.
    SDL_Event other{};
    other.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&other);
    EXPECT_EQ(saver->saves.load(), 2);
}
