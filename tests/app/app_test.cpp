#include "engine/app/app.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"

using namespace engine;

namespace {

// Answers a close request the way the game does with automatic quit off: it decides, then quits.
class CloseHandler : public Node {
public:
    int requests = 0;

protected:
    void notification(Notification what) override {
        if (what != Notification::CloseRequest) return;
        ++requests;
        get_tree()->quit(3);
    }
};

void push_close() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

} // namespace

TEST(App, WindowCloseQuitsWhenAutomaticQuitIsOn) {
    App app;
    ASSERT_TRUE(app.init()) << SDL_GetError();
    EXPECT_EQ(app.get_tree().get_root()->get_size(), (Vector2{1280, 720}));
    EXPECT_EQ(app.get_window_mode(), WindowMode::Windowed);
    push_close();
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(app.get_tree().is_finished());
}

TEST(App, WithAutomaticQuitOffTheCloseIsANoticeAndTheGameQuits) {
    App app;
    ASSERT_TRUE(app.init()) << SDL_GetError();
    app.get_tree().set_auto_accept_quit(false);
    auto* handler = app.get_tree().get_root()->make_child<CloseHandler>();
    int* requests = &handler->requests;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    push_close(); // the quit that follows closing the last window is the same request
    int seen = 0;
    handler->tree_exiting.connect([&] { seen = *requests; });
    EXPECT_EQ(app.run(), 3);
    EXPECT_EQ(seen, 1);
}

TEST(App, SwitchesBetweenWindowedAndFullscreen) {
    App app;
    ASSERT_TRUE(app.init()) << SDL_GetError();
    app.set_window_mode(WindowMode::Fullscreen);
    EXPECT_EQ(app.get_window_mode(), WindowMode::Fullscreen);
    app.set_window_mode(WindowMode::Fullscreen);
    EXPECT_EQ(app.get_window_mode(), WindowMode::Fullscreen);
    app.set_window_mode(WindowMode::Windowed);
    EXPECT_EQ(app.get_window_mode(), WindowMode::Windowed);
}
