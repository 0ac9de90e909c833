#pragma once

// Small numeric helpers shared by the engine and the game rules.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr double PI = 3.14159265358979323846;
inline constexpr double TAU = 2.0 * PI;

template <typename T>
constexpr T clamp(T value, T low, T high) {
    return value < low ? low : (high < value ? high : value);
}

constexpr double lerp(double from, double to, double weight) { return from + (to - from) * weight; }

// Always in [0, m) for positive m, negative x included.
inline double fposmod(double x, double m) {
    double r = std::fmod(x, m);
    if (r != 0.0 && ((r < 0.0) != (m < 0.0))) r += m;
    // A tiny negative x rounds up to exactly m when m is added; the result must stay below m.
    if ((m > 0.0 && r >= m) || (m < 0.0 && r <= m)) r = 0.0;
    // fmod keeps the sign of x, so -3 mod 3 would be -0 and print as "-0".
    return r + 0.0;
}

inline double fract(double x) { return x - std::floor(x); }

inline double smoothstep(double from, double to, double x) {
    if (from == to) return x < from ? 0.0 : 1.0;
    double t = clamp((x - from) / (to - from), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Halves go away from zero: 2.5 gives 3, -2.5 gives -3. Every price and value in the game rounds so.
// Values past the 64-bit range saturate (llround's answer there is unspecified, INT64_MIN on x86, which
// would turn a runaway price into a huge debt); NaN gives 0.
inline std::int64_t round_half_away(double x) {
    constexpr double TWO_TO_63 = 9223372036854775808.0;
    if (std::isnan(x)) return 0;
    if (x >= TWO_TO_63) return INT64_MAX;
    if (x < -TWO_TO_63) return INT64_MIN;
    return static_cast<std::int64_t>(std::llround(x));
}

// The multiple of `step` nearest to x, halves away from zero as in round_half_away; never -0.
inline double snapped(double x, double step) {
    if (step == 0.0) return x;
    return std::round(x / step) * step + 0.0;
}

inline bool is_equal_approx(double a, double b, double tolerance = 1e-9) {
    if (a == b) return true;
    return std::abs(a - b) <= tolerance * std::max({1.0, std::abs(a), std::abs(b)});
}

} // namespace engine
