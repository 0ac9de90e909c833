/*
 * Runs the audio server, its voices and its music player on a fake backend that records gains,
 * channels and positions and whose time moves only by advance. Tests act through the server and
 * then read from the fake what reached the device. The shared fixture owns both ends, and
 * MusicPlayerTest adds a listener on the finished signal. The end of a tune travels in two stages:
 * the backend notes it during advance, and the server delivers it at the next update.
 */
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/fake_audio_backend.h"
#include "engine/audio/music_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using engine::AudioServer;
using engine::AudioStreamPlayer;
using engine::FakeAudioBackend;
using engine::MusicPlayer;

namespace {

// In decibels. The levels used in these tests are exact as floats, so the margin only has to cover
// arithmetic.
constexpr double DB_TOLERANCE = 1e-9;

class AudioServerTest : public testing::Test {
protected:
    // The fake is declared before the server, so it exists when the server receives it and
    // outlives the server's destruction.
    AudioServerTest() : fake(std::make_shared<FakeAudioBackend>()), server(fake) {}

    // Gives a stopped voice with its stream and level set; the caller decides when to play it.
    std::unique_ptr<AudioStreamPlayer> voice_with(const std::string& path, float volume_db = 0.0f) {
        auto voice = server.create_player();
        voice->set_stream(server.load_stream(path));
        voice->set_volume_db(volume_db);
        return voice;
    }

    std::shared_ptr<FakeAudioBackend> fake;
    AudioServer server;
};

TEST_F(AudioServerTest, OnlyTheMasterBusExists) {
    EXPECT_EQ(server.get_bus_count(), 1);
    EXPECT_EQ(server.get_bus_index("Master"), AudioServer::MASTER_BUS);
    EXPECT_EQ(server.get_bus_index("Music"), -1);
    EXPECT_EQ(server.get_bus_name(0), "Master");
}

struct GainCase {
    float player_db;
    float master_db;
    double expected_db;
};

TEST_F(AudioServerTest, VoiceAndMusicGainIsPlayerPlusMasterClampedAtFullScale) {
    const GainCase cases[] = {
            {0.0f, 0.0f, 0.0},       {-11.0f, 0.0f, -11.0}, {-6.0f, -40.0f, -46.0},
            {-24.0f, -12.5f, -36.5}, {4.0f, -1.0f, 0.0},    {3.0f, 5.0f, 0.0},
    };
    auto voice = voice_with("coin.wav");
    ASSERT_TRUE(server.music().load("bgm1.mp3"));
    for (const GainCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player_db << " master " << c.master_db);
        voice->set_volume_db(c.player_db);
        server.music().set_volume_db(c.player_db);
        server.set_bus_volume_db(AudioServer::MASTER_BUS, c.master_db);
        // Neither the voice nor the music is playing, so this also shows that levels reach the
        // device before a start.
        EXPECT_NEAR(fake->channel_gain_db(voice->channel()), c.expected_db, DB_TOLERANCE);
        EXPECT_NEAR(fake->music_gain_db(), c.expected_db, DB_TOLERANCE);
    }
}

TEST_F(AudioServerTest, MasterChangeReachesVoicesAlreadyPlayingAndTheMusic) {
    auto first = voice_with("coin.wav", -11.0f);
    auto second = voice_with("boss.wav", -6.0f);
    ASSERT_TRUE(first->play());
    ASSERT_TRUE(second->play());
    ASSERT_TRUE(server.music().load("bgm1.mp3"));
    server.music().set_volume_db(-6.0f);
    ASSERT_TRUE(server.music().play());

    // Changed after both voices and the tune have started, so the new gain must be pushed to what
    // is running: -11 - 20 = -31 and -6 - 20 = -26.
    server.set_bus_volume_db(AudioServer::MASTER_BUS, -20.0f);

    EXPECT_NEAR(fake->channel_gain_db(first->channel()), -31.0, DB_TOLERANCE);
    EXPECT_NEAR(fake->channel_gain_db(second->channel()), -26.0, DB_TOLERANCE);
    EXPECT_NEAR(fake->music_gain_db(), -26.0, DB_TOLERANCE);
}

