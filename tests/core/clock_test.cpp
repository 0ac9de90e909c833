/*
 * Checks the calendar arithmetic and the two clocks. Day counts and Unix seconds are converted to
 * dates and back against known values and over a whole Gregorian cycle. ManualClock is then moved
 * by hand, and SystemClock is held to the little that can be promised about real time.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace engine;

TEST(CivilDate, KnownDatesRoundTrip) {
    struct Case {
        std::int64_t days;
        CivilDate date;
    };
    // Centuries are the traps: 2000 has a 29 February, while in 2100 day 47540 is 28 February and
    // the next is 1 March.
    const Case cases[] = {
            {0, {1970, 1, 1}},       {-1, {1969, 12, 31}},   {11016, {2000, 2, 29}}, {11017, {2000, 3, 1}},
            {20818, {2026, 12, 31}}, {20819, {2027, 1, 1}},  {-719468, {0, 3, 1}},   {47540, {2100, 2, 28}},
            {47541, {2100, 3, 1}},   {-25508, {1900, 3, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(civil_from_days(c.days), c.date) << c.days;
        EXPECT_EQ(days_from_civil(c.date.year, c.date.month, c.date.day), c.days) << c.days;
    }
}

TEST(CivilDate, EveryDayOfFourCenturiesRoundTrips) {
    CivilDate previous = civil_from_days(-1);
    // 146097 is 400 * 365 + 97 leap days, after which the calendar repeats.
    for (std::int64_t days = 0; days < 146097; ++days) {
        const CivilDate date = civil_from_days(days);
        ASSERT_EQ(days_from_civil(date.year, date.month, date.day), days);
        const bool next_day = date.day == previous.day + 1 && date.month == previous.month;
        // January is accepted whatever the previous month, since December + 1 is 13.
        const bool next_month = date.day == 1 && (date.month == previous.month + 1 || date.month == 1);
        ASSERT_TRUE(next_day || next_month) << days;
        previous = date;
    }
}

TEST(UtcDateTime, BreaksDownUnixSeconds) {
    struct Case {
        std::int64_t seconds;
        UtcDateTime time;
    };
    // The last field is the weekday, with Thursday as 4. Second -1 must round down to the day
    // before, at 23:59:59, and not towards zero.
    const Case cases[] = {
            {0, {1970, 1, 1, 0, 0, 0, 4}},
            {951782400 + 3723, {2000, 2, 29, 1, 2, 3, 2}},
            {1798761599, {2026, 12, 31, 23, 59, 59, 4}},
            {-1, {1969, 12, 31, 23, 59, 59, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(utc_from_unix_seconds(c.seconds), c.time) << c.seconds;
}

TEST(ManualClock, MovesOnlyWhenTold) {
    ManualClock clock(1000, 1798761590);
    EXPECT_EQ(clock.monotonic_msec(), 1000);
    clock.advance_msec(2500);
    EXPECT_EQ(clock.monotonic_msec(), 3500);
    // 2500 ms gives two whole seconds; the other 500 ms are kept, and the 500 single steps below
    // complete a third.
    EXPECT_EQ(clock.unix_seconds(), 1798761592);
    for (int i = 0; i < 500; ++i) clock.advance_msec(1);
    EXPECT_EQ(clock.unix_seconds(), 1798761593);
    // A negative step is ignored and does not turn the count back.
    clock.advance_msec(-10000);
    EXPECT_EQ(clock.monotonic_msec(), 4000);
    clock.set_unix_seconds(0);
    EXPECT_EQ(clock.unix_seconds(), 0);
    // Setting the wall clock leaves the monotonic count alone.
    EXPECT_EQ(clock.monotonic_msec(), 4000);
}

TEST(SystemClock, MonotonicCountNeverGoesBack) {
    SystemClock clock;
    std::int64_t last = clock.monotonic_msec();
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = clock.monotonic_msec();
        // Equal is allowed, because many calls fit into one millisecond.
        ASSERT_GE(now, last);
        last = now;
    }
    EXPECT_GT(clock.unix_seconds(), 1700000000);
}
