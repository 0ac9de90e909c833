#pragma once

// A timed river event: its banner name and description, and the two rate factors that the fish flow and
// the debris spawner multiply in while it runs. The rotations list which events each watershed may have.

#include <array>
#include <string_view>

struct RiverEventDefinition {
    std::string_view id;
    std::string_view name;
    // The fish-king sighting's text carries a %s for the target fish's name.
    std::string_view description;
    // Factor on the inlet's spawn interval; below 1 brings fish faster.
    double spawn_interval_multiplier = 1.0;
    // Divides the debris spawn interval; above 1 brings more debris.
    double debris_multiplier = 1.0;
};

// What each event does to the fish flow and to the debris while it runs.
inline constexpr double FISH_SURGE_SPAWN_MULTIPLIER = 0.55;
inline constexpr double TRASH_SURGE_DEBRIS_MULTIPLIER = 3.4;
inline constexpr double VALLEY_CLEAR_DEBRIS_MULTIPLIER = 0.62;
inline constexpr double VALLEY_SHALLOW_SPAWN_MULTIPLIER = 0.82;
inline constexpr double FOREST_SHADE_SPAWN_MULTIPLIER = 0.72;
inline constexpr double FOREST_BRANCH_DEBRIS_MULTIPLIER = 4.2;
inline constexpr double FOREST_SPRING_DEBRIS_MULTIPLIER = 0.55;
inline constexpr double FOREST_MIST_SPAWN_MULTIPLIER = 0.88;
inline constexpr double GORGE_EDDY_SPAWN_MULTIPLIER = 0.8;
inline constexpr double GORGE_FISH_RUN_SPAWN_MULTIPLIER = 0.64;
inline constexpr double GORGE_ROCKFALL_DEBRIS_MULTIPLIER = 4.6;
inline constexpr double GORGE_CLEAR_DEBRIS_MULTIPLIER = 0.62;

inline constexpr std::array<RiverEventDefinition, 13> RIVER_EVENT_DEFINITIONS = {{
        {"fish_surge", "鱼潮", "鱼群涌入，生成速度提升", FISH_SURGE_SPAWN_MULTIPLIER, 1.0},
        {"trash_surge", "垃圾潮", "大量垃圾涌入，拦河网更易堵塞", 1.0, TRASH_SURGE_DEBRIS_MULTIPLIER},
        {"valley_clear_current", "清泉回流", "清泉冲淡浑水，漂流物明显减少", 1.0, VALLEY_CLEAR_DEBRIS_MULTIPLIER},
        {"valley_shallow_school", "浅滩鱼影", "小鱼聚集浅滩，鱼流与手抄网成功率提升", VALLEY_SHALLOW_SPAWN_MULTIPLIER,
         1.0},
        {"forest_shade", "林荫鱼群", "林荫吸引当地鱼群，高级鱼权重与鱼流提升", FOREST_SHADE_SPAWN_MULTIPLIER, 1.0},
        {"forest_branch_drift", "落枝潮", "落枝大量漂入，手抄网清理更容易恢复生态", 1.0,
         FOREST_BRANCH_DEBRIS_MULTIPLIER},
        {"forest_spring", "林泉净流", "林泉汇入河湾，漂流物明显减少", 1.0, FOREST_SPRING_DEBRIS_MULTIPLIER},
        {"forest_mist_migration", "雾林洄游", "薄雾掩护洄游鱼群，金鳞鱼与高级鱼更常出现", FOREST_MIST_SPAWN_MULTIPLIER,
         1.0},
        {"gorge_eddy", "峡谷回流", "回流让鱼群短暂停留，手抄网更容易命中", GORGE_EDDY_SPAWN_MULTIPLIER, 1.0},
        {"gorge_fish_run", "急流鱼阵", "高速鱼阵穿过峡谷，鱼流与高级鱼权重提升", GORGE_FISH_RUN_SPAWN_MULTIPLIER, 1.0},
        {"gorge_rockfall", "碎石冲刷", "碎石与落枝涌入，拦河网堵塞速度大幅提高", 1.0, GORGE_ROCKFALL_DEBRIS_MULTIPLIER},
        {"gorge_clear_flow", "澄流间歇", "短暂澄流，漂流物明显减少", 1.0, GORGE_CLEAR_DEBRIS_MULTIPLIER},
        {"fish_king_sighting", "鱼王踪迹", "%s鱼王留下踪迹，目标鱼群与鱼王出现率提升", 1.0, 1.0},
}};
static_assert(RIVER_EVENT_DEFINITIONS.size() == 13);

// Rotation orders. valley_stream, snow_source and wetland_reach share the first set; the fish-king
// sighting joins any rotation once three local fish are known.
inline constexpr std::array<std::string_view, 4> VALLEY_EVENT_ROTATION = {"fish_surge", "valley_clear_current",
                                                                          "trash_surge", "valley_shallow_school"};
inline constexpr std::array<std::string_view, 4> FOREST_EVENT_ROTATION = {
        "forest_shade", "forest_spring", "forest_branch_drift", "forest_mist_migration"};
inline constexpr std::array<std::string_view, 4> GORGE_EVENT_ROTATION = {"gorge_eddy", "gorge_fish_run",
                                                                         "gorge_clear_flow", "gorge_rockfall"};
