/*
 * Turns numbers into the HUD's short texts, either appended to the caller's string or held in a
 * fixed buffer.
 */
#include "game/hud/hud_number_format.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

namespace {

constexpr std::int64_t WAN = 10000;
constexpr std::int64_t YI = 100000000;
// The 万 form starts at ten 万, so a five-digit count keeps its exact digits.
constexpr std::int64_t WAN_FROM = 10 * WAN;

} // namespace

void append_compact_number(std::string& out, std::int64_t value) {
    auto to = std::back_inserter(out);
    // The unit is picked on the integer, before rounding: 99999999 is below YI and reads
    // "10000.0万".
    if (value >= YI) {
        fmt::format_to(to, "{:.1f}亿", static_cast<double>(value) / static_cast<double>(YI));
    } else if (value >= WAN_FROM) {
        fmt::format_to(to, "{:.1f}万", static_cast<double>(value) / static_cast<double>(WAN));
    } else {
        fmt::format_to(to, "{}", value);
    }
}

std::string compact_number(std::int64_t value) {
    std::string out;
    append_compact_number(out, value);
    return out;
}

ShortNumberText seconds_text(double seconds) {
    ShortNumberText text;
    const auto result = fmt::format_to_n(text.chars, sizeof(text.chars), "{:.1f}", seconds);
    // format_to_n reports the untruncated length, so it is clamped before view() relies on it.
    text.size = std::min(result.size, sizeof(text.chars));
    // Tested on the rounded text: 7.96 gives "8.0", then "8".
    if (text.view().ends_with(".0")) text.size -= 2;
    return text;
}
