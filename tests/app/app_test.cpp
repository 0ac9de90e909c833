/*
 * Runs the real App through init and run on SDL's event queue and checks what the game sees: exit
 * codes, services, window modes, presented frames and the choice of user folder. Events are pushed
 * before run starts, and small script nodes act inside the loop and end it with quit. Values
 * needed afterwards are copied into locals of the test. The last tests check the video driver
 * helpers alone, without an App.
 */
#include "engine/app/app.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/core/user_data.h"
#include "engine/render/canvas.h"
#include "engine/render/data_root.h"
#include "engine/scene/node.h"
#include "engine/scene/node_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "tests/app/service_reader.h"
#include "tests/support/temp_folder.h"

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
        // The code 3 differs from the 0 of an automatic quit, so the result of run tells which of
        // the two ended the loop.
        get_tree()->quit(3);
    }
};

// Every window test keeps its user folder in a temporary one, never the player's.
class AppTest : public ::testing::Test {
protected:
    AppOptions options() const {
        AppOptions chosen;
        chosen.user_dir = user_dir.path().string();
        return chosen;
    }
    // Declared before the app so that it is destroyed after it: the folder still exists while the
    // app shuts down.
    TempFolder user_dir;
    App app;
};

// SDL copies the event into its queue, so the local may go out of scope before the loop reads it.
void push_close() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

} // namespace

TEST_F(AppTest, WindowCloseQuitsWhenAutomaticQuitIsOn) {
    ASSERT_TRUE(app.init(options())) << SDL_GetError();
    EXPECT_EQ(app.get_tree().get_root()->get_size(), (Vector2{1280, 720}));
    EXPECT_EQ(app.get_window_mode(), WindowMode::Windowed);
    // The request is already waiting when the loop starts; without it nothing in this test would
    // end run.
    push_close();
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(app.get_tree().is_finished());
}

TEST_F(AppTest, WithAutomaticQuitOffTheCloseIsANoticeAndTheGameQuits) {
    ASSERT_TRUE(app.init(options())) << SDL_GetError();
    app.get_tree().set_auto_accept_quit(false);
    auto* handler = app.get_tree().get_root()->make_child<CloseHandler>();
    int* requests = &handler->requests;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    push_close(); // the quit that follows closing the last window is the same request
    int seen = 0;
    // The count is copied out while the handler is leaving the tree, because the node may no
    // longer exist once run has returned. The later expectation reads only the copy.
    handler->tree_exiting.connect([&] { seen = *requests; });
    EXPECT_EQ(app.run(), 3);
    EXPECT_EQ(seen, 1);
}

TEST_F(AppTest, SwitchesBetweenWindowedAndFullscreen) {
    ASSERT_TRUE(app.init(options())) << SDL_GetError();
    app.set_window_mode(WindowMode::Fullscreen);
    EXPECT_EQ(app.get_window_mode(), WindowMode::Fullscreen);
    // Asking again for the mode already in force must leave it alone, not toggle it back.
    app.set_window_mode(WindowMode::Fullscreen);
    EXPECT_EQ(app.get_window_mode(), WindowMode::Fullscreen);
    app.set_window_mode(WindowMode::Windowed);
    EXPECT_EQ(app.get_window_mode(), WindowMode::Windowed);
}

namespace {

// Runs `frames` frames, calling `on_frame` with each frame's number from 1, then quits.
class FrameScript : public Node {
public:
    // Must be at least 1: the count is already 1 at the first comparison, so 0 would never match
    // and the loop would not end.
    int frames = 2;
    std::function<void(int)> on_frame;
    int processed = 0;

protected:
    void process(double) override {
        // Counted before the callback, so the first call receives 1. The quit comes after the
        // callback, so the last frame's callback still runs.
        ++processed;
        if (on_frame) on_frame(processed);
        if (processed == frames) get_tree()->quit(0);
    }
};

} // namespace

