/*
 * Checks that a seeded generator is repeatable and that its ranges hold at their edges. Sequences
 * are compared by drawing raw values into vectors, while ranges are sampled many times from fixed
 * seeds, so a failure repeats on the next run. Seed and state are separate handles: seeding
 * restarts a sequence, and restoring a state resumes one in the middle. The last test covers the
 * secure byte source, which takes no seed.
 */
#include "engine/core/random_number_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

using engine::RandomNumberGenerator;

namespace {

// Takes the generator by reference, so each call moves it on by count draws; the replay tests
// depend on that.
std::vector<std::uint32_t> draw(RandomNumberGenerator& rng, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(rng.randi());
    return out;
}

} // namespace

TEST(RandomNumberGenerator, SameSeedGivesSameSequence) {
    RandomNumberGenerator a(12345);
    RandomNumberGenerator b(12345);
    RandomNumberGenerator c(12346);
    const auto first = draw(a, 32);
    EXPECT_EQ(first, draw(b, 32));
    EXPECT_NE(first, draw(c, 32));
}

TEST(RandomNumberGenerator, ReseedingRestartsTheSequence) {
    RandomNumberGenerator rng(99);
    const auto first = draw(rng, 8);
    rng.seed(99);
    EXPECT_EQ(draw(rng, 8), first);
    EXPECT_EQ(rng.get_seed(), 99u);
}

// The state is saved five draws in, and the replay then makes the same calls in the same order.
// Starting the other generator from seed 1 shows that the state alone decides what follows.
TEST(RandomNumberGenerator, SetStateReplaysWhatFollowed) {
    RandomNumberGenerator rng(7);
    draw(rng, 5);
    const std::uint64_t saved = rng.get_state();
    const double f = rng.randf();
    const std::int64_t i = rng.randi_range(-50, 50);
    const auto rest = draw(rng, 10);
    RandomNumberGenerator other(1);
    other.set_state(saved);
    EXPECT_EQ(other.randf(), f);
    EXPECT_EQ(other.randi_range(-50, 50), i);
    EXPECT_EQ(draw(other, 10), rest);
}

TEST(RandomNumberGenerator, FloatsStayInHalfOpenUnitRange) {
    RandomNumberGenerator rng(3);
    for (int i = 0; i < 10000; ++i) {
        const double f = rng.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        const double r = rng.randf_range(-2.0, 5.0);
        ASSERT_GE(r, -2.0);
        ASSERT_LT(r, 5.0);
    }
}

TEST(RandomNumberGenerator, FloatRangeNeverReachesItsUpperBound) {
    // Where doubles are sparse the sum from + (to - from) * f rounds up to `to` for about half the draws.
    struct Case {
        double from;
        double to;
    };
    // In the first row the bounds are adjacent doubles, so 2^52 is the one legal result: a
    // fraction of 0.75 gives 2^52 + 0.75, which rounds to the excluded bound.
    const Case cases[] = {
            {4503599627370496.0, 4503599627370497.0}, // 2^52 and the next double
            {1e17, 1e17 + 16.0},
            {-4503599627370497.0, -4503599627370496.0},
            {0.0, std::numeric_limits<double>::denorm_min()},
    };
    for (const Case& c : cases) {
        RandomNumberGenerator rng(5);
        for (int i = 0; i < 1000; ++i) {
            const double r = rng.randf_range(c.from, c.to);
            ASSERT_GE(r, c.from) << c.from << ".." << c.to;
            ASSERT_LT(r, c.to) << c.from << ".." << c.to;
        }
    }
}

// For {6, 1} the bounds become 1 and 6, and all six values must turn up within the 2000 draws; a
// lost endpoint would leave the set at five.
TEST(RandomNumberGenerator, IntRangeIsInclusiveInEitherOrder) {
    struct Case {
        std::int64_t from;
        std::int64_t to;
    };
    const Case cases[] = {{1, 6}, {6, 1}, {-3, 3}, {5, 5}, {0, 1}};
    for (const Case& c : cases) {
        RandomNumberGenerator rng(2024);
        const std::int64_t low = std::min(c.from, c.to);
        const std::int64_t high = std::max(c.from, c.to);
        std::set<std::int64_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const std::int64_t v = rng.randi_range(c.from, c.to);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(high - low + 1)) << c.from << ".." << c.to;
    }
}

TEST(RandomNumberGenerator, IntRangeHandlesTheExtremes) {
    RandomNumberGenerator rng(11);
    for (int i = 0; i < 100; ++i) {
        const std::int64_t v = rng.randi_range(INT64_MAX - 1, INT64_MAX);
        ASSERT_GE(v, INT64_MAX - 1);
        const std::int64_t w = rng.randi_range(INT64_MIN, INT64_MIN + 2);
        ASSERT_LE(w, INT64_MIN + 2);
    }
    // This span holds 2^63 + 1 values, and 0 - INT64_MIN does not fit in a signed 64-bit integer.
    for (int i = 0; i < 100; ++i) {
        const std::int64_t v = rng.randi_range(INT64_MIN, 0);
        ASSERT_LE(v, 0);
    }
    // The full range has 2^64 values, a count that wraps to 0 in 64 bits. Any result is in range,
    // so the call just has to return.
    rng.randi_range(INT64_MIN, INT64_MAX);
}

TEST(SecureRandomBytes, GivesTheCountAsked) {
    EXPECT_EQ(engine::secure_random_bytes(0).size(), 0u);
    const auto a = engine::secure_random_bytes(32);
    ASSERT_EQ(a.size(), 32u);
    // Two independent draws of 32 bytes agree with a chance of 2^-256, so equality means the
    // source repeats itself.
    EXPECT_NE(a, engine::secure_random_bytes(32));
}
