/*
 * Exercises the audio devices themselves: the silent one, the SDL mixer card and the opening that
 * hands a card over. A small WAV written to the temporary folder gives them a real file to load.
 * Tests that need real hardware skip themselves when no card opens, while the DummySoundCard tests
 * select SDL's dummy driver and so do not. The card can be held by one owner at a time, so the
 * order in which owners go out of scope matters throughout.
 */
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/music_player.h"
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A short 16-bit mono WAV, written here so the devices have a real file to open.
std::string write_test_wav(const std::string& name) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    const std::uint32_t rate = 44100;
    // A tenth of a second at 44100 frames a second, two bytes each, so 8820 bytes of samples after
    // the 44-byte header.
    const std::uint32_t frames = 4410;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + frames * 2);
    auto put32 = [&](std::uint32_t v) {
        // Lowest byte first, as RIFF requires: 44100 is 0xAC44 and goes out as 44 AC 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes, so it is 36 + 8820 = 8856 and
    // not the full 8864.
    put32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    // The format chunk is 16 bytes: PCM, one channel, the rate, bytes per second, bytes per frame,
    // bits per sample.
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(frames * 2);
    // A sawtooth that repeats every 100 frames, 441 times a second. Its peak of 99 * 300 = 29700
    // stays within a signed 16-bit sample.
    for (std::uint32_t i = 0; i < frames; ++i) put16(static_cast<std::uint16_t>((i % 100) * 300));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // An empty path tells the caller that the file could not be written.
    if (file == nullptr) return {};
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path.string();
}

TEST(SilentDevice, RunsTheRulesAndChecksFilesWithoutSound) {
    auto server = engine::AudioServer::create(engine::AudioServer::Device::Silent);
    EXPECT_STREQ(server->backend_name(), "null");
    const std::string wav = write_test_wav("velmora_silent_device.wav");
    ASSERT_FALSE(wav.empty());

    // Even without sound a missing file is refused, so a wrong path shows up on a machine with no
    // card.
    EXPECT_EQ(server->load_stream("/nonexistent/velmora/coin.wav"), nullptr);
    auto voice = server->create_player();
    voice->set_stream(server->load_stream(wav));
    EXPECT_TRUE(voice->play());
    // The silent device accepts the start but has no channel running afterwards, so an effect
    // counts as over at once.
    EXPECT_FALSE(voice->is_playing());
    ASSERT_TRUE(server->music().load(wav));
    EXPECT_TRUE(server->music().play());
    server->update();
    // Music differs from effects here: it still counts as playing after an update.
    EXPECT_TRUE(server->music().is_playing());
}

TEST(SoundCard, HaltingMusicIsNotReportedAsItsEnd) {
    std::string error;
    auto card = engine::open_sdl_mixer_backend(error);
    if (!card) GTEST_SKIP() << "no audio device: " << error;
    std::string second_error;
    // The first card is still held, so a second opening must give null.
    EXPECT_EQ(engine::open_sdl_mixer_backend(second_error), nullptr);

    const std::string wav = write_test_wav("velmora_sound_card.wav");
    card->allocate_channels(2);
    const engine::AudioHandle sound = card->load_sound(wav);
    ASSERT_NE(sound, 0);
    // With two channels allocated, 1 is the highest valid index; channel 0 stays idle to show that
    // the start touched one channel.
    EXPECT_TRUE(card->play_channel(1, sound));
    EXPECT_TRUE(card->is_channel_playing(1));
    EXPECT_FALSE(card->is_channel_playing(0));
    card->halt_channel(1);
    EXPECT_FALSE(card->is_channel_playing(1));

    const engine::AudioHandle music = card->load_music(wav);
    ASSERT_NE(music, 0);
    ASSERT_TRUE(card->play_music(music));
    card->halt_music();
    // A halt must not leave an end-of-tune notice behind, or the code above would take a stopped
    // tune for one that ran out.
    EXPECT_FALSE(card->take_music_finished());
    // Both handles are given back while the card that issued them is still open.
    card->free_music(music);
    card->free_sound(sound);
}

TEST(SoundCard, LoadsTheBakedEffectsAndMusic) {
    std::string error;
    auto card = engine::open_sdl_mixer_backend(error);
    if (!card) GTEST_SKIP() << "no audio device: " << error;
    // The build's data root, which may be another tree's bake rather than the working folder.
    const std::string root = VELMORA_DATA_ROOT;
    // The cast effect is an MP3 loaded whole, like the WAVs; the tunes stream.
    for (const char* effect : {"assets/audio/river/coin.wav", "assets/audio/user/hand_net.mp3"}) {
        const engine::AudioHandle sound = card->load_sound(root + "/" + effect);
        // EXPECT rather than ASSERT, so one file that fails to load does not hide the result for
        // the other.
        EXPECT_NE(sound, 0) << effect;
        card->free_sound(sound);
    }
    for (const char* tune : {"assets/audio/user/bgm1.mp3", "assets/audio/user/bgm2.mp3"}) {
        const engine::AudioHandle music = card->load_music(root + "/" + tune);
        EXPECT_NE(music, 0) << tune;
        card->free_music(music);
    }
}

} // namespace

namespace {

// SDL's silent "dummy" driver stands in for a sound card, so these run on any machine.
class DummySoundCard : public ::testing::Test {
protected:
    void SetUp() override { SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy"); }
    // Clears the hint so that tests run later in this process choose their driver as usual.
    void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
};

TEST_F(DummySoundCard, AnOpeningHandsItsCardOverOnceAndOneNeverTakenClosesIt) {
    {
        engine::SoundCardOpening opening;
        std::string error;
        std::unique_ptr<engine::AudioBackend> card = opening.take(error);
        ASSERT_NE(card, nullptr) << error;
        EXPECT_STREQ(card->name(), "sdl_mixer");
        std::string again;
        // The card has moved to the caller, so a second take gives null and a reason.
        EXPECT_EQ(opening.take(again), nullptr);
        EXPECT_EQ(again, "the sound card was already taken");

        // The card is held: another opening is refused at once, and says so when taken.
        engine::SoundCardOpening second;
        std::string refused;
        EXPECT_EQ(second.take(refused), nullptr);
        EXPECT_EQ(refused, "the audio device is already open");
    }
    // The card went with its owner, so the device opens again; an opening left untaken gives it back too.
    { engine::SoundCardOpening untaken; }
    std::string error;
    auto server = engine::AudioServer::create(engine::AudioServer::Device::SoundCard);
    EXPECT_STREQ(server->backend_name(), "sdl_mixer");
    // Destroying the server lets go of the device, which the next opening needs.
    server.reset();
    engine::SoundCardOpening last;
    // The card returned here is a temporary and closes at the end of this statement.
    EXPECT_NE(last.take(error), nullptr) << error;
}

} // namespace