TEST_F(AppTest, HandsEveryServiceToTheTreeBeforeNodesEnter) {
    ASSERT_TRUE(app.init(options())) << SDL_GetError();
    // The reader is added after init, so what it has seen is what any node entering the tree at
    // that point would find.
    const AppServices& services = app.get_tree().get_root()->make_child<app_test::ServiceReader>()->seen;
    ASSERT_NE(services.window, nullptr);
    ASSERT_NE(services.audio, nullptr);
    ASSERT_NE(services.clipboard, nullptr);
    ASSERT_NE(services.clock, nullptr);
    EXPECT_FALSE(services.os.is_headless());
    // This is the name of SDL's dummy driver, so the test expects to run with that driver
    // selected. Even then the app does not count as headless.
    EXPECT_EQ(services.os.display_server(), "dummy");
    EXPECT_EQ(services.user_dir, user_dir.path());
    EXPECT_TRUE(services.is_persistence_enabled());
    EXPECT_EQ(services.audio->data_root(), default_data_root());
    services.clipboard->set_text("渔获 42");
    EXPECT_EQ(services.clipboard->get_text(), "渔获 42");
}

TEST_F(AppTest, AWindowModeAskedForInAFrameIsAppliedAfterIt) {
    ASSERT_TRUE(app.init(options())) << SDL_GetError();
    WindowModeControl* window = app.get_tree().get_services().window;
    // Each variable starts at the opposite of its expected value, so a callback that never ran
    // cannot pass the checks.
    WindowMode requested = WindowMode::Windowed, during = WindowMode::Fullscreen, after = WindowMode::Windowed;
    auto* script = app.get_tree().get_root()->make_child<FrameScript>();
    script->on_frame = [&](int frame) {
        if (frame == 1) {
            window->set_window_mode(WindowMode::Fullscreen);
            requested = window->get_window_mode();
            during = app.get_window_mode();
        } else {
            after = app.get_window_mode();
        }
    };
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(requested, WindowMode::Fullscreen); // the settings read back what they set
    EXPECT_EQ(during, WindowMode::Windowed);      // the window itself waits for the frame's end
    EXPECT_EQ(after, WindowMode::Fullscreen);
}

TEST_F(AppTest, AStillPictureIsPresentedOnceWhileEveryFrameStillSteps) {
    ASSERT_TRUE(app.init(options())) << SDL_GetError();
    auto* square = app.get_tree().get_root()->make_child<Node2D>();
    square->set_draw_delegate([](Canvas& canvas) { canvas.draw_rect(Rect2{0, 0, 40, 40}, colors::WHITE); });
    auto* script = app.get_tree().get_root()->make_child<FrameScript>();
    script->frames = 8;
    std::vector<std::uint64_t> presented_before;
    script->on_frame = [&](int frame) {
        // Read before the current frame is presented. Frame 1 therefore sees 0, frames 2 to 4 see
        // the one picture drawn by frame 1, and the move in frame 4 shows up as 2 from frame 5 on.
        presented_before.push_back(app.get_presented_frame_count());
        // Moving an item changes the picture without asking for a repaint.
        if (frame == 4) square->set_position({200, 100});
    };
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(presented_before, (std::vector<std::uint64_t>{0, 1, 1, 1, 2, 2, 2, 2}));
}

TEST_F(AppTest, AFolderThatCannotHoldTheSaveStopsTheStart) {
    // A plain file stands where the folder should be, so no directory can be created or used at
    // that path and init has to fail.
    const std::filesystem::path file = user_dir.path() / "save.json";
    std::fclose(std::fopen(file.c_str(), "w"));
    AppOptions chosen = options();
    chosen.user_dir = file.string();
    EXPECT_FALSE(app.init(chosen));
}

