#pragma once

// A research project of the river researcher as one watershed offers it: its name there, its first price,
// the ecology it needs (a threshold, never spent), the watershed it is exclusive to and its level cap.
// ECOLOGY_PROJECTS holds the base rows; the local names and caps of the later watersheds are applied on top.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct EcologyProjectDefinition {
    std::string_view id;
    std::string_view name;
    std::int64_t coin_cost = 0;
    int ecology_required = 0;
    // Empty when every watershed may build it.
    std::string_view exclusive_watershed;
    // No cap when absent.
    std::optional<int> max_level;

    bool empty() const { return id.empty(); }
};

// In the order of totals, of the saved list and of tie-breaks.
inline constexpr std::array<EcologyProjectDefinition, 5> ECOLOGY_PROJECTS = {{
        {"reed_buffer", "芦苇缓冲带", 600, 30, {}, {}},
        {"spawning_bed", "砾石产卵床", 900, 40, {}, {}},
        {"small_fish_pass", "小型鱼道", 1400, 55, {}, {}},
        {"forest_shelter", "林木涵养带", 1600, 45, "forest_bend", {}},
        {"stone_anchor", "石锚导流桩", 1800, 50, "stone_gorge", {}},
}};
static_assert(ECOLOGY_PROJECTS.size() == 5);

// A project that a watershed renames; in forest_bend and snow_source only these carry a cap.
struct EcologyProjectLocalName {
    std::string_view watershed_id;
    std::string_view project_id;
    std::string_view name;
};

inline constexpr std::array<EcologyProjectLocalName, 6> ECOLOGY_PROJECT_LOCAL_NAMES = {{
        {"forest_bend", "forest_shelter", "林荫聚鱼"},
        {"forest_bend", "spawning_bed", "饵香扩散"},
        {"forest_bend", "small_fish_pass", "鱼篓协作"},
        {"snow_source", "reed_buffer", "冰下探鱼"},
        {"snow_source", "spawning_bed", "连洞引流"},
        {"snow_source", "small_fish_pass", "薄冰保温"},
}};
static_assert(ECOLOGY_PROJECT_LOCAL_NAMES.size() == 6);
