#include "engine/core/random_number_generator.h"

#include <cmath>
#include <random>

#include "engine/core/math.h"

#if defined(__linux__)
#include <sys/random.h>
#endif

namespace engine {

void RandomNumberGenerator::seed(std::uint64_t seed_value) {
    seed_ = seed_value;
    state_ = 0;
    randi();
    state_ += seed_value;
    randi();
}

void RandomNumberGenerator::randomize() {
    auto bytes = secure_random_bytes(8);
    std::uint64_t value = 0;
    for (auto b : bytes) value = (value << 8) | b;
    seed(value);
}

std::uint32_t RandomNumberGenerator::randi() {
    std::uint64_t old = state_;
    state_ = old * MULTIPLIER + INCREMENT;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

double RandomNumberGenerator::randf() {
    // 53 random bits make every double in [0, 1) at that spacing reachable, and 1.0 never.
    std::uint64_t hi = randi();
    std::uint64_t lo = randi();
    std::uint64_t bits = ((hi << 32) | lo) >> 11;
    return static_cast<double>(bits) * (1.0 / 9007199254740992.0);
}

double RandomNumberGenerator::randf_range(double from, double to) {
    const double value = from + (to - from) * randf();
    // The sum rounds: with a draw just below 1, or where doubles are sparse (from = 2^52, to = 2^52 + 1
    // rounds half of all draws up), it can land on `to` itself, which the range leaves out.
    if (from < to && value >= to) return std::nextafter(to, from);
    return value;
}

std::int64_t RandomNumberGenerator::randi_range(std::int64_t from, std::int64_t to) {
    if (from > to) std::swap(from, to);
    std::uint64_t span = static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from) + 1u;
    if (span == 0) { // the whole 64-bit range
        std::uint64_t v = (std::uint64_t{randi()} << 32) | randi();
        return static_cast<std::int64_t>(v);
    }
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t v;
    do {
        v = span <= UINT32_MAX ? std::uint64_t{randi()} : ((std::uint64_t{randi()} << 32) | randi());
        if (span <= UINT32_MAX) {
            std::uint64_t small_limit = std::uint64_t{UINT32_MAX} + 1u - ((std::uint64_t{UINT32_MAX} + 1u) % span);
            if (v < small_limit) break;
        } else if (v < limit) {
            break;
        }
    } while (true);
    // Unsigned sum: for spans past INT64_MAX the signed one would overflow.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + v % span);
}

double RandomNumberGenerator::randfn(double mean, double deviation) {
    double u1 = randf();
    double u2 = randf();
    if (u1 <= 0.0) u1 = 1e-300;
    return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(TAU * u2);
}

std::vector<std::uint8_t> secure_random_bytes(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    std::size_t filled = 0;
#if defined(__linux__)
    while (filled < count) {
        ssize_t got = getrandom(out.data() + filled, count - filled, 0);
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
#endif
    if (filled < count) {
        std::random_device device;
        for (; filled < count; ++filled) out[filled] = static_cast<std::uint8_t>(device() & 0xffu);
    }
    return out;
}

} // namespace engine
