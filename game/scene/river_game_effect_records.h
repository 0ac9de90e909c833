#pragma once

// The short-lived marks the river shows after something happened in it: splashes, pollution rings, rod
// lines, hand-net casts and coin bursts. They are plain records in the scene's lists, aged in place by the
// frame loop and read by the world painter; none of them is saved.

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/vector2.h"

// A ring of water where a hand net landed, an ice hole was pulled or the boss struck.
struct WaterSplashRecord {
    engine::Vector2 position;
    double remaining = 0.48;
};

// A brown ring where a piece of debris left the river at its lower end.
struct PollutionPulseRecord {
    engine::Vector2 position;
    double remaining = 2.6;
};

// The line from a rod tip to the fish it hooked, while it is reeled in.
struct RodReelEffectRecord {
    // Instance id of the hooked fish; it may be gone before the line is, and then the line ends at `start`.
    std::uint64_t fish = 0;
    engine::Vector2 start;
    engine::Vector2 tip;
    double remaining = 0.58;
};

// One throw of the hand net, from its flight through its active circle to the reel-in.
struct HandNetCastRecord {
    engine::Vector2 position;
    engine::Vector2 origin;
    // "throw", "active" or "reel"; anything else counts as "active".
    std::string phase = "throw";
    double throw_remaining = 0.25;
    double remaining = 0.3;
    double reel_remaining = 0.0;
    // Instance ids of every fish, boss and debris piece this cast has already judged.
    std::set<std::uint64_t> attempted;
    bool automatic = false;
    int caught_count = 0;
    int combo_level = 0;
};

// One coin of a burst flying from a catch to the coin counter.
struct CoinBurstRecord {
    engine::Vector2 start;
    engine::Vector2 scatter;
    // Negative while the coin waits for its turn.
    double age = 0.0;
    double duration = 0.0;
    // Shown on the burst's first coin only; 0 on the others.
    std::int64_t amount = 0;
    bool rare = false;
};
