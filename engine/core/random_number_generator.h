#pragma once

// A seedable PCG32 generator. The float conversions are our own, so one seed replays the same
// sequence whatever the standard library.

#include <cstdint>
#include <vector>

namespace engine {

class RandomNumberGenerator {
public:
    static constexpr std::uint64_t DEFAULT_SEED = 0x853c49e6748fea9bULL;

    RandomNumberGenerator() { seed(DEFAULT_SEED); }
    explicit RandomNumberGenerator(std::uint64_t seed_value) { seed(seed_value); }

    void seed(std::uint64_t seed_value);
    std::uint64_t get_seed() const { return seed_; }
    // The whole position in the sequence; restoring it replays what followed.
    std::uint64_t get_state() const { return state_; }
    void set_state(std::uint64_t state) { state_ = state; }
    // Seeds from the operating system's entropy.
    void randomize();

    std::uint32_t randi();
    // Uniform in [0, 1).
    double randf();
    // Uniform in [from, to).
    double randf_range(double from, double to);
    // Uniform over from..to, both included; the bounds may come in either order.
    std::int64_t randi_range(std::int64_t from, std::int64_t to);
    // Normal distribution by Box-Muller.
    double randfn(double mean = 0.0, double deviation = 1.0);

private:
    static constexpr std::uint64_t MULTIPLIER = 6364136223846793005ULL;
    static constexpr std::uint64_t INCREMENT = 1442695040888963407ULL;

    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0;
};

// Cryptographically strong bytes from the operating system (request ids and the like).
std::vector<std::uint8_t> secure_random_bytes(std::size_t count);

} // namespace engine
