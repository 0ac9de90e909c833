#pragma once

// Purses and counters of the game stop at the top of their type instead of wrapping. A long game never comes
// near it, but a damaged save can hold a counter at its limit, and the next catch or tick must leave it there
// rather than turn it into a debt.

#include <concepts>
#include <limits>

template <std::integral T>
constexpr T saturating_add(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T saturating_multiply(T a, T b) {
    T product{};
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) == (b < 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// Raises a counter in place, by one unless told otherwise.
template <std::integral T>
constexpr void count_up(T& counter, T amount = 1) {
    counter = saturating_add(counter, amount);
}
