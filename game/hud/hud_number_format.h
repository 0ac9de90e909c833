#pragma once

// How the HUD writes a number in short: below one hundred thousand the plain digits, then tenths of 万 (ten
// thousand) up to one 亿 (a hundred million), then tenths of 亿. Only the accountant's tiles and the journey's
// result card read this way; the coins, the prices and the fish guide show every digit, since a player
// weighs them against each other. Values are 64-bit all the way: a late run's coins and prices pass two
// thousand million.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Appends to `out` without allocating once it has room: the HUD writes these many times a second.
void append_compact_number(std::string& out, std::int64_t value);
std::string compact_number(std::int64_t value);

// A few characters held in place, for numbers written into longer texts without touching the heap.
struct ShortNumberText {
    char chars[32] = {};
    std::size_t size = 0;
    std::string_view view() const { return {chars, size}; }
};

// Seconds with one decimal and a trailing ".0" dropped: 8.0 gives "8", 4.5 gives "4.5".
ShortNumberText seconds_text(double seconds);