TEST_F(AudioServerTest, MuteSilencesEverythingAndKeepsTheMasterLevel) {
    auto voice = voice_with("click.wav", -11.0f);
    ASSERT_TRUE(server.music().load("bgm1.mp3"));
    server.music().set_volume_db(-6.0f);
    server.set_bus_volume_db(AudioServer::MASTER_BUS, -40.0f);

    server.set_bus_mute(AudioServer::MASTER_BUS, true);
    EXPECT_TRUE(server.is_bus_mute(AudioServer::MASTER_BUS));
    // Mute is kept apart from the level, so reading the volume back gives -40 and not silence.
    EXPECT_FLOAT_EQ(server.get_bus_volume_db(AudioServer::MASTER_BUS), -40.0f);
    EXPECT_TRUE(std::isinf(fake->channel_gain_db(voice->channel())));
    EXPECT_TRUE(std::isinf(fake->music_gain_db()));

    // A voice made or turned up while muted stays silent too.
    auto late = voice_with("coin.wav", -3.0f);
    // The new level is remembered although nothing is heard, and the check after unmuting relies
    // on it.
    voice->set_volume_db(-5.0f);
    EXPECT_TRUE(std::isinf(fake->channel_gain_db(late->channel())));
    EXPECT_TRUE(std::isinf(fake->channel_gain_db(voice->channel())));

    server.set_bus_mute(AudioServer::MASTER_BUS, false);
    // Unmuting uses the levels as they are now: -5 - 40 = -45 for the voice raised while muted, -3
    // - 40 = -43 for the one made then.
    EXPECT_NEAR(fake->channel_gain_db(voice->channel()), -45.0, DB_TOLERANCE);
    EXPECT_NEAR(fake->channel_gain_db(late->channel()), -43.0, DB_TOLERANCE);
    EXPECT_NEAR(fake->music_gain_db(), -46.0, DB_TOLERANCE);
}

// -inf dB is what a volume slider at zero gives: it silences; NaN and +inf are no level and change nothing.
TEST_F(AudioServerTest, MinusInfinityDbSilencesWhileNanAndPlusInfinityAreIgnored) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    enum class Target { Master, Voice, Music };
    struct LevelCase {
        float level;
        bool silences;
    };
    const LevelCase levels[] = {{-INF, true}, {std::numeric_limits<float>::quiet_NaN(), false}, {INF, false}};
    // Two equal infinities differ by NaN, which EXPECT_NEAR would fail, so infinite gains are
    // compared exactly.
    auto expect_db = [](double actual, double expected) {
        if (std::isinf(expected)) {
            EXPECT_EQ(actual, expected);
        } else {
            EXPECT_NEAR(actual, expected, DB_TOLERANCE);
        }
    };
    auto voice = voice_with("coin.wav");
    ASSERT_TRUE(server.music().load("bgm1.mp3"));
    for (const Target target : {Target::Master, Target::Voice, Target::Music}) {
        for (const LevelCase& c : levels) {
            SCOPED_TRACE(testing::Message() << "target " << static_cast<int>(target) << " level " << c.level);
            // Each case starts from audible levels, which also shows that leaving silence restores them.
            server.set_bus_volume_db(AudioServer::MASTER_BUS, -12.0f);
            voice->set_volume_db(-3.0f);
            server.music().set_volume_db(-5.0f);
            expect_db(fake->channel_gain_db(voice->channel()), -15.0);
            expect_db(fake->music_gain_db(), -17.0);

            float stored = 0.0f;
            // The level the target had before this case, which a refused value must leave in
            // place.
            float before = 0.0f;
            switch (target) {
            case Target::Master:
                server.set_bus_volume_db(AudioServer::MASTER_BUS, c.level);
                stored = server.get_bus_volume_db(AudioServer::MASTER_BUS);
                before = -12.0f;
                break;
            case Target::Voice:
                voice->set_volume_db(c.level);
                stored = voice->get_volume_db();
                before = -3.0f;
                break;
            case Target::Music:
                server.music().set_volume_db(c.level);
                stored = server.music().get_volume_db();
                before = -5.0f;
                break;
            }
            // The stored level is checked as well as the gain, so a NaN cannot sit in the getter
            // while the device looks right.
            EXPECT_EQ(stored, c.silences ? -INF : before);
            // Silence on the master reaches both outputs; on a voice or on the music it stays with
            // that one.
            const bool voice_silent = c.silences && target != Target::Music;
            const bool music_silent = c.silences && target != Target::Voice;
            expect_db(fake->channel_gain_db(voice->channel()), voice_silent ? -INF : -15.0);
            expect_db(fake->music_gain_db(), music_silent ? -INF : -17.0);
        }
    }
}

