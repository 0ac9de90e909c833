// The endless chain of fishing orders that each watershed runs on its own: five definitions repeated,
// each pass asking for more catches and paying more. Targets and rewards are worked out in integers,
// since growth factors such as 1 + 0.35 × 6 make products that end in exactly one half.

#include "game/model/river_game_model.h"
#include "game/model/saturating_count.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t ORDER_COUNT = static_cast<std::int64_t>(FISHING_ORDER_DEFINITIONS.size());

// numerator / denominator for positive operands, halves away from zero.
std::int64_t divide_rounded(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t whole = numerator / denominator;
    return numerator % denominator * 2 >= denominator ? whole + 1 : whole;
}

} // namespace

const FishingOrderDefinition& RiverGameModel::current_fishing_order() const {
    const std::int64_t position = ((fishing_order_index % ORDER_COUNT) + ORDER_COUNT) % ORDER_COUNT;
    return FISHING_ORDER_DEFINITIONS[static_cast<std::size_t>(position)];
}

int RiverGameModel::fishing_order_cycle() const {
    return std::max(0, fishing_order_index) / static_cast<int>(ORDER_COUNT);
}

std::int64_t RiverGameModel::fishing_order_target() const {
    // target × (1 + 0.35 × cycle) = target × (20 + 7 × cycle) / 20.
    const std::int64_t cycle = fishing_order_cycle();
    const std::int64_t target = divide_rounded(current_fishing_order().target * (20 + 7 * cycle), 20);
    return std::max<std::int64_t>(1, target);
}

std::int64_t RiverGameModel::fishing_order_reward() const {
    // reward × (1 + 0.25 × cycle) × factor = reward × (4 + cycle) × factor-in-hundredths / 400.
    const std::int64_t cycle = fishing_order_cycle();
    const auto factor_hundredths = static_cast<std::int64_t>(std::llround(watershed_reward_multiplier() * 100.0));
    const std::int64_t reward = divide_rounded(current_fishing_order().reward * (4 + cycle) * factor_hundredths, 400);
    return std::max<std::int64_t>(1, reward);
}

bool RiverGameModel::fishing_order_is_complete() const { return fishing_order_progress >= fishing_order_target(); }

std::string RiverGameModel::fishing_order_progress_text() const {
    const std::int64_t target = fishing_order_target();
    return fmt::format("{}/{}", std::min(fishing_order_progress, target), target);
}

std::string_view RiverGameModel::fishing_order_requirement_text() const {
    const std::string_view kind = current_fishing_order().kind;
    if (kind == "hand_net") return "用手抄网捕获";
    if (kind == "automation") return "用自动设备捕获";
    if (kind == "rare") return "捕获金鳞鱼";
    return "捕获任意鱼";
}

std::int64_t RiverGameModel::claim_fishing_order() {
    if (!fishing_order_is_complete()) return 0;
    // Paid at the current cycle and watershed, before the index moves on.
    const std::int64_t reward = fishing_order_reward();
    count_up(coins, reward);
    fishing_order_index = saturating_add(std::max(0, fishing_order_index), 1);
    fishing_order_progress = 0;
    changed.emit();
    return reward;
}

void RiverGameModel::_advance_fishing_order(std::string_view source, bool is_rare) {
    // A complete order waits for its claim; catches made meanwhile count for nothing.
    const std::int64_t target = fishing_order_target();
    if (fishing_order_progress >= target) return;
    const std::string_view kind = current_fishing_order().kind;
    const bool automatic = source == "net" || source == "rod" || source == "ice";
    const bool matches = kind == "total" || (kind == "hand_net" && source == "hand_net") ||
                         (kind == "automation" && automatic) || (kind == "rare" && is_rare);
    if (matches)
        fishing_order_progress =
                std::min(target, saturating_add(std::max<std::int64_t>(0, fishing_order_progress), std::int64_t{1}));
}
