#pragma once

// The working set of one watershed: its tools and facilities, ecology, research, river event, order,
// milestones and boss. RiverGameModel inherits it, so the live fields are the current watershed's and
// switching watersheds is one assignment of this struct; every visited watershed keeps its own copy.

#include "engine/core/vector2.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct WatershedLocalState {
    std::int64_t watershed_caught = 0;
    std::int64_t basket_harvested = 0;
    double gorge_guide_progress = 0.18;
    double gorge_guide_lateral = 0.0;
    bool gorge_guide_placed = false;
    std::int64_t gorge_wheel_harvested = 0;
    std::int64_t gorge_net_harvested = 0;
    std::int64_t watershed_fishing_income = 0;
    bool watershed_income_complete = true;
    int inlet_level = 1;
    std::vector<engine::Vector2> hatchery_positions;
    int hatchery_speed_level = 1;
    int hatchery_quality_level = 1;
    std::vector<engine::Vector2> ice_hole_positions;
    std::vector<int> ice_hole_stocks;
    int ice_bait_level = 1;
    int ice_net_level = 1;
    int ice_auto_level = 0;
    std::int64_t ice_catches = 0;
    std::int64_t ice_income = 0;
    int hand_net_level = 1;
    int hand_net_size_level = 1;
    int auto_hand_net_level = 0;
    int fish_king_lure_level = 0;
    bool net_owned = false;
    int net_level = 1;
    std::vector<engine::Vector2> net_positions;
    std::vector<double> net_blockages;
    double ecology_value = 30.0;
    std::int64_t trash_cleared = 0;
    std::int64_t watershed_unintercepted_debris = 0;
    bool rod_owned = false;
    int rod_count = 1;
    int rod_speed_level = 1;
    int rod_quality_level = 1;
    int cleanup_level = 0;
    std::vector<std::string> ecology_projects;
    std::map<std::string, int> ecology_project_levels;
    // Saved as net_maintenance_enabled and net_maintenance_speed_level.
    bool manager_hired = false;
    int manager_level = 1;
    std::string current_event = "none";
    double event_remaining = 0.0;
    std::string event_target_fish_id;
    int fishing_order_index = 0;
    std::int64_t fishing_order_progress = 0;
    int milestone_index = 0;
    bool boss_defeated = false;

    bool operator==(const WatershedLocalState&) const = default;
};
