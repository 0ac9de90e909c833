#pragma once

// One chapter of the campaign: its texts, the factors that shape its river and scale its economy,
// and its tints. A default-constructed definition is what an unknown id reads as: every factor 1.0,
// no background income, white tints.

#include <string>

struct WatershedDefinition {
    std::string id;
    int chapter = 0;
    std::string name;
    std::string summary;
    std::string core;
    std::string unlock;
    bool implemented = false;
    double river_width_scale = 1.0;
    double fish_speed_scale = 1.0;
    double debris_speed_scale = 1.0;
    double debris_interval_scale = 1.0;
    double blockage_scale = 1.0;
    double cost_multiplier = 1.0;
    double fish_value_multiplier = 1.0;
    double reward_multiplier = 1.0;
    double background_base_rate = 0.0;
    std::string water_tint = "#ffffff";
    std::string ground_tint = "#ffffff";
};
