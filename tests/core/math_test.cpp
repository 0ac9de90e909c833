#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cstdint>

using engine::fposmod;
using engine::round_half_away;

TEST(RoundHalfAway, HalvesGoAwayFromZero) {
    struct Case {
        double in;
        std::int64_t out;
    };
    const Case cases[] = {
            {2.5, 3}, {-2.5, -3}, {0.5, 1}, {-0.5, -1}, {1.4999999999999998, 1},        {-1.4999999999999998, -1},
            {1.5, 2}, {0.0, 0},   {2.4, 2}, {-2.6, -3}, {1e15 + 0.5, 1000000000000001},
    };
    for (const Case& c : cases) EXPECT_EQ(round_half_away(c.in), c.out) << c.in;
}

TEST(Fposmod, StaysInZeroToModulusForNegatives) {
    struct Case {
        double x;
        double m;
        double out;
    };
    const Case cases[] = {
            {-1.0, 3.0, 2.0}, {-3.0, 3.0, 0.0}, {-0.5, 1.0, 0.5}, {7.0, 3.0, 1.0}, {-7.0, 3.0, 2.0}, {0.0, 5.0, 0.0},
    };
    for (const Case& c : cases) {
        const double r = fposmod(c.x, c.m);
        EXPECT_DOUBLE_EQ(r, c.out) << c.x << " mod " << c.m;
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, c.m);
    }
}

TEST(Fposmod, TinyNegativeNeverReturnsTheModulus) {
    const double r = fposmod(-1e-20, 1800.0);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1800.0);
}
