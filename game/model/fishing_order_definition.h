#pragma once

// One link of a watershed's endless chain of fishing orders: which catches it counts, its title, and the
// catches asked and coins paid on the first pass through the chain. Later passes ask and pay more.

#include <array>
#include <cstdint>
#include <string_view>

struct FishingOrderDefinition {
    // "total", "hand_net", "automation" or "rare".
    std::string_view kind;
    std::string_view name;
    std::int64_t target = 0;
    // Coins on the first pass, before the watershed's reward factor.
    std::int64_t reward = 0;
};

inline constexpr std::array<FishingOrderDefinition, 5> FISHING_ORDER_DEFINITIONS = {{
        {"total", "河鲜供应", 25, 120},
        {"hand_net", "鲜鱼急单", 12, 150},
        {"automation", "设备联运", 45, 240},
        {"rare", "金鳞收购", 3, 300},
        {"total", "大宗河鲜", 100, 450},
}};
static_assert(FISHING_ORDER_DEFINITIONS.size() == 5);
