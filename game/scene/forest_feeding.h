#pragma once

// The forest bend's feeding zone. From time to time a zone opens somewhere in the river away from the
// baskets; while it is open it draws nearby fish towards its centre and makes those that arrive circle there.
// A click throws bait, and a baited zone reaches farther and pulls faster. It costs nothing and pays nothing:
// it only moves fish. The scene owns one for the whole run and hands itself to every call; nothing is saved.

#include "engine/core/vector2.h"

namespace engine {
class Canvas;
} // namespace engine

class RiverGame;
class RiverGameModel;

class ForestFeeding {
public:
    static constexpr double ZONE_RADIUS = 115.0;
    static constexpr double REACH = 230.0;
    static constexpr double BAITED_REACH = 340.0;
    static constexpr double BAITED_REACH_PER_SPAWNING_BED_LEVEL = 60.0;
    static constexpr double PULL_SPEED = 30.0;
    static constexpr double BAITED_PULL_SPEED = 130.0;
    static constexpr double ZONE_TIME = 30.0;
    static constexpr double ZONE_TIME_PER_SHELTER_LEVEL = 6.0;
    static constexpr double FIRST_WAIT = 4.0;
    static constexpr double WAIT_BETWEEN_ZONES = 10.0;
    // The zone renews a fish's circling every frame, so the fish swims on this long after the zone lets go.
    static constexpr double ORBIT_HOLD = 0.25;
    static constexpr int POSITION_CANDIDATES = 40;
    static constexpr double BASKET_CLEARANCE = 300.0;
    static constexpr double BANK_CLEARANCE = 125.0;

    // Left before the next zone opens; counts only while none is open.
    double wait_time = FIRST_WAIT;
    // Left of the open zone; 0 means none.
    double remaining = 0.0;
    bool baited = false;
    // Of the open zone, or of the last one.
    engine::Vector2 center;
    // Animation clock, running while the forest is played.
    double phase = 0.0;

    // Back to waiting for a first zone; the centre and the animation clock stay.
    void reset();
    bool is_open() const { return remaining > 0.0; }
    // How long a zone stays open with the forest shelter research the model holds.
    static double zone_duration(const RiverGameModel& model);

    void update(RiverGame& game, double delta);
    // True when the click baited the open zone.
    bool click(RiverGame& game, engine::Vector2 point);
    void draw(RiverGame& game, engine::Canvas& canvas);
    // A centre for a new zone, at least BASKET_CLEARANCE from every basket whenever a candidate allows it.
    engine::Vector2 choose_position(RiverGame& game);
};
