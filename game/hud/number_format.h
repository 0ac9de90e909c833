#pragma once

// The short form in which the HUD writes large coin amounts and counts: plain digits up to 99999, then
// tens of thousands ("万") and hundreds of millions ("亿") with one decimal. Pure, with no state.

#include <cstdint>
#include <string>

// The "万" form starts at one hundred thousand, not at ten thousand, so five-digit figures keep every digit.
inline constexpr std::int64_t COMPACT_WAN_THRESHOLD = 100000;
inline constexpr std::int64_t COMPACT_YI_THRESHOLD = 100000000;

// Below 100000 (negative amounts included) the plain integer; 100000 and above "%.1f万" of value / 10000;
// 100000000 and above "%.1f亿" of value / 100000000. A figure just below a threshold may round up to read
// "10000.0万"; it never switches unit early.
std::string format_coins_compact(std::int64_t value);
