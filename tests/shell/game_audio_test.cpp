/*
 * Exercises GameAudio, the node that plays effects, button clicks and background music, against a
 * fake mixer and a clock moved by hand. GameAudioTest wires backend, server, clock and tree
 * together and adds the service below the root; tests then call play or set_music_allowed, pass
 * time with frame or wait, and read the outcome from the backend and the voices. Effects and
 * clicks start at once, while music starts on a later frame. The last test instead uses a
 * HeadlessApp and the real sound files to measure how much the process reads.
 */
#include "game/shell/game_audio.h"

#include "engine/app/headless_app.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/fake_audio_backend.h"
#include "engine/audio/music_player.h"
#include "engine/core/clock.h"
#include "engine/core/strings.h"
#include "engine/render/data_root.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/viewport.h"
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Music = engine::FakeAudioBackend::MusicState;

class GameAudioTest : public testing::Test {
protected:
    // The display name picks the mode: "headless" turns playback off, which the derived fixture
    // below relies on. The services go into the tree before GameAudio joins, so they are in place
    // when it enters. Sounds and tunes last 0.5 s here, which a frame(0.6) outlasts.
    explicit GameAudioTest(const char* display = "x11") {
        backend->set_default_duration(0.5);
        engine::OsInfo::Values values;
        values.display_server = display;
        engine::AppServices services;
        services.audio = &server;
        services.clock = &clock;
        services.os = engine::OsInfo(values);
        tree.set_services(services);
        audio = tree.get_root()->add_child(std::make_unique<GameAudio>());
    }

    // One frame as the running app drives it: the audio server delivers what the mixer flagged, then the
    // tree steps.
    void frame(double seconds = 1.0 / 60.0) {
        // The cast drops the fraction: a default frame moves the clock by 16 ms, while mixer and
        // tree get the full 1/60 s.
        clock.advance_msec(static_cast<std::int64_t>(seconds * 1000.0));
        backend->advance(seconds);
        server.update();
        tree.step(seconds);
    }
    // Moves only the clock, so repeat intervals run out while voices go on playing and the tree
    // stands still.
    void wait(double seconds) { clock.advance_msec(static_cast<std::int64_t>(seconds * 1000.0)); }

    int voices_playing() const {
        int playing = 0;
        for (int i = 0; i < GameAudio::VOICE_COUNT; ++i) playing += audio->get_voice(i)->is_playing() ? 1 : 0;
        return playing;
    }
    // How often the effect at `path` was started on any voice.
    int starts_of(std::string_view path) const {
        // Channels hold resolved paths, hence the match on the ending; starts are summed because
        // the same effect can land on a different voice each time.
        int starts = 0;
        for (int channel = 0; channel < backend->channel_count(); ++channel) {
            if (engine::ends_with(backend->channel_path(channel), path))
                starts += backend->channel_start_count(channel);
        }
        return starts;
    }
    int total_starts() const {
        int starts = 0;
        for (int channel = 0; channel < backend->channel_count(); ++channel) {
            starts += backend->channel_start_count(channel);
        }
        return starts;
    }
    engine::Button* add_button() { return tree.get_root()->add_child(std::make_unique<engine::Button>("好")); }

    // Declaration order matters: server is built from backend, and tree, declared after server and
    // clock, is destroyed first, while the services it points to still exist.
    std::shared_ptr<engine::FakeAudioBackend> backend = std::make_shared<engine::FakeAudioBackend>();
    engine::AudioServer server{backend};
    engine::ManualClock clock{50'000, 1'700'000'000};
    engine::SceneTree tree;
    GameAudio* audio = nullptr;
};

