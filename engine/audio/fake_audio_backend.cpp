/*
 * Simulates a sound device by bookkeeping: loading maps a fresh handle to a path, starting a
 * channel or tune looks that handle up, and advance() moves time on until the sounds run out. One
 * mutex guards this state, so advance() can run beside the other calls; the end-of-tune flag is
 * atomic and is taken without the lock. Sounds and tunes share one handle table, in which 0 is
 * never issued and so means nothing loaded.
 */
#include "engine/audio/fake_audio_backend.h"

#include "engine/audio/audio_server.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// A channel copies its length when it starts, so a later change misses a sound already running; a
// tune's length is looked up at each advance(), so its end can still move.
void FakeAudioBackend::set_duration(const std::string& path, double seconds) {
    std::lock_guard lock(mutex_);
    durations_[path] = seconds;
}

void FakeAudioBackend::set_default_duration(double seconds) {
    std::lock_guard lock(mutex_);
    default_duration_ = seconds;
}

// Affects later loads only; handles already given out for the path keep working.
void FakeAudioBackend::set_unloadable(const std::string& path) {
    std::lock_guard lock(mutex_);
    unloadable_.insert(path);
}

void FakeAudioBackend::advance(double seconds) {
    std::lock_guard lock(mutex_);
    for (Channel& channel : channels_) {
        if (channel.sound == 0) continue;
        // With 0.5 s left, advance(0.3) leaves 0.2; a second advance(0.3) passes zero, so the
        // channel falls silent and its remainder is reset to 0.
        channel.remaining -= seconds;
        if (channel.remaining <= 0.0) {
            channel.sound = 0;
            channel.remaining = 0.0;
        }
    }
    // A paused tune is skipped, so its position holds until it is resumed.
    if (music_state_ == MusicState::Playing) {
        music_position_ += seconds;
        const auto found = handles_.find(music_);
        const double length = found == handles_.end() ? 0.0 : duration_of(found->second);
        if (music_position_ >= length) {
            music_state_ = MusicState::Stopped;
            music_position_ = 0.0;
            music_finished_.store(true);
        }
    }
}

int FakeAudioBackend::channel_count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(channels_.size());
}

double FakeAudioBackend::channel_gain_db(int channel) const {
    std::lock_guard lock(mutex_);
    // A channel out of range reads as silent, -inf dB, instead of indexing past the vector.
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return to_db(0.0);
    return to_db(channels_[channel].volume);
}

std::string FakeAudioBackend::channel_path(int channel) const {
    std::lock_guard lock(mutex_);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return {};
    const auto found = handles_.find(channels_[channel].sound);
    return found == handles_.end() ? std::string() : found->second;
}

int FakeAudioBackend::channel_start_count(int channel) const {
    std::lock_guard lock(mutex_);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return 0;
    return channels_[channel].starts;
}

FakeAudioBackend::MusicState FakeAudioBackend::music_state() const {
    std::lock_guard lock(mutex_);
    return music_state_;
}

std::string FakeAudioBackend::music_path() const {
    std::lock_guard lock(mutex_);
    // music_ keeps its handle after a halt or a natural end, so the state has to be checked before
    // the path is looked up.
    if (music_state_ == MusicState::Stopped) return {};
    const auto found = handles_.find(music_);
    return found == handles_.end() ? std::string() : found->second;
}

double FakeAudioBackend::music_position() const {
    std::lock_guard lock(mutex_);
    return music_position_;
}

double FakeAudioBackend::music_gain_db() const {
    std::lock_guard lock(mutex_);
    return to_db(music_volume_);
}

int FakeAudioBackend::music_start_count() const {
    std::lock_guard lock(mutex_);
    return music_starts_;
}

int FakeAudioBackend::live_handle_count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(handles_.size());
}

void FakeAudioBackend::allocate_channels(int count) {
    std::lock_guard lock(mutex_);
    // Channels that remain keep their sound, volume and start count; added ones begin silent at
    // volume 0, and a negative count becomes 0.
    channels_.resize(static_cast<std::size_t>(std::max(count, 0)));
}

