/*
 * Gives each player its own backend channel and turns decibel levels into mixer volumes. A
 * player's index in voices_ is its channel number, so slots are never shifted while in use: a
 * freed one becomes null until it is reused or trimmed from the end. A change to the master level
 * or mute is pushed to every live player and to the music. The caller owns the players and the
 * server keeps only raw pointers, so a player's slot must be cleared before the player goes.
 */
#include "engine/audio/audio_server.h"

#include "engine/audio/audio_stream_player.h"
#include "engine/audio/music_player.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/render/data_root.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

AudioServer::AudioServer(std::shared_ptr<AudioBackend> backend, std::string data_root)
    : backend_(std::move(backend)), data_root_(std::move(data_root)),
      music_(std::make_unique<MusicPlayer>(*this, *backend_)) {
    // No channels at first; create_player adds them as voices need them.
    backend_->allocate_channels(0);
    music_->apply_gain();
}

AudioServer::~AudioServer() {
    music_->stop();
    for (AudioStreamPlayer* voice : voices_) {
        if (voice == nullptr) continue;
        voice->stop();
        // A player can outlive the server, so its way back is cut, but only after stop() has run
        // with the server still in place.
        voice->server_ = nullptr;
    }
}

std::unique_ptr<AudioServer> AudioServer::create(Device device, std::string data_root) {
    if (device == Device::SoundCard) {
        SoundCardOpening card;
        return create(card, std::move(data_root));
    }
    return std::make_unique<AudioServer>(std::make_shared<NullAudioBackend>(), std::move(data_root));
}

std::unique_ptr<AudioServer> AudioServer::create(SoundCardOpening& card, std::string data_root) {
    std::string error;
    // take() fills the error when it yields no backend, and the message below prints it.
    if (std::unique_ptr<AudioBackend> opened = card.take(error)) {
        return std::make_unique<AudioServer>(std::move(opened), std::move(data_root));
    }
    // A machine without a sound card still plays the game; only the sound is missing.
    std::fprintf(stderr, "velmora: no audio device (%s); continuing without sound\n", error.c_str());
    return std::make_unique<AudioServer>(std::make_shared<NullAudioBackend>(), std::move(data_root));
}

int AudioServer::get_bus_index(std::string_view name) const { return name == "Master" ? MASTER_BUS : -1; }

std::string AudioServer::get_bus_name(int bus) const { return bus == MASTER_BUS ? "Master" : std::string(); }

void AudioServer::set_bus_volume_db(int bus, float volume_db) {
    // An unchanged level returns early, sparing the backend a round of volume calls.
    if (bus != MASTER_BUS || !is_level_db(volume_db) || volume_db == master_db_) return;
    master_db_ = volume_db;
    apply_gains();
}

float AudioServer::get_bus_volume_db(int bus) const { return bus == MASTER_BUS ? master_db_ : 0.0f; }

void AudioServer::set_bus_mute(int bus, bool mute) {
    if (bus != MASTER_BUS || mute == master_mute_) return;
    // The level in master_db_ is left alone, so unmuting brings back the volume set before or
    // during the mute.
    master_mute_ = mute;
    apply_gains();
}

bool AudioServer::is_bus_mute(int bus) const { return bus == MASTER_BUS && master_mute_; }

double AudioServer::mixer_volume(double player_db) const {
    if (master_mute_) return 0.0;
    // Decibels add where gains multiply: a player at -6 dB under a master at -14 dB makes -20 dB,
    // a factor of 0.1, so a tenth of MIXER_MAX_VOLUME.
    const double volume = std::pow(10.0, (player_db + master_db_) / 20.0) * MIXER_MAX_VOLUME;
    // The device cannot amplify past full scale; a boost above 0 dB in total is heard as 0 dB.
    return std::clamp(volume, 0.0, MIXER_MAX_VOLUME);
}

std::shared_ptr<AudioStream> AudioServer::load_stream(const std::string& path) {
    const AudioHandle handle = backend_->load_sound(resolve(path));
    // A failed load yields null, which the caller has to check.
    if (handle == 0) return nullptr;
    return std::make_shared<AudioStream>(backend_, handle, path);
}

std::shared_ptr<MusicStream> AudioServer::load_music(const std::string& path) {
    const AudioHandle handle = backend_->load_music(resolve(path));
    if (handle == 0) return nullptr;
    return std::make_shared<MusicStream>(backend_, handle, path);
}

std::unique_ptr<AudioStreamPlayer> AudioServer::create_player() {
    // The lowest free slot wins: with players on 0 and 2, the new one gets channel 1. With no gap,
    // the search ends at voices_.size(), the index push_back is about to fill.
    auto free_slot = std::find(voices_.begin(), voices_.end(), nullptr);
    const int channel = static_cast<int>(free_slot - voices_.begin());
    std::unique_ptr<AudioStreamPlayer> player(new AudioStreamPlayer(*this, channel));
    if (free_slot == voices_.end()) {
        voices_.push_back(player.get());
        backend_->allocate_channels(static_cast<int>(voices_.size()));
    } else {
        *free_slot = player.get();
    }
    // Comes after the channel has been allocated, so a new player starts at the current master
    // level and mute.
    player->apply_gain();
    return player;
}

int AudioServer::voice_count() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](auto* v) { return v != nullptr; }));
}

void AudioServer::update() {
    // The finish may be flagged on the audio thread; polling it here delivers it on the thread
    // that calls update().
    if (backend_->take_music_finished()) music_->deliver_finished();
}

std::string AudioServer::resolve(const std::string& path) const {
    return data_root_.empty() ? path : resolve_data_path(path, data_root_);
}

void AudioServer::release_channel(int channel) {
    if (channel < 0 || channel >= static_cast<int>(voices_.size())) return;
    backend_->halt_channel(channel);
    // Only empty slots at the end are trimmed. With channels 0, 1 and 2 in use, releasing 1 keeps
    // three slots so that 2 stays valid; releasing 2 next drops both and leaves one.
    voices_[channel] = nullptr;
    while (!voices_.empty() && voices_.back() == nullptr) voices_.pop_back();
    backend_->allocate_channels(static_cast<int>(voices_.size()));
}

void AudioServer::apply_gains() {
    for (AudioStreamPlayer* voice : voices_) {
        if (voice != nullptr) voice->apply_gain();
    }
    music_->apply_gain();
}

} // namespace engine
