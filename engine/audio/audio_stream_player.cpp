/*
 * Turns requests on a voice into backend calls on its fixed channel, reached through the server.
 * With a null server_ nothing reaches a device, yet the stream and level are still stored.
 */
#include "engine/audio/audio_stream_player.h"

#include "engine/audio/audio_server.h"

namespace engine {

AudioStreamPlayer::~AudioStreamPlayer() {
    if (server_ != nullptr) server_->release_channel(channel_);
}

void AudioStreamPlayer::set_stream(std::shared_ptr<AudioStream> stream) {
    // Setting the same stream again leaves a sound in progress uncut.
    if (stream == stream_) return;
    stop();
    stream_ = std::move(stream);
}

void AudioStreamPlayer::set_volume_db(float volume_db) {
    if (!AudioServer::is_level_db(volume_db) || volume_db == volume_db_) return;
    volume_db_ = volume_db;
    apply_gain();
}

bool AudioStreamPlayer::play() {
    if (server_ == nullptr || !stream_) return false;
    // Sent before the start, so the sound begins at the current gain.
    apply_gain();
    return server_->backend().play_channel(channel_, stream_->handle());
}

void AudioStreamPlayer::stop() {
    if (server_ != nullptr) server_->backend().halt_channel(channel_);
}

bool AudioStreamPlayer::is_playing() const {
    return server_ != nullptr && stream_ && server_->backend().is_channel_playing(channel_);
}

void AudioStreamPlayer::apply_gain() {
    if (server_ != nullptr) server_->backend().set_channel_volume(channel_, server_->mixer_volume(volume_db_));
}

} // namespace engine
