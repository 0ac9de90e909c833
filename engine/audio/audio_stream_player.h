#pragma once

// One effect voice, bound for life to its own device channel, so starting a sound never takes a channel
// another voice is using. The caller picks a free voice; play() on a busy voice restarts only its own
// sound.

#include "engine/audio/audio_stream.h"

#include <memory>

namespace engine {

class AudioServer;

class AudioStreamPlayer {
public:
    AudioStreamPlayer(const AudioStreamPlayer&) = delete;
    AudioStreamPlayer& operator=(const AudioStreamPlayer&) = delete;
    ~AudioStreamPlayer();

    // Changing or clearing the stream stops the voice first.
    void set_stream(std::shared_ptr<AudioStream> stream);
    const std::shared_ptr<AudioStream>& get_stream() const { return stream_; }
    void set_volume_db(float volume_db);
    float get_volume_db() const { return volume_db_; }

    // False when there is nothing to play or the device refused.
    bool play();
    void stop();
    bool is_playing() const;
    int channel() const { return channel_; }

private:
    friend class AudioServer;

    AudioStreamPlayer(AudioServer& server, int channel) : server_(&server), channel_(channel) {}
    void apply_gain();

    AudioServer* server_;
    int channel_;
    std::shared_ptr<AudioStream> stream_;
    float volume_db_ = 0.0f;
};

} // namespace engine
