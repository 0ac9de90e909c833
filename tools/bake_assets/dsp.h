#pragma once

// Small building blocks for the synthesised sounds and music: filters, envelopes and tones. All of it
// is plain arithmetic on floats at 44.1 kHz, seeded where random, so a bake is repeatable.

#include "engine/core/random_number_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace dsp {

constexpr double RATE = 44100.0;
constexpr double TAU = 2.0 * std::numbers::pi;

inline double db_to_gain(double db) { return std::pow(10.0, db / 20.0); }
inline double midi_to_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A quick attack then an exponential fall; `decay` is the time to fall by 60 dB.
inline double pluck_env(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-6.907755 * (t - attack) / decay);
}

// Rises over `attack`, holds, and falls to silence over `release` ending at `length`.
inline double swell_env(double t, double attack, double length, double release) {
    if (t < 0.0 || t > length) return 0.0;
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    const double fall = release > 0.0 ? std::min(1.0, (length - t) / release) : 1.0;
    return rise * fall;
}

// RBJ biquad; set once, then fed sample by sample.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };

    Biquad() = default;
    Biquad(Kind kind, double frequency, double q) { set(kind, frequency, q); }

    void set(Kind kind, double frequency, double q) {
        frequency = std::clamp(frequency, 10.0, RATE * 0.45);
        const double w = TAU * frequency / RATE;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind) {
        case Kind::LowPass:
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
            break;
        case Kind::HighPass:
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
            break;
        case Kind::BandPass:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
        }
        const double a0 = 1 + alpha;
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }

    double process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class OnePoleLowPass {
public:
    explicit OnePoleLowPass(double frequency = 1000.0) { set(frequency); }
    void set(double frequency) { k_ = 1.0 - std::exp(-TAU * frequency / RATE); }
    double process(double x) { return y_ += k_ * (x - y_); }

private:
    double k_ = 0.1;
    double y_ = 0.0;
};

inline double white(engine::RandomNumberGenerator& rng) { return rng.randf() * 2.0 - 1.0; }

// Adds `source` into `mix` from sample `offset`, growing `mix` as needed.
inline void add_at(std::vector<float>& mix, const std::vector<float>& source, std::size_t offset, double gain = 1.0) {
    if (mix.size() < offset + source.size()) mix.resize(offset + source.size(), 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i) mix[offset + i] += static_cast<float>(source[i] * gain);
}

} // namespace dsp
