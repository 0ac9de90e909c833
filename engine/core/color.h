#pragma once

// An RGBA colour of four floats. Channels may exceed 1 (glows and hit flashes brighten through the
// renderer's additive pass); conversion to 8 bits clamps.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // "#rrggbb" or "#rrggbbaa" (the leading '#' is optional); anything else gives nullopt.
    static std::optional<Color> from_hex(std::string_view text);
    static constexpr Color from_rgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color& operator*=(const Color& o) { return *this = *this * o; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }

    constexpr Color lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    // Towards white by t, alpha kept.
    constexpr Color lightened(float t) const { return {r + (1.0f - r) * t, g + (1.0f - g) * t, b + (1.0f - b) * t, a}; }
    // Towards black by t, alpha kept.
    constexpr Color darkened(float t) const { return {r * (1.0f - t), g * (1.0f - t), b * (1.0f - t), a}; }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // Source-over compositing of `over` on this colour.
    Color blend(const Color& over) const;

    // 8-bit channel, clamped to 0..255 and rounded (halves up). Every vertex goes through it on every
    // frame, so it stays inline and free of library calls.
    static constexpr std::uint8_t to_byte(float channel) {
        if (!(channel > 0.0f)) return 0; // NaN and negatives
        if (channel >= 1.0f) return 255;
        return static_cast<std::uint8_t>(channel * 255.0f + 0.5f);
    }
    std::uint32_t to_rgba32() const;
    bool exceeds_one() const { return r > 1.0f || g > 1.0f || b > 1.0f; }
};

namespace colors {
inline constexpr Color WHITE{1, 1, 1, 1};
inline constexpr Color BLACK{0, 0, 0, 1};
inline constexpr Color TRANSPARENT{0, 0, 0, 0};
} // namespace colors

} // namespace engine
