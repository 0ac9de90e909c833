#pragma once

// The one music voice. It plays a tune once, with no loop, and keeps its own state because the device
// reports a paused tune as playing: paused counts as playing here too, so a paused tune resumes where it
// stood instead of starting over. `finished` fires on the main thread, from AudioServer::update().

#include "engine/audio/audio_stream.h"
#include "engine/core/signal.h"

#include <memory>
#include <string>

namespace engine {

class AudioServer;
class AudioBackend;

class MusicPlayer {
public:
    enum class State { Stopped, Playing, Paused };

    MusicPlayer(AudioServer& server, AudioBackend& backend) : server_(&server), backend_(&backend) {}
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;
    ~MusicPlayer();

    // False, and the player emptied, when the file cannot be loaded.
    bool load(const std::string& path);
    // Changing the stream stops the current tune without `finished`.
    void set_stream(std::shared_ptr<MusicStream> stream);
    const std::shared_ptr<MusicStream>& get_stream() const { return stream_; }

    // Starts the tune from its beginning.
    bool play();
    void pause();
    // Only a paused tune resumes; a stopped one stays stopped.
    void resume();
    void stop();
    bool is_playing() const { return state_ != State::Stopped; }
    bool is_paused() const { return state_ == State::Paused; }
    State state() const { return state_; }

    void set_volume_db(float volume_db);
    float get_volume_db() const { return volume_db_; }

    // The tune played to its end (never on stop()).
    Signal<> finished;

private:
    friend class AudioServer;

    void apply_gain();
    void deliver_finished();

    AudioServer* server_;
    AudioBackend* backend_;
    std::shared_ptr<MusicStream> stream_;
    State state_ = State::Stopped;
    float volume_db_ = 0.0f;
};

} // namespace engine
