#pragma once

// A backend for tests: nothing is heard, but every sound "plays" for a set time that the test moves on
// with advance(), and everything the server asked for can be read back. Like the sound card, a tune
// reaching its end only raises a flag; advance() may run on another thread to stand in for the mixer.

#include "engine/audio/audio_backend.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FakeAudioBackend final : public AudioBackend {
public:
    enum class MusicState { Stopped, Playing, Paused };

    // How long a file plays; files without an entry play for the default.
    void set_duration(const std::string& path, double seconds);
    void set_default_duration(double seconds);
    // Loading this file fails, as a missing or broken file would.
    void set_unloadable(const std::string& path);
    void advance(double seconds);

    int channel_count() const;
    // The channel's gain relative to full scale, in dB; -inf when silent.
    double channel_gain_db(int channel) const;
    // The file the channel plays now, empty when it is silent.
    std::string channel_path(int channel) const;
    int channel_start_count(int channel) const;
    MusicState music_state() const;
    std::string music_path() const;
    double music_position() const;
    double music_gain_db() const;
    int music_start_count() const;
    int live_handle_count() const;

    const char* name() const override { return "fake"; }
    void allocate_channels(int count) override;
    AudioHandle load_sound(const std::string& path) override;
    void free_sound(AudioHandle sound) override;
    bool play_channel(int channel, AudioHandle sound) override;
    void halt_channel(int channel) override;
    bool is_channel_playing(int channel) const override;
    void set_channel_volume(int channel, double volume) override;
    AudioHandle load_music(const std::string& path) override;
    void free_music(AudioHandle music) override;
    bool play_music(AudioHandle music) override;
    void pause_music() override;
    void resume_music() override;
    void halt_music() override;
    void set_music_volume(double volume) override;
    bool take_music_finished() override;

private:
    struct Channel {
        double volume = 0.0;
        AudioHandle sound = 0;
        double remaining = 0.0;
        int starts = 0;
    };

    AudioHandle load(const std::string& path);
    double duration_of(const std::string& path) const;
    static double to_db(double volume);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, double> durations_;
    std::set<std::string> unloadable_;
    double default_duration_ = 0.5;
    std::unordered_map<AudioHandle, std::string> handles_;
    AudioHandle next_handle_ = 1;
    std::vector<Channel> channels_;
    MusicState music_state_ = MusicState::Stopped;
    AudioHandle music_ = 0;
    double music_position_ = 0.0;
    double music_volume_ = 0.0;
    int music_starts_ = 0;
    std::atomic<bool> music_finished_{false};
};

} // namespace engine
