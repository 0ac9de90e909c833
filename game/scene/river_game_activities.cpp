// The scene's side of the watershed activities: the frame loop serves them, a new game or a watershed switch
// clears them, and the world click offers them its point. Each activity acts only in its own watershed.

#include "game/scene/river_game.h"

void RiverGame::_update_watershed_activities(double delta) {
    snow_activity.update(*this, delta);
    forest_feeding.update(*this, delta);
    gorge_works.update(*this, delta);
}

void RiverGame::_reset_watershed_activities() {
    snow_activity.reset();
    forest_feeding.reset();
    // The warehouse stock, the transport and the guide are the model's and stay.
    gorge_works.clear_runtime();
}

bool RiverGame::_forest_feeding_click(engine::Vector2 world_position) {
    return forest_feeding.click(*this, world_position);
}

bool RiverGame::_snow_activity_click(engine::Vector2 world_position) {
    return snow_activity.click(*this, world_position);
}

bool RiverGame::_gorge_works_click(engine::Vector2 world_position) { return gorge_works.click(*this, world_position); }
