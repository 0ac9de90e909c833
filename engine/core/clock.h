#pragma once

// Where the game reads the time: a monotonic millisecond count for frame deltas and timers, and Unix
// seconds for anything tied to the calendar. Code takes a Clock& so tests can hand in a ManualClock and
// step time by hand; the calendar breakdown is plain UTC, with no time zone involved.

#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Never goes backwards; its origin means nothing.
    virtual std::int64_t monotonic_msec() const = 0;
    virtual std::int64_t unix_seconds() const = 0;
};

// The machine's clocks: steady for the monotonic count, system time for the calendar.
class SystemClock final : public Clock {
public:
    std::int64_t monotonic_msec() const override;
    std::int64_t unix_seconds() const override;
};

// Time that moves only when told to.
class ManualClock final : public Clock {
public:
    ManualClock() = default;
    ManualClock(std::int64_t monotonic_msec, std::int64_t unix_seconds)
        : monotonic_msec_(monotonic_msec), unix_seconds_(unix_seconds) {}

    std::int64_t monotonic_msec() const override { return monotonic_msec_; }
    std::int64_t unix_seconds() const override { return unix_seconds_; }

    // Moves both clocks on together, as real time would; negative steps are ignored so the monotonic
    // count keeps its promise.
    void advance_msec(std::int64_t msec);
    void advance_seconds(std::int64_t seconds) { advance_msec(seconds * 1000); }
    // The calendar alone may jump either way, as a player changing the device's date does.
    void set_unix_seconds(std::int64_t seconds) { unix_seconds_ = seconds; }

private:
    std::int64_t monotonic_msec_ = 0;
    std::int64_t unix_seconds_ = 0;
    std::int64_t msec_remainder_ = 0;
};

struct CivilDate {
    std::int64_t year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31

    constexpr bool operator==(const CivilDate&) const = default;
};

struct UtcDateTime {
    std::int64_t year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4; // 0 = Sunday; 1970-01-01 was a Thursday

    constexpr bool operator==(const UtcDateTime&) const = default;
};

// Days since 1970-01-01 (negative before it) to the proleptic Gregorian date, and back.
CivilDate civil_from_days(std::int64_t days);
std::int64_t days_from_civil(std::int64_t year, int month, int day);
// Works for times before 1970 too: seconds are floored into their day.
UtcDateTime utc_from_unix_seconds(std::int64_t seconds);

} // namespace engine
