#pragma once

// The boss that guards the end of each watershed: its name on the health bar, its ability, its strength and
// the coins its defeat pays (without any watershed factor), with the five animation sheets. The rows are plain
// data so that the headless tools can read the fights without a scene; the scene's boss entity is configured
// from the same rows.

#include <array>
#include <cstdint>
#include <string_view>

struct BossTextures {
    std::string_view idle;
    std::string_view walk;
    std::string_view attack;
    // Loaded with the others, never shown: a hit only tints the sprite.
    std::string_view hurt;
    std::string_view death;
};

struct BossDefinition {
    std::string_view watershed_id;
    std::string_view id;
    std::string_view name;
    std::string_view ability;
    double health = 0.0;
    double attack_interval = 0.0;
    double move_speed = 0.0;
    std::int64_t reward = 0;
    BossTextures textures;
    bool faces_left = false;
    double visual_scale = 6.0;

    bool empty() const { return id.empty(); }
};

// In chapter order.
inline constexpr std::array<BossDefinition, 5> BOSS_DEFINITIONS = {{
        {"valley_stream",
         "valley_devourer",
         "鳄龟兽",
         "devour",
         2200.0,
         6.8,
         34.0,
         1200,
         {"art/BOSS/2/Idle.png", "art/BOSS/2/Walk.png", "art/BOSS/2/Attack.png", "art/BOSS/2/Hurt.png",
          "art/BOSS/2/Death.png"}},
        {"forest_bend",
         "forest_lancer",
         "剑吻鱼",
         "dash",
         3600.0,
         5.8,
         58.0,
         6500,
         {"art/BOSS/3/Idle.png", "art/BOSS/3/Walk.png", "art/BOSS/3/Attack.png", "art/BOSS/3/Hurt.png",
          "art/BOSS/3/Death.png"}},
        {"snow_source",
         "snow_guardian",
         "冰刺河豚",
         "guard",
         5200.0,
         7.2,
         30.0,
         24000,
         {"art/BOSS/4/Idle.png", "art/BOSS/4/Walk.png", "art/BOSS/4/Attack.png", "art/BOSS/4/Hurt.png",
          "art/BOSS/4/Death.png"}},
        {"stone_gorge",
         "gorge_stalker",
         "深水鳗",
         "stealth",
         7000.0,
         5.2,
         52.0,
         85000,
         {"art/BOSS/5/Idle.png", "art/BOSS/5/Walk.png", "art/BOSS/5/Attack.png", "art/BOSS/5/Hurt.png",
          "art/BOSS/5/Death.png"}},
        {"wetland_reach",
         "wetland_plunderer",
         "熔核守卫",
         "plunder",
         9200.0,
         4.8,
         40.0,
         280000,
         {"art/BOSS/6/Idle.png", "art/BOSS/6/Walk.png", "art/BOSS/6/Attack.png", "art/BOSS/6/Hurt.png",
          "art/BOSS/6/Death.png"}},
}};
static_assert(BOSS_DEFINITIONS.size() == 5);

// The row of a watershed, or an empty definition for a watershed without a boss.
constexpr BossDefinition boss_definition_for(std::string_view watershed_id) {
    for (const BossDefinition& boss : BOSS_DEFINITIONS) {
        if (boss.watershed_id == watershed_id) return boss;
    }
    return {};
}
