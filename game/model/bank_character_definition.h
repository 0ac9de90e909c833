#pragma once

// A character on the bank whom the player visits to buy and upgrade things, with the name shown by
// default. NPC_UNLOCK_ORDER is the order in which they unlock and are listed; some are renamed by watershed.

#include <array>
#include <string_view>

struct BankCharacterDefinition {
    std::string_view id;
    // Empty when the character has no default name of its own.
    std::string_view display_name;
};

inline constexpr std::array<std::string_view, 7> NPC_UNLOCK_ORDER = {"hand_net", "rod",        "ice_master", "net",
                                                                     "inlet",    "accountant", "researcher"};

inline constexpr std::array<BankCharacterDefinition, 6> NPC_DISPLAY_NAMES = {{
        {"hand_net", "手抄网渔夫"},
        {"rod", "钓鱼佬"},
        {"net", "拦河网工匠"},
        {"inlet", "入水口工程师"},
        {"accountant", "渔场账房"},
        {"researcher", "河流研究员"},
}};
static_assert(NPC_DISPLAY_NAMES.size() == 6);