TEST(GameAudioTable, EveryEffectHasAKeyAPathAndAGap) {
    for (std::size_t i = 0; i < GameAudio::SOUNDS.size(); ++i) {
        const GameAudio::SoundEntry& row = GameAudio::SOUNDS[i];
        SCOPED_TRACE(std::string(row.key));
        EXPECT_TRUE(row.path.starts_with("assets/audio/"));
        EXPECT_GT(row.min_interval, 0.0);
        EXPECT_LT(row.gain_db + GameAudio::EFFECT_BOOST_DB, 0.0);
        for (std::size_t j = i + 1; j < GameAudio::SOUNDS.size(); ++j) EXPECT_NE(row.key, GameAudio::SOUNDS[j].key);
    }
}

TEST_F(GameAudioTest, IsAnAppWideNodeFoundByName) {
    EXPECT_EQ(tree.get_app_node_as<GameAudio>("GameAudio"), audio);
    EXPECT_EQ(audio->get_process_mode(), engine::ProcessMode::Always);
}

// -- Effects ---------------------------------------------------------------------------------------

TEST_F(GameAudioTest, AnEffectPlaysAtItsGainPlusTheBoost) {
    // ASSERT, because the lines below read voice 0, which the effect must have started on. The -11
    // dB already includes the boost.
    ASSERT_TRUE(audio->play("coin"));
    EXPECT_EQ(starts_of("assets/audio/river/coin.wav"), 1);
    EXPECT_NEAR(backend->channel_gain_db(audio->get_voice(0)->channel()), -11.0, 0.01);
    EXPECT_FLOAT_EQ(audio->get_voice(0)->get_volume_db(), -11.0f);
}

TEST_F(GameAudioTest, AKeyWaitsOutItsIntervalAndARefusalDoesNotRestartIt) {
    EXPECT_TRUE(audio->play("auto_catch"));
    EXPECT_FALSE(audio->play("auto_catch"));
    wait(1.5);
    EXPECT_FALSE(audio->play("auto_catch"));
    wait(0.5);
    // Counted from the first start, not from the refusal half a second ago.
    EXPECT_TRUE(audio->play("auto_catch"));
    // Other keys keep their own time.
    EXPECT_TRUE(audio->play("coin"));
}

TEST_F(GameAudioTest, UnknownOrUnloadableKeysAreRefused) {
    EXPECT_FALSE(audio->play("thunder"));
    EXPECT_FALSE(audio->play(""));

    // The unloadable mark is set before the service joins the tree, so it holds whenever the
    // service loads its effects. That takes a second backend, server and tree. The last check
    // shows that one broken effect does not take the others down.
    auto broken = std::make_shared<engine::FakeAudioBackend>();
    engine::AudioServer broken_server{broken};
    engine::SceneTree other;
    broken->set_unloadable(
            engine::resolve_data_path("assets/audio/ui/boss.wav", other.get_texture_cache().data_root()));
    engine::AppServices services;
    services.audio = &broken_server;
    services.clock = &clock;
    services.os = engine::OsInfo(engine::OsInfo::Values{"Linux", "x11"});
    other.set_services(services);
    auto* service = other.get_root()->add_child(std::make_unique<GameAudio>());
    EXPECT_FALSE(service->play("boss"));
    EXPECT_TRUE(service->play("notice"));
}

TEST_F(GameAudioTest, FiveVoicesAtMostAndNoneIsCutOff) {
    // Five different keys, so no interval can refuse one; the sixth request fails only for want of
    // a voice, and the unchanged start total shows that none was replaced.
    for (const char* key : {"click", "cast", "catch", "splash", "upgrade"}) EXPECT_TRUE(audio->play(key)) << key;
    EXPECT_EQ(voices_playing(), 5);
    EXPECT_FALSE(audio->play("boss"));
    EXPECT_EQ(total_starts(), 5);
    // Once one voice is free again the boss gets it, and its interval was not spent on the refusal.
    frame(0.6);
    EXPECT_TRUE(audio->play("boss"));
}

