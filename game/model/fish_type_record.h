#pragma once

// One species of the river: its tier, its base price and how it looks and swims. The rows live in
// RiverGameModel::FISH_CATALOG; catches are reported by the display name and turned back into the id.

#include <cstdint>
#include <string>

struct FishTypeRecord {
    std::string id;
    std::string name;
    int unlock_level = 1;
    std::int64_t base_value = 0;
    double speed_multiplier = 1.0;
    double size_scale = 1.0;
    std::string texture_path;
};
