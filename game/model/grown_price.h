#pragma once

// Prices that grow by a fixed factor per step (240 × 1.45^n and the like), worked out exactly. The growth
// factors carry two decimals, so in doubles a product that should end in exactly .5 can land a hair below
// it and round down, and a whole price like 90 × 1.7 can land below 153 and truncate to 152. Here the
// factors become hundredths and the product is a fraction of integers; only when that would overflow (a
// price far beyond any purse) does the computation fall back to doubles.

#include "engine/core/math.h"

#include <cmath>
#include <cstdint>

enum class PriceRounding {
    // Halves away from zero.
    nearest,
    // The whole part.
    truncate,
};

// base × growth^steps × factor, rounded; growth and factor are meant to have at most two decimals.
inline std::int64_t grown_price(std::int64_t base, double growth, int steps, PriceRounding rounding,
                                double factor = 1.0) {
    if (base <= 0 || steps < 0) return 0;
    const double growth_hundredths = std::round(growth * 100.0);
    const double factor_hundredths = std::round(factor * 100.0);
    const bool exact_factors = std::abs(growth_hundredths - growth * 100.0) < 1e-7 &&
                               std::abs(factor_hundredths - factor * 100.0) < 1e-7 && growth_hundredths > 0.0 &&
                               factor_hundredths > 0.0;
    if (exact_factors) {
        std::int64_t numerator = base;
        std::int64_t denominator = 100;
        bool overflow = __builtin_mul_overflow(numerator, static_cast<std::int64_t>(factor_hundredths), &numerator);
        for (int step = 0; step < steps && !overflow; ++step) {
            overflow = __builtin_mul_overflow(numerator, static_cast<std::int64_t>(growth_hundredths), &numerator) ||
                       __builtin_mul_overflow(denominator, std::int64_t{100}, &denominator);
        }
        if (!overflow) {
            const std::int64_t whole = numerator / denominator;
            if (rounding == PriceRounding::truncate) return whole;
            return numerator % denominator * 2 >= denominator ? whole + 1 : whole;
        }
    }
    const double value = static_cast<double>(base) * std::pow(growth, steps) * factor;
    if (value >= 9.0e18) return INT64_MAX;
    return rounding == PriceRounding::truncate ? static_cast<std::int64_t>(value) : engine::round_half_away(value);
}
