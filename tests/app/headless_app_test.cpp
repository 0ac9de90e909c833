#include "engine/app/headless_app.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/fake_audio_backend.h"
#include "engine/audio/music_player.h"
#include "engine/core/clock.h"
#include "engine/render/canvas.h"
#include "engine/render/data_root.h"
#include "engine/scene/node_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "tests/app/service_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_output.h"

using namespace engine;

namespace {

class HeadlessAppTest : public ::testing::Test {
protected:
    // The colour is captured by value, since the delegate runs later, when this call has returned.
    // The tree owns the returned node.
    Node2D* add_square(Vector2 position, Color color) {
        auto* node = app.get_tree().get_root()->make_child<Node2D>("Square");
        node->set_position(position);
        node->set_draw_delegate([color](Canvas& canvas) { canvas.draw_rect(Rect2{0, 0, 40, 40}, color); });
        return node;
    }
    HeadlessApp app;
};

} // namespace

TEST_F(HeadlessAppTest, RendersTheTreeToAPngWithoutADisplay) {
    add_square({100, 50}, Color{1, 0, 0, 1});
    app.step(1.0 / 60.0);
    RenderQueue queue = app.collect_render_queue();
    // Only the square draws, so it is the single entry. The check also guards the access to the
    // first element below.
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].transform.origin, (Vector2{100, 50}));

    std::filesystem::path out = test_output_path("headless_app.png");
    ASSERT_TRUE(app.render_png(out.string()));
    // The file is loaded again to prove that it is a readable PNG of the full canvas size, not
    // merely that the call reported success.
    SDL_Surface* image = IMG_Load(out.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 1280);
    EXPECT_EQ(image->h, 720);
    SDL_FreeSurface(image);
}

TEST_F(HeadlessAppTest, CanvasSizeIsTheViewportSize) {
    EXPECT_EQ(app.get_tree().get_root()->get_size(), (Vector2{1280, 720}));
    int changes = 0;
    app.get_tree().get_root()->size_changed.connect([&] { ++changes; });
    app.set_canvas_size({1600, 720});
    EXPECT_EQ(app.get_tree().get_root()->get_size(), (Vector2{1600, 720}));
    EXPECT_EQ(changes, 1);
}

TEST_F(HeadlessAppTest, InjectedInputIsPolledAndNoticesReachTheTree) {
    app.push_input(InputEventKey{Key::D, true, false, {}});
    // The key counts as pressed straight after the push, with no step in between.
    EXPECT_TRUE(app.get_tree().get_input().is_key_pressed(Key::D));

    // The same notice is sent twice, first with automatic quit off and then on, so the setting
    // alone explains why only the second ends the tree.
    app.get_tree().set_auto_accept_quit(false);
    app.send_notice(AppNotice::CloseRequest);
    app.step(0.016);
    EXPECT_FALSE(app.get_tree().is_finished());

    app.get_tree().set_auto_accept_quit(true);
    app.send_notice(AppNotice::CloseRequest);
    app.step(0.016);
    EXPECT_TRUE(app.get_tree().is_finished());
    EXPECT_EQ(app.get_tree().get_exit_code(), 0);
}

TEST(HeadlessAppServices, AHeadlessRunHandsStandInsAndKeepsSavingOff) {
    HeadlessApp app;
    const AppServices& services = app.get_tree().get_root()->make_child<app_test::ServiceReader>()->seen;
    ASSERT_NE(services.window, nullptr);
    ASSERT_NE(services.audio, nullptr);
    ASSERT_NE(services.clipboard, nullptr);
    ASSERT_NE(services.clock, nullptr);
    EXPECT_TRUE(services.os.is_headless());
    EXPECT_EQ(services.os.display_server(), "headless");
    // The empty folder is what turns persistence off, so a headless run writes no save unless a
    // test supplies a folder.
    EXPECT_TRUE(services.user_dir.empty());
    EXPECT_FALSE(services.is_persistence_enabled());
    EXPECT_STREQ(services.audio->backend_name(), "null");
    EXPECT_EQ(services.audio->data_root(), default_data_root());

    // The stand-ins remember what the game asked of them.
    services.window->set_window_mode(WindowMode::Fullscreen);
    // The repeated request is not counted as a change, which is why the count below is 1 and not
    // 2.
    services.window->set_window_mode(WindowMode::Fullscreen);
    EXPECT_EQ(services.window->get_window_mode(), WindowMode::Fullscreen);
    EXPECT_EQ(app.get_window_mode_control().get_change_count(), 1);
    services.clipboard->set_text("鲤鱼");
    EXPECT_EQ(app.get_clipboard().get_text(), "鲤鱼");
}