TEST_F(GameAudioTest, AMutedMasterPlaysNothing) {
    server.set_bus_mute(engine::AudioServer::MASTER_BUS, true);
    EXPECT_FALSE(audio->play("notice"));
    server.set_bus_mute(engine::AudioServer::MASTER_BUS, false);
    // Accepted with the clock unmoved, so the muted attempt did not use up the key's interval. The
    // next two tests show the same for "reward" and "cast".
    EXPECT_TRUE(audio->play("notice"));
}

TEST_F(GameAudioTest, AnExternalInterfaceHoldsEverySound) {
    ASSERT_TRUE(audio->play("coin"));
    audio->set_external_ui(true);
    EXPECT_EQ(voices_playing(), 0);
    EXPECT_FALSE(audio->play("reward"));
    audio->set_external_ui(false);
    EXPECT_TRUE(audio->play("reward"));
}

TEST_F(GameAudioTest, TheBackgroundSilencesUntilTheGameReturns) {
    ASSERT_TRUE(audio->play("coin"));
    tree.notify_app(engine::AppNotice::Paused);
    EXPECT_EQ(voices_playing(), 0);
    EXPECT_FALSE(audio->play("cast"));
    tree.notify_app(engine::AppNotice::Resumed);
    EXPECT_TRUE(audio->play("cast"));
}

class HeadlessGameAudio : public GameAudioTest {
protected:
    HeadlessGameAudio() : GameAudioTest("headless") {}
};

TEST_F(HeadlessGameAudio, RulesRunButNothingIsHeard) {
    EXPECT_FALSE(audio->is_playback_enabled());
    // Accepted and then refused by the interval, although nothing reaches the backend: the rules
    // run the same with playback off.
    EXPECT_TRUE(audio->play("coin"));
    EXPECT_FALSE(audio->play("coin"));
    EXPECT_EQ(total_starts(), 0);
    audio->set_music_allowed(true);
    frame();
    EXPECT_EQ(backend->music_state(), Music::Stopped);
}

// -- Clicks ----------------------------------------------------------------------------------------

TEST_F(GameAudioTest, EveryEnabledButtonClicksOnce) {
    engine::Button* button = add_button();
    button->emit_pressed();
    EXPECT_EQ(starts_of("assets/audio/river/click.wav"), 1);

    wait(0.2);
    button->set_disabled(true);
    button->emit_pressed();
    EXPECT_EQ(starts_of("assets/audio/river/click.wav"), 1);
}

TEST_F(GameAudioTest, ButtonsPressedFromCodeForAnotherStaySilent) {
    engine::Button* proxy = add_button();
    // Set after the button joined the tree, so the filter counts at the moment of the press, not
    // when the button was hooked up.
    proxy->set_mouse_filter(engine::MouseFilter::Ignore);
    proxy->emit_pressed();
    EXPECT_EQ(starts_of("assets/audio/river/click.wav"), 0);
}

TEST_F(GameAudioTest, APressThatBuysOrClaimsSoundsOnlyThatEffect) {
    // The game connects its own handler before the button enters the interface, so its effect is
    // started before the click is considered.
    engine::Button* upgrade = tree.get_root()->add_child([this] {
        auto button = std::make_unique<engine::Button>("升级");
        button->pressed.connect([this] { audio->play("upgrade"); });
        return button;
    }());
    // Both handlers run in this one call, in the order they were connected; with "upgrade" started
    // at the same clock reading, the click is left out.
    upgrade->emit_pressed();
    EXPECT_EQ(starts_of("assets/audio/ui/upgrade.wav"), 1);
    EXPECT_EQ(starts_of("assets/audio/river/click.wav"), 0);

    // Later than 0.1 s after it an ordinary press clicks again.
    wait(0.15);
    add_button()->emit_pressed();
    EXPECT_EQ(starts_of("assets/audio/river/click.wav"), 1);
}

TEST_F(GameAudioTest, AButtonEnteringTheTreeAgainClicksOnce) {
    engine::Button* button = add_button();
    std::unique_ptr<engine::Node> taken = tree.get_root()->remove_child(button);
    tree.get_root()->add_child(std::move(taken));
    button->emit_pressed();
    EXPECT_EQ(starts_of("assets/audio/river/click.wav"), 1);
}

