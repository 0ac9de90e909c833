#pragma once

// The silent device of headless runs: files are still opened and checked, so a missing sound shows up
// the same way as with a sound card, but nothing is mixed. A sound ends the moment it starts and a tune
// never ends, so no voice is ever held busy and no track change fires on its own.

#include "engine/audio/audio_backend.h"

#include <string>
#include <unordered_map>

namespace engine {

class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }

    void allocate_channels(int) override {}
    AudioHandle load_sound(const std::string& path) override { return remember(path); }
    void free_sound(AudioHandle sound) override { loaded_.erase(sound); }
    bool play_channel(int, AudioHandle sound) override { return loaded_.contains(sound); }
    void halt_channel(int) override {}
    bool is_channel_playing(int) const override { return false; }
    void set_channel_volume(int, double) override {}

    AudioHandle load_music(const std::string& path) override { return remember(path); }
    void free_music(AudioHandle music) override { loaded_.erase(music); }
    bool play_music(AudioHandle music) override { return loaded_.contains(music); }
    void pause_music() override {}
    void resume_music() override {}
    void halt_music() override {}
    void set_music_volume(double) override {}
    bool take_music_finished() override { return false; }

private:
    AudioHandle remember(const std::string& path);

    std::unordered_map<AudioHandle, std::string> loaded_;
    AudioHandle next_handle_ = 1;
};

} // namespace engine
