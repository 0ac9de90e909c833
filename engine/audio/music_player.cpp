#include "engine/audio/music_player.h"

#include "engine/audio/audio_server.h"

namespace engine {

MusicPlayer::~MusicPlayer() { stop(); }

bool MusicPlayer::load(const std::string& path) {
    std::shared_ptr<MusicStream> stream = server_->load_music(path);
    const bool loaded = stream != nullptr;
    set_stream(std::move(stream));
    return loaded;
}

void MusicPlayer::set_stream(std::shared_ptr<MusicStream> stream) {
    if (stream == stream_) return;
    stop();
    stream_ = std::move(stream);
    apply_gain();
}

bool MusicPlayer::play() {
    if (!stream_) return false;
    apply_gain();
    if (!backend_->play_music(stream_->handle())) {
        state_ = State::Stopped;
        return false;
    }
    state_ = State::Playing;
    return true;
}

void MusicPlayer::pause() {
    if (state_ != State::Playing) return;
    backend_->pause_music();
    state_ = State::Paused;
}

void MusicPlayer::resume() {
    if (state_ != State::Paused) return;
    backend_->resume_music();
    state_ = State::Playing;
}

void MusicPlayer::stop() {
    if (state_ == State::Stopped) return;
    backend_->halt_music();
    state_ = State::Stopped;
}

void MusicPlayer::set_volume_db(float volume_db) {
    if (!AudioServer::is_level_db(volume_db) || volume_db == volume_db_) return;
    volume_db_ = volume_db;
    apply_gain();
}

void MusicPlayer::apply_gain() { backend_->set_music_volume(server_->mixer_volume(volume_db_)); }

void MusicPlayer::deliver_finished() {
    // Stopping and starting clear the flag, so it is stale only once we hold no tune. A tune may end in
    // the instant it is paused; it has still ended, or it would stay paused forever.
    if (state_ == State::Stopped) return;
    state_ = State::Stopped;
    finished.emit();
}

} // namespace engine