TEST(HeadlessAppServices, TestsHandInFakesAndAnyPlatform) {
    auto fake = std::make_shared<FakeAudioBackend>();
    // The options take the address of this clock, so it is declared before the app and outlives
    // it. The same order keeps the temporary folder in place until the app is gone.
    ManualClock clock(5000, 1700000000);
    OsInfo::Values phone;
    phone.os_name = "Android";
    phone.display_server = "Android";
    phone.touchscreen = true;
    phone.features.android = true;
    TempFolder user_dir;

    HeadlessAppOptions options;
    options.canvas_size = {1600, 720};
    options.audio_backend = fake;
    options.clock = &clock;
    options.os = OsInfo(phone);
    options.user_dir = user_dir.path();
    HeadlessApp app(options);

    const AppServices& services = app.get_tree().get_root()->make_child<app_test::ServiceReader>()->seen;
    EXPECT_EQ(services.clock, &clock);
    EXPECT_EQ(services.clock->unix_seconds(), 1700000000);
    EXPECT_EQ(services.os.os_name(), "Android");
    EXPECT_TRUE(services.os.has_touchscreen());
    // The Android feature flag is set and no desktop one, so the platform must not report itself
    // as a desktop.
    EXPECT_FALSE(services.os.is_desktop());
    EXPECT_EQ(services.user_dir, user_dir.path());
    EXPECT_STREQ(services.audio->backend_name(), "fake");
    EXPECT_EQ(app.get_tree().get_root()->get_size(), (Vector2{1600, 720}));
}

TEST(HeadlessAppServices, SoundsResolveAgainstTheDataRootAsTexturesDo) {
    auto fake = std::make_shared<FakeAudioBackend>();
    HeadlessAppOptions options;
    options.audio_backend = fake;
    HeadlessApp app(options);
    AudioServer& audio = app.get_audio_server();
    auto voice = audio.create_player();
    std::shared_ptr<AudioStream> coin = audio.load_stream("assets/audio/coin.wav");
    ASSERT_NE(coin, nullptr);
    // The stream keeps the path as it was asked for; the backend receives the one resolved against
    // the data root.
    EXPECT_EQ(coin->path(), "assets/audio/coin.wav");
    voice->set_stream(coin);
    ASSERT_TRUE(voice->play());
    EXPECT_EQ(fake->channel_path(0), resolve_data_path("assets/audio/coin.wav", default_data_root()));
    ASSERT_TRUE(audio.music().load("/elsewhere/bgm1.mp3"));
    ASSERT_TRUE(audio.music().play());
    // An absolute path reaches the backend unchanged, without the data root in front.
    EXPECT_EQ(fake->music_path(), "/elsewhere/bgm1.mp3");
}

TEST(HeadlessAppServices, TheEndOfATuneReachesTheNodesAtTheNextStepOnTheirThread) {
    auto fake = std::make_shared<FakeAudioBackend>();
    // The tune lasts 2 seconds and is later advanced by 3, so its end is certainly passed.
    fake->set_duration("bgm1.mp3", 2.0);
    HeadlessAppOptions options;
    options.audio_backend = fake;
    HeadlessApp app(options);
    MusicPlayer& music = app.get_audio_server().music();
    int finished = 0;
    // Starts as the id of no thread, so it can match the test's thread only if the handler has run
    // there.
    std::thread::id finished_on;
    std::uint64_t finished_in_frame = 0;
    music.finished.connect([&] {
        ++finished;
        finished_on = std::this_thread::get_id();
        finished_in_frame = app.get_tree().get_frame();
    });
    ASSERT_TRUE(music.load("bgm1.mp3"));
    ASSERT_TRUE(music.play());
    app.step(1.0 / 60.0);
    // The mixer's thread reaches the tune's end; the game hears of it at the start of the next step only.
    std::thread mixer([&] { fake->advance(3.0); });
    // The join comes before the count is read, so the mixer's work is complete and the 0 below
    // shows that the signal was held back, not merely slow.
    mixer.join();
    EXPECT_EQ(finished, 0);
    app.step(1.0 / 60.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(finished_on, std::this_thread::get_id());
    // The step before the tune ended was frame 1, so the news arrives in frame 2.
    EXPECT_EQ(finished_in_frame, 2u);
    // One more step shows that the end is reported once and not again on each frame.
    app.step(1.0 / 60.0);
    EXPECT_EQ(finished, 1);
}
