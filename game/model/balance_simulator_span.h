#pragma once

// How long a balance run may go on: its own longest span, or a shorter one the caller asks for.

#include <algorithm>
#include <cmath>

class SimulatedSpan {
public:
    explicit constexpr SimulatedSpan(double longest_minutes) : longest_(longest_minutes), limit_(longest_minutes) {}

    // Asks for a shorter run. A request that is not a number above 0 keeps the whole span, and no request
    // goes past it.
    void limit_to(double minutes) {
        limit_ = std::isfinite(minutes) && minutes > 0.0 ? std::min(minutes, longest_) : longest_;
    }

    constexpr double minutes() const { return limit_; }

private:
    double longest_;
    double limit_;
};
