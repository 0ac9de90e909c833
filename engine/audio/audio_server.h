#pragma once

// The game's mixer desk: one bus, "Master", with a level in dB and a mute, the effect voices and the one
// music player. Every gain reaching the device is computed here from the player's dB and the master's,
// and re-sent whenever the master changes, because the device's own master volume leaves music alone.
// Players and streams it hands out stay safe to use, silent, after the server is gone.

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_stream.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioStreamPlayer;
class MusicPlayer;
class SoundCardOpening;

class AudioServer {
public:
    // The device's full scale, the volume of a 0 dB sound on an unmuted 0 dB master.
    static constexpr double MIXER_MAX_VOLUME = 128.0;
    static constexpr int MASTER_BUS = 0;

    enum class Device { SoundCard, Silent };

    // Relative paths of sounds and tunes resolve against `data_root`, as textures do; with no root they
    // reach the backend as given (tests and tools speak in paths of their own).
    explicit AudioServer(std::shared_ptr<AudioBackend> backend, std::string data_root = {});
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;
    ~AudioServer();

    // The sound card when asked for and available (44.1 kHz stereo); otherwise the silent device,
    // which keeps every rule running. backend_name() tells which one came.
    static std::unique_ptr<AudioServer> create(Device device, std::string data_root = {});
    // The card an opening started earlier brings, or the silent device when it brings none.
    static std::unique_ptr<AudioServer> create(SoundCardOpening& card, std::string data_root = {});

    const char* backend_name() const { return backend_->name(); }
    AudioBackend& backend() { return *backend_; }

    int get_bus_count() const { return 1; }
    // -1 for a name no bus has.
    int get_bus_index(std::string_view name) const;
    std::string get_bus_name(int bus) const;
    void set_bus_volume_db(int bus, float volume_db);
    float get_bus_volume_db(int bus) const;
    // Muting keeps the level, so unmuting restores it.
    void set_bus_mute(int bus, bool mute);
    bool is_bus_mute(int bus) const;

    // The device volume for a player at `player_db` under the master as it stands; 0 when muted.
    double mixer_volume(double player_db) const;
    // Whether a level can be set: -inf dB is silence (what a volume slider at zero gives), while NaN
    // and +inf are no level at all.
    static bool is_level_db(float volume_db) {
        return !std::isnan(volume_db) && volume_db != std::numeric_limits<float>::infinity();
    }

    const std::string& data_root() const { return data_root_; }

    // Null when the file cannot be loaded. The stream keeps the path as asked for.
    std::shared_ptr<AudioStream> load_stream(const std::string& path);
    std::shared_ptr<MusicStream> load_music(const std::string& path);

    // A new effect voice on a channel of its own; the device gets exactly as many channels as voices.
    std::unique_ptr<AudioStreamPlayer> create_player();
    int voice_count() const;
    MusicPlayer& music() { return *music_; }

    // Call once per frame on the main thread: delivers what the audio thread only flagged.
    void update();

private:
    friend class AudioStreamPlayer;

    void release_channel(int channel);
    void apply_gains();
    std::string resolve(const std::string& path) const;

    std::shared_ptr<AudioBackend> backend_;
    std::string data_root_;
    float master_db_ = 0.0f;
    bool master_mute_ = false;
    // Indexed by channel; a null entry is a channel whose voice is gone.
    std::vector<AudioStreamPlayer*> voices_;
    std::unique_ptr<MusicPlayer> music_;
};

} // namespace engine
