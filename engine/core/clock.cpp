/*
 * Reads the machine's clocks, steps a hand-driven one, and converts between Unix time and UTC
 * calendar fields. utc_from_unix_seconds splits a time into a day number and the second within
 * that day, then has civil_from_days name the date. The two date conversions mirror each other's
 * March-based arithmetic, so a constant changed in one must change in the other.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace engine {

std::int64_t SystemClock::monotonic_msec() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::unix_seconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void ManualClock::advance_msec(std::int64_t msec) {
    if (msec <= 0) return;
    monotonic_msec_ += msec;
    // Sub-second steps add up, so a thousand 1 ms steps move the calendar by one second.
    msec_remainder_ += msec;
    // Two steps of 1500 ms add 1 second and keep 500, then add 2 and keep 0, so the calendar gains
    // exactly 3.
    unix_seconds_ += msec_remainder_ / 1000;
    msec_remainder_ %= 1000;
}

namespace {

// Rounds down where C++ division rounds towards zero: -1 / 86400 is 0 there and -1 here. `b` must
// not be zero.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

} // namespace

// Eras of 400 years repeat the Gregorian calendar exactly; counting from March puts the leap day last.
CivilDate civil_from_days(std::int64_t days) {
    // Day 0 becomes 719468 days after 0000-03-01: era 4, day 135080 of it, year 369, day 306
    // counted from 1 March, which comes out as 1 January 1970.
    const std::int64_t z = days + 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {year, static_cast<int>(month), static_cast<int>(day)};
}

std::int64_t days_from_civil(std::int64_t year, int month, int day) {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = month > 2 ? month - 3 : month + 9;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

UtcDateTime utc_from_unix_seconds(std::int64_t seconds) {
    const std::int64_t days = floor_div(seconds, 86400);
    // Never negative, thanks to the floor: second -1 is day -1 with 86399 left, 23:59:59 on
    // 1969-12-31.
    const std::int64_t in_day = seconds - days * 86400;
    const CivilDate date = civil_from_days(days);
    UtcDateTime out;
    out.year = date.year;
    out.month = date.month;
    out.day = date.day;
    out.hour = static_cast<int>(in_day / 3600);
    out.minute = static_cast<int>(in_day % 3600 / 60);
    out.second = static_cast<int>(in_day % 60);
    const std::int64_t from_sunday = days + 4;
    out.weekday = static_cast<int>(from_sunday - floor_div(from_sunday, 7) * 7);
    return out;
}

} // namespace engine
