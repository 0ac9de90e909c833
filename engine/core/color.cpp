/*
 * Turns hex text into a colour, composites one colour over another, and packs a colour into 32
 * bits.
 */
#include "engine/core/color.h"

#include <algorithm>

namespace engine {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Color> Color::from_hex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // An even length also keeps text[i + 1] in range below.
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = hex_digit(text[i]);
        int lo = hex_digit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return from_rgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

Color Color::blend(const Color& over) const {
    float out_a = over.a + a * (1.0f - over.a);
    // Two fully transparent colours would otherwise make mix divide by zero.
    if (out_a <= 0.0f) return Color{0, 0, 0, 0};
    // Channels are stored without alpha multiplied in, so each is weighted by its alpha and the
    // sum divided by the result's: half-transparent white over opaque black gives 0.5 at alpha 1.
    auto mix = [&](float under_c, float over_c) { return (over_c * over.a + under_c * a * (1.0f - over.a)) / out_a; };
    return Color{mix(r, over.r), mix(g, over.g), mix(b, over.b), out_a};
}

std::uint32_t Color::to_rgba32() const {
    // Red takes the top byte, so opaque red is 0xFF0000FF.
    return (std::uint32_t{to_byte(r)} << 24) | (std::uint32_t{to_byte(g)} << 16) | (std::uint32_t{to_byte(b)} << 8) |
           std::uint32_t{to_byte(a)};
}

} // namespace engine
