#pragma once

// The narrow seam between the audio rules and whatever makes sound. The server and its players keep
// all state themselves (gains, pause, who plays what) and ask the backend only to load, start, stop and
// set levels, so the same rules run on the sound card, on a silent device and in tests.

#include <string>

namespace engine {

// A loaded sound or tune as the backend knows it; 0 is never a valid handle.
using AudioHandle = int;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A short name for logs ("sdl_mixer", "null", "fake").
    virtual const char* name() const = 0;

    // Makes exactly `count` channels exist; channels below `count` keep what they play.
    virtual void allocate_channels(int count) = 0;

    // 0 when the file cannot be loaded.
    virtual AudioHandle load_sound(const std::string& path) = 0;
    virtual void free_sound(AudioHandle sound) = 0;
    virtual bool play_channel(int channel, AudioHandle sound) = 0;
    virtual void halt_channel(int channel) = 0;
    virtual bool is_channel_playing(int channel) const = 0;
    // `volume` is on the mixer's scale, 0 to AudioServer::MIXER_MAX_VOLUME, not yet rounded.
    virtual void set_channel_volume(int channel, double volume) = 0;

    virtual AudioHandle load_music(const std::string& path) = 0;
    virtual void free_music(AudioHandle music) = 0;
    // Plays the tune once from its start, replacing any other.
    virtual bool play_music(AudioHandle music) = 0;
    virtual void pause_music() = 0;
    virtual void resume_music() = 0;
    // Stopping is never reported as the tune finishing.
    virtual void halt_music() = 0;
    virtual void set_music_volume(double volume) = 0;
    // True once after a tune played to its end; may be set from the audio thread.
    virtual bool take_music_finished() = 0;
};

} // namespace engine
