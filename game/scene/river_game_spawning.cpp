// What enters the river on the frame loop's timers: fish batches, hatchery and geothermal fish, debris and
// the watershed's boss.

#include <algorithm>

#include "game/scene/river_game.h"

void RiverGame::_spawn_fish(double /*swim_phase_offset*/) {
    // Fish come with the river's fish; until then a due batch brings nobody.
}

void RiverGame::_spawn_hatchery_fish(int /*hatchery_index*/) {
    // Hatchery fish come with the river's fish; until then the boxes breed nobody.
}

void RiverGame::_release_geothermal_fish() {
    // Geothermal fish come with the river's fish; until then the springs release nobody.
}

void RiverGame::_spawn_debris() {
    // Debris comes with the river's debris; until then nothing drifts down.
}

double RiverGame::_debris_spawn_interval() const {
    // The watershed's debris rate comes with the river's debris; until then a piece is due every 4 s.
    return 4.0;
}

int RiverGame::_active_debris_limit() const {
    // The debris caps come with the river's debris; until then the river holds at most 12 pieces.
    return 12;
}

void RiverGame::_seed_event_debris(std::string_view /*event_id*/) {
    // An event's opening debris comes with the river's debris.
}

void RiverGame::_ensure_current_boss() {
    // The boss comes with the river's boss; until then none swims in.
}

double RiverGame::_hatchery_cycle_progress() const {
    if (model.hatchery_count() <= 0 || model.hatchery_available_fish_types().empty()) return 0.0;
    return std::clamp(hatchery_elapsed / std::max(0.1, model.hatchery_spawn_interval()), 0.0, 1.0);
}
