#pragma once

// The game's one audio service, an app-wide node named "GameAudio" at the root of the tree. It plays short
// effects by key from a fixed table, each at most so often and on one of five voices that are never cut
// off, alternates the two music tunes while play is allowed, and gives every button its click by itself.
// The access gate, the ad flow and the platform notices hold all sound while they are up; going to the
// background silences everything. Callers find it by name and skip their sound when it is absent.

#include "engine/audio/audio_stream.h"
#include "engine/core/clock.h"
#include "engine/core/signal.h"
#include "engine/scene/node.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace engine {
class AudioServer;
class AudioStreamPlayer;
class Button;
class MusicPlayer;
} // namespace engine

class GameAudio : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "GameAudio";

    struct SoundEntry {
        std::string_view key;
        std::string_view path;
        double gain_db = 0.0;
        // The shortest time between two starts of the same key, in seconds.
        double min_interval = 0.0;
    };

    // Every effect is played this much louder than its row's gain.
    static constexpr double EFFECT_BOOST_DB = 4.0;
    static constexpr std::array<SoundEntry, 12> SOUNDS = {{
            {"coin", "assets/audio/river/coin.wav", -15.0, 0.6},
            {"click", "assets/audio/river/click.wav", -15.0, 0.09},
            {"upgrade", "assets/audio/ui/upgrade.wav", -10.0, 0.15},
            {"reward", "assets/audio/ui/reward.wav", -9.0, 0.5},
            {"notice", "assets/audio/ui/notice.wav", -13.0, 2.0},
            {"boss", "assets/audio/ui/boss.wav", -10.0, 2.0},
            {"cast", "assets/audio/user/hand_net.mp3", -17.0, 0.3},
            {"splash", "assets/audio/river/net_water.wav", -19.0, 0.3},
            {"catch", "assets/audio/river/net_lift.wav", -15.0, 0.25},
            {"auto_catch", "assets/audio/fishing_demo/Fish_Bucket_Splash.wav", -28.0, 2.0},
            {"discovery", "assets/audio/fishing_demo/Catch_Perfect.wav", -16.0, 1.0},
            {"legendary", "assets/audio/fishing_demo/Catch_Legendary_Reward.wav", -16.0, 2.0},
    }};
    static constexpr int VOICE_COUNT = 5;
    static constexpr std::array<std::string_view, 2> MUSIC_PATHS = {"assets/audio/user/bgm1.mp3",
                                                                    "assets/audio/user/bgm2.mp3"};
    static constexpr double MUSIC_VOLUME_DB = -6.0;
    // A press this soon after an upgrade or a reward sound is that sound's press: it gets no click.
    static constexpr double CLICK_QUIET_AFTER_REWARD = 0.1;

    GameAudio();
    ~GameAudio() override;

    // False when refused: unknown or unloaded key, held or backgrounded sound, muted master, the key's
    // interval not yet over, or all five voices busy.
    bool play(std::string_view key);
    // Music only once the gate allows play; the change is heard from the next frame.
    void set_music_allowed(bool allowed);
    // True stops every effect and pauses the music until it is false again.
    void set_external_ui(bool active);
    void stop_all();

    bool is_music_allowed() const { return music_allowed_; }
    bool is_external_ui() const { return external_ui_; }
    bool is_suspended() const { return suspended_; }
    // False without a display: every rule runs, nothing is made audible.
    bool is_playback_enabled() const { return playback_enabled_; }
    int get_music_index() const { return music_index_; }
    // The voices in creation order (null before the service entered a tree with an audio server).
    const engine::AudioStreamPlayer* get_voice(int index) const;
    engine::MusicPlayer* get_music_player() const;

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double delta) override;
    void notification(engine::Notification what) override;

private:
    struct EffectSlot {
        const SoundEntry* entry = nullptr;
        std::shared_ptr<engine::AudioStream> stream;
        // Seconds of the monotonic clock; a key never played counts as started long ago.
        double last_played = -100.0;
    };

    double now_seconds() const;
    EffectSlot* find_slot(std::string_view key);
    bool is_music_active() const;
    void _update_music();
    void _on_music_finished();
    void _on_tree_node_added(engine::Node* node);
    void _on_tree_node_removed(engine::Node* node);
    void _on_button_pressed(std::uint64_t button_id);
    void _release_all();

    engine::AudioServer* audio_ = nullptr;
    const engine::Clock* clock_ = nullptr;
    engine::SystemClock fallback_clock_;
    std::array<EffectSlot, SOUNDS.size()> effects_{};
    std::array<std::unique_ptr<engine::AudioStreamPlayer>, VOICE_COUNT> voices_;
    std::array<std::shared_ptr<engine::MusicStream>, MUSIC_PATHS.size()> music_tracks_;
    int music_index_ = 0;
    bool music_allowed_ = false;
    bool suspended_ = false;
    bool external_ui_ = false;
    bool playback_enabled_ = true;

    engine::Lifetime click_lifetime_;
    engine::ScopedConnection music_finished_connection_;
    engine::ScopedConnection node_added_connection_;
    engine::ScopedConnection node_removed_connection_;
    // Buttons that click through this service, by instance id, so a button entering the tree again is
    // not hooked twice.
    std::unordered_map<std::uint64_t, engine::ConnectionId> hooked_buttons_;
};
