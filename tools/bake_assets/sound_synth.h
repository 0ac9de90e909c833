#pragma once

// The game's sound effects, each from its own recipe of oscillators, noise, envelopes and filters.
// Every result is mono at 44.1 kHz, starts at its first sample (no leading silence) and is
// peak-normalised to -1 dBFS, so only the game's own gains set the balance between them.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SoundSynth {
public:
    static constexpr double PEAK_DBFS = -1.0;

    // The keys with a recipe, e.g. "coin", "cast".
    static std::span<const std::string_view> keys();
    // Nothing for a key without a recipe.
    static std::optional<std::vector<float>> render(std::string_view key);
    // Drops the leading samples below the noise floor and scales the peak to PEAK_DBFS.
    static void finish(std::vector<float>& samples);
};