TEST_F(GameAudioTest, AfterLeavingAndReturningTheServiceHooksNewButtonsAgain) {
    engine::Button* before = add_button();
    EXPECT_EQ(before->pressed.connection_count(), 1u);
    // Two rounds, so that a hook left over from an earlier visit would show up as a connection
    // count above 1.
    for (int visit = 0; visit < 2; ++visit) {
        std::unique_ptr<engine::Node> taken = tree.get_root()->remove_child(audio);
        // Leaving ended every click connection it had made.
        EXPECT_EQ(before->pressed.connection_count(), 0u) << visit;
        tree.get_root()->add_child(std::move(taken));
        engine::Button* after = add_button();
        EXPECT_EQ(after->pressed.connection_count(), 1u) << visit;
        wait(0.2);
        // The service made its voices anew on entering, so the clicks are counted from here.
        const int clicks = starts_of("assets/audio/river/click.wav");
        after->emit_pressed();
        EXPECT_EQ(starts_of("assets/audio/river/click.wav"), clicks + 1) << visit;
    }
}

TEST_F(GameAudioTest, ButtonsInsideAnAddedSubtreeClickToo) {
    auto panel = std::make_unique<engine::Node>("Panel");
    // Placed in the panel while that is still outside the tree, so only the panel is added
    // directly; the service has to notice the button below it as well.
    engine::Button* inner = panel->make_child<engine::Button>("关闭");
    tree.get_root()->add_child(std::move(panel));
    inner->emit_pressed();
    EXPECT_EQ(starts_of("assets/audio/river/click.wav"), 1);
}

// -- Music -----------------------------------------------------------------------------------------

TEST_F(GameAudioTest, MusicWaitsUntilPlayIsAllowed) {
    frame();
    EXPECT_EQ(backend->music_state(), Music::Stopped);
    audio->set_music_allowed(true);
    EXPECT_EQ(backend->music_state(), Music::Stopped) << "the music follows on the next frame";
    frame();
    EXPECT_EQ(backend->music_state(), Music::Playing);
    EXPECT_TRUE(engine::ends_with(backend->music_path(), "assets/audio/user/bgm1.mp3"));
    EXPECT_NEAR(backend->music_gain_db(), -6.0, 0.01);
}

TEST_F(GameAudioTest, AnExternalInterfacePausesTheMusicAndItResumesInPlace) {
    audio->set_music_allowed(true);
    frame();
    // Keeps the tune within its 0.5 s, so it cannot end and add a second start.
    frame(0.2);
    const double position = backend->music_position();
    audio->set_external_ui(true);
    EXPECT_EQ(backend->music_state(), Music::Paused);
    frame();
    EXPECT_EQ(backend->music_state(), Music::Paused);
    audio->set_external_ui(false);
    frame();
    EXPECT_EQ(backend->music_state(), Music::Playing);
    EXPECT_EQ(backend->music_start_count(), 1) << "resumed, not started over";
    EXPECT_GE(backend->music_position(), position);
}

TEST_F(GameAudioTest, TheTwoTunesTakeTurns) {
    audio->set_music_allowed(true);
    frame();
    EXPECT_EQ(audio->get_music_index(), 0);
    // Outlasts the tune, and one frame does the whole change: the mixer flags the end, the server
    // reports it and the next tune starts. The three starts counted below are bgm1, bgm2 and bgm1
    // again.
    frame(0.6);
    EXPECT_EQ(audio->get_music_index(), 1);
    EXPECT_TRUE(engine::ends_with(backend->music_path(), "assets/audio/user/bgm2.mp3"));
    frame(0.6);
    EXPECT_EQ(audio->get_music_index(), 0);
    EXPECT_TRUE(engine::ends_with(backend->music_path(), "assets/audio/user/bgm1.mp3"));
    EXPECT_EQ(backend->music_start_count(), 3);
}