// Voices take the lowest channels in turn, here 0 to 4.
TEST_F(AudioServerTest, EachVoiceOwnsOneChannelAndTheDeviceHasExactlyThatMany) {
    std::vector<std::unique_ptr<AudioStreamPlayer>> voices;
    for (int i = 0; i < 5; ++i) voices.push_back(server.create_player());
    EXPECT_EQ(fake->channel_count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(voices[i]->channel(), i);

    // A freed channel goes to the next voice; the device shrinks only from the top.
    voices[2].reset();
    EXPECT_EQ(fake->channel_count(), 5);
    auto replacement = server.create_player();
    EXPECT_EQ(replacement->channel(), 2);
    // Now the top channel is free and goes. Voices on 0, 1, 2 and 3 remain, the replacement among
    // them.
    voices[4].reset();
    EXPECT_EQ(fake->channel_count(), 4);
    EXPECT_EQ(server.voice_count(), 4);
}

TEST_F(AudioServerTest, StartingAVoiceNeverCutsAnotherOff) {
    // Ten seconds, and the test does not advance time, so a voice found stopped was cut off and
    // did not run out.
    fake->set_duration("long.wav", 10.0);
    std::vector<std::unique_ptr<AudioStreamPlayer>> voices;
    for (int i = 0; i < 5; ++i) {
        voices.push_back(voice_with("long.wav"));
        ASSERT_TRUE(voices.back()->play());
    }
    // One start per channel proves that no voice was given a channel another had already started
    // on.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fake->channel_start_count(i), 1) << "channel " << i;

    // Restarting one voice touches only its own channel.
    voices[3]->set_stream(server.load_stream("click.wav"));
    ASSERT_TRUE(voices[3]->play());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(voices[i]->is_playing()) << "voice " << i;
    EXPECT_EQ(fake->channel_path(3), "click.wav");
    EXPECT_EQ(fake->channel_path(4), "long.wav");
    voices[0]->stop();
    EXPECT_FALSE(voices[0]->is_playing());
    EXPECT_TRUE(voices[1]->is_playing());
}

TEST_F(AudioServerTest, AVoicePlaysForItsSoundsLengthThenIsFree) {
    fake->set_duration("coin.wav", 0.35);
    auto voice = voice_with("coin.wav");
    ASSERT_TRUE(voice->play());
    // 0.3 seconds is short of the 0.35 set above; the next 0.1 makes 0.4 and passes it.
    fake->advance(0.3);
    EXPECT_TRUE(voice->is_playing());
    fake->advance(0.1);
    EXPECT_FALSE(voice->is_playing());
}

TEST_F(AudioServerTest, UnloadableFilesGiveNothingToPlay) {
    // Marked before the loads below, which are what must fail.
    fake->set_unloadable("missing.wav");
    fake->set_unloadable("missing.mp3");
    EXPECT_EQ(server.load_stream("missing.wav"), nullptr);
    auto voice = server.create_player();
    // A voice with no stream refuses to start instead of claiming a silent success.
    EXPECT_FALSE(voice->play());
    EXPECT_FALSE(server.music().load("missing.mp3"));
    // The failed load leaves no tune behind, so play has nothing to start.
    EXPECT_FALSE(server.music().play());
    EXPECT_FALSE(server.music().is_playing());
}

TEST_F(AudioServerTest, StreamsAreFreedWithTheirLastHolder) {
    {
        auto voice = voice_with("coin.wav");
        ASSERT_TRUE(server.music().load("bgm1.mp3"));
        // One handle for the effect and one for the tune.
        EXPECT_EQ(fake->live_handle_count(), 2);
        server.music().set_stream(nullptr);
        EXPECT_EQ(fake->live_handle_count(), 1);
    }
    // The voice held the last reference to its stream. The server is still alive here, so this
    // also shows that it keeps no copy of its own.
    EXPECT_EQ(fake->live_handle_count(), 0);
}

// Adds tunes of known length and a record of how often, and on which thread, finished was emitted.
class MusicPlayerTest : public AudioServerTest {
protected:
    MusicPlayerTest() {
        // Lengths in seconds. The tests pick their advances to fall short of, meet or pass these.
        fake->set_duration("bgm1.mp3", 180.0);
        fake->set_duration("bgm2.mp3", 150.0);
        music().finished.connect([this] {
            ++finished_count;
            finished_thread = std::this_thread::get_id();
        });
    }

    MusicPlayer& music() { return server.music(); }

    int finished_count = 0;
    std::thread::id finished_thread;
};

TEST_F(MusicPlayerTest, FinishedArrivesOnTheMainThreadOnlyAtUpdate) {
    ASSERT_TRUE(music().load("bgm1.mp3"));
    ASSERT_TRUE(music().play());
    // Stands in for the audio thread, on which a real mixer reports the end of a tune. 181 seconds
    // passes the tune's 180.
    std::thread mixer([this] { fake->advance(181.0); });
    // Joined before any check, so the end has certainly been noted and what follows tests delivery
    // alone.
    mixer.join();

    EXPECT_EQ(finished_count, 0);
    // Until the update delivers the end, the player still reports the tune as playing, so state
    // and signal change together.
    EXPECT_TRUE(music().is_playing());
    server.update();
    EXPECT_EQ(finished_count, 1);
    EXPECT_EQ(finished_thread, std::this_thread::get_id());
    EXPECT_FALSE(music().is_playing());
    server.update();
    // The end is used up by the first update, and a second one must not emit it again.
    EXPECT_EQ(finished_count, 1);
}

TEST_F(MusicPlayerTest, PausedMusicCountsAsPlayingAndResumesInPlace) {
    ASSERT_TRUE(music().load("bgm1.mp3"));
    ASSERT_TRUE(music().play());
    fake->advance(40.0);
    music().pause();
    // Far longer than the tune, so time that leaked through the pause would end it.
    fake->advance(500.0);
    server.update();

    EXPECT_TRUE(music().is_playing());
    EXPECT_TRUE(music().is_paused());
    EXPECT_DOUBLE_EQ(fake->music_position(), 40.0);
    EXPECT_EQ(finished_count, 0);

    music().resume();
    fake->advance(10.0);
    EXPECT_DOUBLE_EQ(fake->music_position(), 50.0);
    // Still one start: resuming continues the tune and does not play it afresh.
    EXPECT_EQ(fake->music_start_count(), 1);
    // 40 + 10 + 130 = 180, so reaching the length exactly already counts as the end.
    fake->advance(130.0);
    server.update();
    EXPECT_EQ(finished_count, 1);
}

TEST_F(MusicPlayerTest, StoppingOrReplacingATuneIsNotItsEnd) {
    ASSERT_TRUE(music().load("bgm1.mp3"));
    ASSERT_TRUE(music().play());
    music().stop();
    server.update();
    EXPECT_FALSE(music().is_playing());

    // A tune that ended but was replaced before the frame delivered it does not end the new one.
    ASSERT_TRUE(music().play());
    // The tune has run out, but no update has passed yet, so its end is still waiting when the
    // next load comes.
    fake->advance(200.0);
    ASSERT_TRUE(music().load("bgm2.mp3"));
    server.update();
    EXPECT_EQ(finished_count, 0);

    // The new tune was loaded but not started, and resume must not act as play.
    music().resume();
    EXPECT_FALSE(music().is_playing());
}

TEST_F(MusicPlayerTest, TheFinishedHandlerCanStartTheNextTrack) {
    // Connected beside the fixture's counter, so both handlers run for one emission.
    music().finished.connect([this] {
        // This calls back into the player while it is still emitting, so the update must not mark
        // the music as stopped after its handlers return.
        music().load("bgm2.mp3");
        music().play();
    });
    ASSERT_TRUE(music().load("bgm1.mp3"));
    ASSERT_TRUE(music().play());
    fake->advance(180.0);
    server.update();

    // The new tune must not inherit the old one's end, which would count 2 here.
    EXPECT_EQ(finished_count, 1);
    EXPECT_TRUE(music().is_playing());
    EXPECT_EQ(fake->music_path(), "bgm2.mp3");
    EXPECT_DOUBLE_EQ(fake->music_position(), 0.0);
}

// The test keeps its own reference to the fake so it can still be asked about handles once the
// server is gone.
TEST(AudioServerLifetime, PlayersOutlivingTheServerStaySilentAndSafe) {
    auto fake = std::make_shared<FakeAudioBackend>();
    auto server = std::make_unique<AudioServer>(fake);
    auto voice = server->create_player();
    voice->set_stream(server->load_stream("coin.wav"));
    ASSERT_TRUE(voice->play());
    // The voice is playing at this point; from here on its calls must cope with having no server
    // behind them.
    server.reset();

    EXPECT_FALSE(voice->is_playing());
    EXPECT_FALSE(voice->play());
    voice.reset();
    EXPECT_EQ(fake->live_handle_count(), 0);
}

} // namespace
