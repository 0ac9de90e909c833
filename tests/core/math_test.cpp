/*
 * Checks rounding, snapping and positive modulo of doubles where the obvious formulas go wrong:
 * halves, neighbours of a half, values past the integer range and negative zero. Most tests run a
 * table of inputs and expected results through one loop and stream the input into the message, so
 * a failing row can be told apart. Snapping repeats several of the rounding rows with a step of 1,
 * because both are held to the same rule for halves.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using engine::fposmod;
using engine::round_half_away;
using engine::snapped;

// 0.49999999999999994 is the largest double below a half. Adding 0.5 to it gives exactly 1.0, so
// rounding by floor(x + 0.5) would answer 1 instead of 0.
TEST(RoundHalfAway, HalvesGoAwayFromZero) {
    struct Case {
        double in;
        std::int64_t out;
    };
    const Case cases[] = {
            {2.5, 3},
            {-2.5, -3},
            {0.5, 1},
            {-0.5, -1},
            {0.49999999999999994, 0},
            {1.4999999999999998, 1},
            {-1.4999999999999998, -1},
            {1.5, 2},
            {0.0, 0},
            {-0.0, 0},
            {-0.4, 0},
            {2.4, 2},
            {-2.6, -3},
            {1e15 + 0.5, 1000000000000001},
            {4503599627370497.0, 4503599627370497}, // 2^52 + 1: already whole, no half to add
    };
    for (const Case& c : cases) EXPECT_EQ(round_half_away(c.in), c.out) << c.in;
}

// Converting a double outside the int64 range is undefined in C++, so the limits have to be
// applied before the cast.
TEST(RoundHalfAway, SaturatesOutsideTheIntegerRange) {
    struct Case {
        double in;
        std::int64_t out;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
            {9223372036854774784.0, 9223372036854774784}, // the largest double below 2^63
            {9223372036854775808.0, INT64_MAX},           // 2^63
            {1e19, INT64_MAX},
            {1e300, INT64_MAX},
            {infinity, INT64_MAX},
            {-9223372036854775808.0, INT64_MIN}, // -2^63 itself fits
            {-1e19, INT64_MIN},
            {-infinity, INT64_MIN},
            {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(round_half_away(c.in), c.out) << c.in;
}

// 7.5 by 5 is 1.5 steps, which rounds to 2 and gives 10; 0.3 by 0.25 is 1.2 steps and gives 0.25.
TEST(Snapped, GoesToTheNearestMultipleWithHalvesAwayFromZero) {
    struct Case {
        double x;
        double step;
        double out;
    };
    const Case cases[] = {
            {7.0, 5.0, 5.0},
            {7.5, 5.0, 10.0},
            {2.5, 1.0, 3.0},
            {-2.5, 1.0, -3.0},
            {0.49999999999999994, 1.0, 0.0},
            {-7.5, 5.0, -10.0},
            {0.3, 0.25, 0.25},
            {4503599627370497.0, 1.0, 4503599627370497.0}, // 2^52 + 1: adding a half would round to 2^52 + 2
            {3.7, 0.0, 3.7},                               // no step leaves the value alone
    };
    for (const Case& c : cases) EXPECT_EQ(snapped(c.x, c.step), c.out) << c.x << " by " << c.step;
}

TEST(Snapped, NeverGivesNegativeZero) {
    const double cases[][2] = {{-0.2, 1.0}, {-0.0, 1.0}, {0.2, -1.0}, {-1.0, 5.0}};
    for (const auto& c : cases) {
        const double r = snapped(c[0], c[1]);
        EXPECT_EQ(r, 0.0) << c[0] << " by " << c[1];
        // 0.0 == -0.0 holds, so the comparison above cannot see the sign.
        EXPECT_FALSE(std::signbit(r)) << c[0] << " by " << c[1];
    }
}

// fmod keeps the sign of x: -7 by 3 leaves -1, and adding the modulus gives the 2 expected here.
TEST(Fposmod, StaysInZeroToModulusForNegatives) {
    struct Case {
        double x;
        double m;
        double out;
    };
    const Case cases[] = {
            {-1.0, 3.0, 2.0}, {-3.0, 3.0, 0.0}, {-0.0, 2.0, 0.0}, {-6.0, 1.5, 0.0},
            {-0.5, 1.0, 0.5}, {7.0, 3.0, 1.0},  {-7.0, 3.0, 2.0}, {0.0, 5.0, 0.0},
    };
    for (const Case& c : cases) {
        const double r = fposmod(c.x, c.m);
        EXPECT_DOUBLE_EQ(r, c.out) << c.x << " mod " << c.m;
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, c.m);
        EXPECT_FALSE(std::signbit(r)) << c.x << " mod " << c.m; // -3 mod 3 is 0, not -0
    }
}

TEST(Fposmod, TinyNegativeNeverReturnsTheModulus) {
    // -1e-20 + 1800 rounds to exactly 1800, which the half-open range excludes.
    const double r = fposmod(-1e-20, 1800.0);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1800.0);
}
