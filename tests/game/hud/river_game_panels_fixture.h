#pragma once

// Shared steps of the panel tests: a harness without arrivals (they hold the river's clock), models at the
// watershed stages the panels show, and a record of the effects the scene asked the audio service for.

#include <memory>
#include <string>
#include <string_view>

#include "../scene/river_game_harness.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/strings.h"
#include "engine/scene/viewport.h"
#include "game/model/river_game_model.h"
#include "game/shell/game_audio.h"

namespace scene_test {

inline HarnessOptions quiet_river(engine::Vector2 canvas_size = {1280.0, 720.0}) {
    HarnessOptions options;
    options.arrival_sequences = false;
    options.canvas_size = canvas_size;
    return options;
}

// Marks the first `count` species of the current watershed as discovered.
inline void discover_local_fish(RiverGameModel& m, int count) {
    for (const FishTypeRecord* type : m.watershed_fish_types()) {
        if (count-- <= 0) break;
        if (!m.is_fish_discovered(type->id)) m.discovered_fish_ids.emplace_back(type->id);
    }
}

// Every milestone of the current watershed claimed; the boss beaten or not.
inline void finish_milestones(RiverGameModel& m, bool boss_defeated) {
    m.milestone_index = m.milestone_count();
    m.boss_defeated = boss_defeated;
}

// The app-wide audio service, added as the shell adds it, read back by which effects its voices hold.
class SoundRecord {
public:
    explicit SoundRecord(RiverGameHarness& h) {
        // The harness hands the scene no audio server; the app's silent one serves the record.
        engine::AppServices services = h.tree().get_services();
        services.audio = &h.app().get_audio_server();
        h.tree().set_services(std::move(services));
        audio_ = h.tree().get_root()->add_child(std::make_unique<GameAudio>());
        h.flush_frame();
    }

    // True when any voice was given the effect of `key`.
    bool played(std::string_view key) const {
        std::string_view path;
        for (const GameAudio::SoundEntry& row : GameAudio::SOUNDS) {
            if (row.key == key) path = row.path;
        }
        for (int i = 0; i < GameAudio::VOICE_COUNT; ++i) {
            const engine::AudioStreamPlayer* voice = audio_->get_voice(i);
            if (!voice || !voice->get_stream()) continue;
            if (engine::ends_with(voice->get_stream()->path(), path)) return true;
        }
        return false;
    }

private:
    GameAudio* audio_ = nullptr;
};

} // namespace scene_test