AudioHandle FakeAudioBackend::load_sound(const std::string& path) { return load(path); }

void FakeAudioBackend::free_sound(AudioHandle sound) {
    std::lock_guard lock(mutex_);
    // Freeing a sound that is playing silences it, as the mixer does.
    for (Channel& channel : channels_) {
        if (channel.sound == sound) channel.sound = 0;
    }
    handles_.erase(sound);
}

bool FakeAudioBackend::play_channel(int channel, AudioHandle sound) {
    std::lock_guard lock(mutex_);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return false;
    const auto found = handles_.find(sound);
    if (found == handles_.end()) return false;
    Channel& target = channels_[channel];
    target.sound = sound;
    // Restarting a busy channel gives it the full length again. Even a zero-length sound counts as
    // playing until the next advance().
    target.remaining = duration_of(found->second);
    ++target.starts;
    return true;
}

void FakeAudioBackend::halt_channel(int channel) {
    std::lock_guard lock(mutex_);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
    channels_[channel].sound = 0;
}

bool FakeAudioBackend::is_channel_playing(int channel) const {
    std::lock_guard lock(mutex_);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return false;
    return channels_[channel].sound != 0;
}

void FakeAudioBackend::set_channel_volume(int channel, double volume) {
    std::lock_guard lock(mutex_);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
    channels_[channel].volume = volume;
}

AudioHandle FakeAudioBackend::load_music(const std::string& path) { return load(path); }

void FakeAudioBackend::free_music(AudioHandle music) {
    std::lock_guard lock(mutex_);
    if (music == music_) {
        music_state_ = MusicState::Stopped;
        music_ = 0;
    }
    handles_.erase(music);
}

bool FakeAudioBackend::play_music(AudioHandle music) {
    std::lock_guard lock(mutex_);
    // An unknown handle is refused before anything changes, so the current tune plays on.
    if (!handles_.contains(music)) return false;
    music_ = music;
    music_state_ = MusicState::Playing;
    music_position_ = 0.0;
    ++music_starts_;
    // Drops an end not yet collected, which would otherwise be taken for the end of this new tune.
    music_finished_.store(false);
    return true;
}

void FakeAudioBackend::pause_music() {
    std::lock_guard lock(mutex_);
    if (music_state_ == MusicState::Playing) music_state_ = MusicState::Paused;
}

void FakeAudioBackend::resume_music() {
    std::lock_guard lock(mutex_);
    if (music_state_ == MusicState::Paused) music_state_ = MusicState::Playing;
}

void FakeAudioBackend::halt_music() {
    std::lock_guard lock(mutex_);
    music_state_ = MusicState::Stopped;
    music_position_ = 0.0;
    music_finished_.store(false);
}

void FakeAudioBackend::set_music_volume(double volume) {
    std::lock_guard lock(mutex_);
    music_volume_ = volume;
}

// Reads and clears in one atomic step, so an end is handed over once even while advance() runs on
// another thread.
bool FakeAudioBackend::take_music_finished() { return music_finished_.exchange(false); }

// Takes the mutex itself, so a caller must not hold it. Loading one path twice gives two separate
// handles.
AudioHandle FakeAudioBackend::load(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (unloadable_.contains(path)) return 0;
    const AudioHandle handle = next_handle_++;
    handles_.emplace(handle, path);
    return handle;
}

// Takes no lock: its callers already hold mutex_, which is not recursive.
double FakeAudioBackend::duration_of(const std::string& path) const {
    const auto found = durations_.find(path);
    return found == durations_.end() ? default_duration_ : found->second;
}

// Volume 128 gives 0 dB and 64 gives 20 * log10(0.5), about -6.02 dB. Zero and below return -inf
// before the logarithm, which would be NaN for a negative volume.
double FakeAudioBackend::to_db(double volume) {
    if (volume <= 0.0) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(volume / AudioServer::MIXER_MAX_VOLUME);
}

} // namespace engine