TEST_F(AppTest, AFolderThatCannotHoldTheSaveIsShownInABoxWithTheSameReason) {
    const std::filesystem::path file = user_dir.path() / "save.json";
    std::fclose(std::fopen(file.c_str(), "w"));
    struct Shown {
        std::string title;
        std::string text;
    };
    std::vector<Shown> shown;
    AppOptions chosen = options();
    chosen.user_dir = file.string();
    chosen.folder_failure_note = "无法使用存档文件夹";
    // Takes the place of a real message box, so the test can compare the text and does not wait
    // for someone to close a window.
    chosen.show_failure = [&shown](const std::string& title, const std::string& text) {
        shown.push_back({title, text});
    };
    // Only init runs between the start and the end of the capture, so the captured text holds
    // nothing but its report.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app.init(chosen));
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Velmora");
    ASSERT_TRUE(said.starts_with("velmora: ") && said.ends_with("\n")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Strips the 9 characters of "velmora: " in front and the newline at the end: "velmora: x\n"
    // has 11 characters, so substr(9, 1) leaves "x". The assertion above guarantees at least 10
    // characters, which keeps the subtraction from wrapping around.
    const std::string reason = said.substr(9, said.size() - 10);
    EXPECT_NE(reason.find(file.string()), std::string::npos) << reason;
    EXPECT_EQ(shown[0].text, "无法使用存档文件夹\n\n" + reason);
}

namespace {

// Sets an environment variable (or unsets it, for null) until the end of the scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv may become invalid once the
        // variable is changed.
        if (const char* before = std::getenv(name)) saved_ = before;
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that did not exist before is removed again, not left behind as an empty string,
    // which code may treat differently.
    ~ScopedVariable() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Kept as a bare pointer, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> saved_;
};

} // namespace

TEST_F(AppTest, ARelativeDataHomeNeitherHoldsTheSaveNorMakesAFolderWhereTheGameStarted) {
    TempFolder started_in;
    const std::filesystem::path home = user_dir.path() / "home";
    std::filesystem::create_directory(home);
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process. It is put back before the first
    // assertion, since a failed ASSERT returns at once and would leave later tests in a temporary
    // folder.
    std::filesystem::current_path(started_in.path());
    bool started = false;
    {
        ScopedVariable no_override(USER_DIR_VARIABLE, nullptr);
        ScopedVariable relative_data_home("XDG_DATA_HOME", "relative-data");
        ScopedVariable player_home("HOME", home.c_str());
        // Default options name no user folder, so the environment set above decides. The result is
        // only stored here, so that the variables and the directory are restored before it is
        // checked.
        started = app.init(AppOptions{});
    }
    std::filesystem::current_path(before);
    ASSERT_TRUE(started);
    const AppServices& services = app.get_tree().get_root()->make_child<app_test::ServiceReader>()->seen;
    // A relative XDG_DATA_HOME is passed over and the folder under HOME is used. Had it been
    // followed, "relative-data" would have appeared in the starting directory, which the next
    // check rules out.
    EXPECT_EQ(services.user_dir, home / ".local" / "share" / APP_FOLDER_NAME);
    EXPECT_TRUE(std::filesystem::is_empty(started_in.path()));
}

TEST(AppVideoDriver, OnlyAVisibleDisplayOrOneAskedForByNameOpensAWindow) {
    struct Case {
        const char* driver;
        const char* requested;
        bool visible;
    };
    // The second field is a comma-separated list of requested drivers, matched by whole name and
    // without regard to case. Offscreen and dummy count as visible only when that list names them;
    // an empty driver name does not count.
    const Case cases[] = {
            {"x11", "", true},           {"wayland", "", true},
            {"offscreen", "", false}, // the silent fallback with no display at all
            {"dummy", "", false},        {"offscreen", "offscreen", true},
            {"dummy", "DUMMY", true},    {"dummy", "x11,dummy", true},
            {"offscreen", "x11", false}, {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_visible_video_driver(c.driver, c.requested), c.visible) << c.driver << " / " << c.requested;
    }
}

TEST(AppVideoDriver, NamesTheDisplayServerTheWayOsInfoDoes) {
    EXPECT_EQ(display_server_from_video_driver("x11"), "X11");
    EXPECT_EQ(display_server_from_video_driver("wayland"), "Wayland");
    EXPECT_EQ(display_server_from_video_driver("windows"), "Windows");
    EXPECT_EQ(display_server_from_video_driver("cocoa"), "macOS");
    EXPECT_EQ(display_server_from_video_driver("android"), "Android");
    // A driver without a display name of its own keeps its SDL name.
    EXPECT_EQ(display_server_from_video_driver("dummy"), "dummy");
}
