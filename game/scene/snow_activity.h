#pragma once

// The snow source's two happenings. The migration run: a school of pale ghost fish swims down one lane, and a
// ghost passing close to an ice hole with room adds one fish to that hole's stock (with spawning bed research a
// ghost that meets a full hole moves on to a nearby one; with reed buffer research the next lane shows early).
// The ice block: each run puts one on the river, and three clicks break it and release six real fish, which
// with small fish pass research circle the spot for a while. The scene owns one for the whole run and hands
// itself to every call; only the stocks it adds are saved, with the ice holes.

#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/core/vector2.h"
#include "engine/render/texture.h"

namespace engine {
class Canvas;
} // namespace engine

class RiverGame;

class SnowActivity {
public:
    static constexpr int GHOST_COUNT = 16;
    static constexpr double RUN_DURATION = 23.0;
    static constexpr double FIRST_WAIT = 6.0;
    static constexpr double WAIT_BETWEEN_RUNS = 12.0;
    // The school's head enters a little above the river and moves 1/18 of its length a second.
    static constexpr double RUN_START_PROGRESS = -0.04;
    static constexpr double RUN_PROGRESS_PER_SECOND = 1.0 / 18.0;
    static constexpr double GHOST_SPACING_PROGRESS = 0.014;
    static constexpr double GHOST_LANE_SPREAD = 32.0;
    static constexpr double LANE_REACH = 0.6;
    static constexpr double HOLE_TAKE_RADIUS = 95.0;
    static constexpr double OVERFLOW_BASE_REACH = 120.0;
    static constexpr double OVERFLOW_REACH_PER_LEVEL = 60.0;
    static constexpr double PREVIEW_LEAD_PER_LEVEL = 2.0;
    static constexpr double ICE_DURATION = 24.0;
    static constexpr double ICE_CLICK_RADIUS = 65.0;
    static constexpr int ICE_HITS_TO_BREAK = 3;
    static constexpr double HIT_FLASH_DURATION = 0.3;
    // The block keeps this far from every ice hole when a place allows it.
    static constexpr double ICE_HOLE_CLEARANCE = 150.0;
    static constexpr int ICE_PLACE_ATTEMPTS = 20;
    static constexpr int RELEASED_FISH = 6;
    static constexpr double RELEASE_RING_RADIUS = 28.0;
    static constexpr double STAY_PER_FISH_PASS_LEVEL = 4.0;
    // A broken block's clock: the released fish's stay counts down from here at least.
    static constexpr double MIN_BROKEN_TIME = 8.0;
    static constexpr double ORBIT_HOLD = 0.25;

    // Left before the next run; counts only while no run is on.
    double wait_time = FIRST_WAIT;
    double elapsed = 0.0;
    bool running = false;
    // The run's offset across the river from its centre line.
    double lane = 0.0;
    // Ghosts of this run that have entered a hole.
    std::bitset<GHOST_COUNT> taken;
    // Left of the intact block, or after the break of the released fish's stay; 0 means no block.
    double ice_time = 0.0;
    engine::Vector2 ice_center;
    bool broken = false;
    int ice_hits = 0;
    double hit_flash = 0.0;
    // The coming run's lane has been chosen and shows.
    bool preview = false;
    // Instance ids of the fish the last break released.
    std::vector<std::uint64_t> released;

    // Back to the start of both cycles: no run, no block, the first wait.
    void reset();
    // Ghost `index` at the present point of the run.
    engine::Vector2 fish_position(const RiverGame& game, int index) const;

    void update(RiverGame& game, double delta);
    // True when the click hit the intact block.
    bool click(RiverGame& game, engine::Vector2 point);
    void draw(RiverGame& game, engine::Canvas& canvas);

private:
    void _start_run(RiverGame& game);
    void _place_ice_block(RiverGame& game);
    void _hold_released_fish(RiverGame& game);
    void _run_ghosts_into_holes(RiverGame& game);
    void _release_fish(RiverGame& game);

    bool _ghost_loaded = false;
    engine::TextureRef _ghost_texture;
};
