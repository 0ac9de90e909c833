#include "game/hud/number_format.h"

#include <fmt/format.h>
#include <fmt/printf.h>

std::string format_coins_compact(std::int64_t value) {
    // Division in double keeps values past 2^31 exact enough for one decimal; the unit is chosen on the
    // integer, so rounding can never move a figure into the next unit.
    if (value >= COMPACT_YI_THRESHOLD) return fmt::sprintf("%.1f亿", static_cast<double>(value) / 100000000.0);
    if (value >= COMPACT_WAN_THRESHOLD) return fmt::sprintf("%.1f万", static_cast<double>(value) / 10000.0);
    return fmt::format("{}", value);
}