TEST_F(GameAudioTest, ATuneEndingWhileHeldStartsTheNextOneLater) {
    audio->set_music_allowed(true);
    frame();
    // Advances the mixer alone, so the tune has ended but the end is not yet delivered; permission
    // is withdrawn before the next frame delivers it. The turn still passes to index 1, with
    // nothing started.
    backend->advance(0.6);
    audio->set_music_allowed(false);
    frame();
    EXPECT_EQ(audio->get_music_index(), 1);
    EXPECT_EQ(backend->music_state(), Music::Stopped);
    audio->set_music_allowed(true);
    frame();
    EXPECT_TRUE(engine::ends_with(backend->music_path(), "assets/audio/user/bgm2.mp3"));
}

TEST_F(GameAudioTest, LeavingTheTreeReleasesEverySoundAndTune) {
    audio->set_music_allowed(true);
    frame();
    audio->play("coin");
    // Holding the node keeps it alive, so the zeros below come from leaving the tree and not from
    // destruction.
    std::unique_ptr<engine::Node> taken = tree.get_root()->remove_child(audio);
    EXPECT_EQ(backend->music_state(), Music::Stopped);
    EXPECT_EQ(backend->live_handle_count(), 0);
    EXPECT_EQ(server.voice_count(), 0);
}

} // namespace

namespace {

// Bytes this process has read from files and pipes so far.
long long bytes_read_so_far() {
    // rchar counts what read calls return, even from the page cache, so a sound that was read
    // earlier would still show up. The result is -1 both without this file and without an rchar
    // line.
    std::FILE* io = std::fopen("/proc/self/io", "r");
    if (io == nullptr) return -1;
    long long rchar = -1;
    char line[128];
    while (std::fgets(line, sizeof line, io)) {
        if (std::sscanf(line, "rchar: %lld", &rchar) == 1) break;
    }
    std::fclose(io);
    return rchar;
}

} // namespace

TEST(GameAudioHeadless, TheHeadlessRunReadsNoSoundDataYetEveryEffectHasItsStream) {
    // The final 0 keeps a value already set in the environment.
    setenv("VELMORA_DATA_ROOT", VELMORA_DATA_ROOT, 0);
    std::uintmax_t sound_bytes = 0;
    for (const GameAudio::SoundEntry& row : GameAudio::SOUNDS) {
        // file_size asks for metadata only, and this overload throws if a file is missing, so an
        // absent sound fails the test here.
        sound_bytes += std::filesystem::file_size(engine::resolve_data_path(row.path, VELMORA_DATA_ROOT));
    }
    for (std::string_view tune : GameAudio::MUSIC_PATHS) {
        sound_bytes += std::filesystem::file_size(engine::resolve_data_path(tune, VELMORA_DATA_ROOT));
    }
    ASSERT_GT(sound_bytes, 1'000'000u);

    engine::HeadlessApp app;
    // Taken after the app has started, so its own start-up reads are left out; adding the service
    // and the first step are counted.
    const long long before = bytes_read_so_far();
    if (before < 0) GTEST_SKIP() << "no /proc/self/io here";
    GameAudio* audio = app.get_tree().get_root()->add_child(std::make_unique<GameAudio>());
    app.step(1.0 / 60.0);
    const long long read = bytes_read_so_far() - before;
    // A silent run decodes nothing: far less than even the smallest sound is read.
    EXPECT_LT(read, 4096) << "of " << sound_bytes << " bytes of sound";
    EXPECT_STREQ(app.get_audio_server().backend_name(), "null");
    // Tests that ask which effect a voice was given still see one for every key.
    for (const GameAudio::SoundEntry& row : GameAudio::SOUNDS) {
        // Frees the voices each round; otherwise the limit of five would refuse the sixth key.
        audio->stop_all();
        EXPECT_TRUE(audio->play(row.key)) << row.key;
    }
}
