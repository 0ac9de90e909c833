// Pointer, touch and key input of the gameplay scene, in the early stage (before any control) and the late
// stage (what the interface did not take).

#include "game/scene/river_game.h"

void RiverGame::input(const engine::InputEvent& /*event*/) {
    // Placement fingers and arrival skips come with the scene's input; held keys are polled by the camera.
}

void RiverGame::unhandled_input(const engine::InputEvent& /*event*/) {
    // Casting, panning, zooming and the keys come with the scene's input.
}
