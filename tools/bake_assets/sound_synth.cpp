/*
 * Builds mono float buffers for short game sounds entirely by calculation. SoundSynth::render
 * picks a recipe by key; the recipe layers tones and filtered noise into one buffer at chosen
 * offsets, cuts it to a fixed length and hands it back to be finished. The recipes don't aim for a
 * particular level, because finish rescales the summed result, so only the gains within one recipe
 * matter relative to each other. Random generators have constant seeds and are passed by reference
 * through the helpers, so adding, removing or reordering a draw changes everything random that
 * follows it in that recipe.
 */
#include "tools/bake_assets/sound_synth.h"

#include "tools/bake_assets/dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using dsp::Biquad;
using dsp::RATE;
using dsp::TAU;
using Rng = engine::RandomNumberGenerator;

// These must stay in step with the comparisons in render: a name added only here would be listed
// by keys() yet render to nothing.
constexpr std::array<std::string_view, 12> KEYS = {"coin", "click",  "upgrade", "reward",     "notice",    "boss",
                                                   "cast", "splash", "catch",   "auto_catch", "discovery", "legendary"};

// Truncates to whole samples exactly as at_time does, so a mix made by silence(x) and later
// resized to at_time(x) returns to its starting length.
std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * RATE), 0.0f);
}

std::size_t at_time(double seconds) { return static_cast<std::size_t>(seconds * RATE); }

// The ratio multiplies the base frequency and need not be whole, which is what makes a tone sound
// metallic or wooden. The gain is linear, and the decay goes to dsp::pluck_env.
struct Partial {
    double ratio;
    double gain;
    double decay;
};

// A struck tone from a few partials, each with its own fall: bells, bars and coins differ only in these.
std::vector<float> struck(double frequency, double length, std::span<const Partial> partials, double attack = 0.002) {
    std::vector<float> out = silence(length);
    for (const Partial& p : partials) {
        const double f = frequency * p.ratio;
        // Partials close to half the sample rate are left out, since above it they would fold back
        // as false lower tones. At 44.1 kHz the limit is 19845 Hz; a 7500 Hz ping with ratio 2.01
        // reaches 15075 Hz and is kept.
        if (f > RATE * 0.45) continue;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = i / RATE;
            // The partials simply add up, so the sum can go beyond 1.0 until finish scales it.
            out[i] += static_cast<float>(p.gain * dsp::pluck_env(t, attack, p.decay) * std::sin(TAU * f * t));
        }
    }
    return out;
}

std::vector<float> marimba(double frequency, double length) {
    static constexpr Partial PARTIALS[] = {{1.0, 1.0, 0.45}, {3.93, 0.35, 0.12}, {9.2, 0.08, 0.04}};
    return struck(frequency, length, PARTIALS, 0.003);
}

// Higher partials die sooner, in proportion to the given decay: with 0.7 the top one gets 0.105.
// That leaves a bright strike fading into a purer hum.
std::vector<float> bell(double frequency, double length, double decay) {
    const Partial partials[] = {{1.0, 1.0, decay},
                                {2.0, 0.45, decay * 0.6},
                                {2.76, 0.3, decay * 0.45},
                                {5.4, 0.12, decay * 0.25},
                                {8.93, 0.05, decay * 0.15}};
    return struck(frequency, length, partials, 0.004);
}

// Filtered noise with an envelope given as a function of time.
template <typename Envelope>
std::vector<float> noise_burst(Rng& rng, double length, Biquad filter, Envelope envelope) {
    // The filter arrives by value, so each burst runs on its own copy, while the generator is
    // shared and moves on. Two bursts with equal settings therefore still get different noise.
    std::vector<float> out = silence(length);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(filter.process(dsp::white(rng)) * envelope(i / RATE));
    }
    return out;
}

std::vector<float> coin() {
    std::vector<float> mix = silence(0.35);
    static constexpr Partial FIRST[] = {
            {1.0, 0.8, 0.22}, {1.47, 0.6, 0.18}, {2.09, 0.5, 0.14}, {2.56, 0.35, 0.11}, {3.3, 0.2, 0.07}};
    static constexpr Partial SECOND[] = {
            {1.0, 0.7, 0.2}, {1.52, 0.55, 0.16}, {2.13, 0.45, 0.12}, {2.71, 0.3, 0.09}, {3.41, 0.15, 0.06}};
    dsp::add_at(mix, struck(2650.0, 0.3, FIRST, 0.0005), 0);
    // The second, slightly higher strike comes 85 ms after the first and ends at 0.345 s, just
    // inside the 0.35 s mix.
    dsp::add_at(mix, struck(2980.0, 0.26, SECOND, 0.0005), at_time(0.085), 0.85);
    Rng rng(0xc011);
    // A 20 ms tick of high noise marks the moment of contact; its envelope has dropped to about
    // 0.0025 by the end, so the cut is not heard.
    dsp::add_at(mix,
                noise_burst(rng, 0.02, Biquad(Biquad::Kind::HighPass, 5000, 0.7),
                            [](double t) { return std::exp(-t * 300.0); }),
                0, 0.5);
    dsp::add_at(mix,
                noise_burst(rng, 0.02, Biquad(Biquad::Kind::HighPass, 5000, 0.7),
                            [](double t) { return std::exp(-t * 300.0); }),
                at_time(0.085), 0.4);
    mix.resize(at_time(0.35));
    return mix;
}

std::vector<float> click() {
    Rng rng(0xc11c);
    std::vector<float> mix = noise_burst(rng, 0.04, Biquad(Biquad::Kind::BandPass, 1700, 1.6),
                                         [](double t) { return std::exp(-t * 160.0); });
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = i / RATE;
        // The short 880 Hz tone gives the filtered noise a definite pitch.
        mix[i] += static_cast<float>(0.6 * std::exp(-t * 120.0) * std::sin(TAU * 880.0 * t));
    }
    return mix;
}

std::vector<float> upgrade() {
    std::vector<float> mix = silence(0.5);
    // MIDI note numbers of a rising major chord: C, E, G.
    const double notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        // Later notes are shorter so that they all end inside the half second: they start at 0,
        // 0.11 and 0.22 s and end at 0.5, 0.49 and 0.48 s. The gain climbs from 0.8 to 1.0 towards
        // the top note.
        dsp::add_at(mix, marimba(dsp::midi_to_hz(notes[i]), 0.5 - i * 0.12), at_time(i * 0.11), 0.8 + 0.1 * i);
    }
    Rng rng(0x0bad);
    dsp::add_at(mix,
                noise_burst(rng, 0.05, Biquad(Biquad::Kind::BandPass, 900, 1.2),
                            [](double t) { return std::exp(-t * 90.0); }),
                0, 0.7);
    mix.resize(at_time(0.5));
    return mix;
}

std::vector<float> sparkle(Rng& rng, double length, int count, double low, double high) {
    std::vector<float> mix = silence(length);
    for (int i = 0; i < count; ++i) {
        // Starts stay within the first 70 % of the length, but a ping lasts 0.2 s. With a length
        // of 0.6 s the latest can run to 0.62 s, and the resize below cuts off what hangs over.
        const double start = rng.randf_range(0.0, length * 0.7);
        const double f = rng.randf_range(low, high);
        static constexpr Partial PING[] = {{1.0, 1.0, 0.18}, {2.01, 0.3, 0.08}};
        dsp::add_at(mix, struck(f, 0.2, PING, 0.001), at_time(start), rng.randf_range(0.08, 0.2));
    }
    mix.resize(at_time(length));
    return mix;
}

std::vector<float> reward() {
    std::vector<float> mix = silence(0.9);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        // Each bell is shortened as its start moves later; the last runs from 0.225 to 0.885 s.
        dsp::add_at(mix, bell(dsp::midi_to_hz(notes[i]), 0.9 - i * 0.08, 0.7), at_time(i * 0.075), 0.7);
    }
    Rng rng(0x4e4a);
    dsp::add_at(mix, sparkle(rng, 0.6, 14, 3000, 6000), at_time(0.3));
    mix.resize(at_time(0.9));
    return mix;
}

std::vector<float> notice() {
    std::vector<float> mix = silence(0.8);
    dsp::add_at(mix, bell(dsp::midi_to_hz(79), 0.8, 0.9), 0, 0.8);
    dsp::add_at(mix, bell(dsp::midi_to_hz(76), 0.58, 0.8), at_time(0.22), 0.75);
    // The bell is soft: round off its brightest partials.
    Biquad soften(Biquad::Kind::LowPass, 3500, 0.7);
    // The filter carries state from sample to sample, so this has to be one pass in time order
    // over the finished mix.
    for (float& s : mix) s = static_cast<float>(soften.process(s));
    mix.resize(at_time(0.8));
    // A straight fade over the last 0.15 s, passing one half at 0.725 s. The index starts at the
    // fade's first sample, so the unsigned subtraction cannot wrap.
    for (std::size_t i = at_time(0.65); i < mix.size(); ++i) {
        mix[i] *= static_cast<float>(1.0 - (i - at_time(0.65)) / (0.15 * RATE));
    }
    return mix;
}

std::vector<float> boss() {
    const double length = 1.5;
    std::vector<float> mix = silence(length);
    Rng rng(0xb055);
    // The rumble is boosted threefold because a low-pass at 110 Hz leaves little of the white
    // noise's energy.
    dsp::add_at(mix,
                noise_burst(rng, length, Biquad(Biquad::Kind::LowPass, 110, 0.9),
                            [&](double t) { return dsp::swell_env(t, 0.25, length, 0.6) * 3.0; }),
                0, 1.0);
    std::vector<float> drum = silence(0.9);
    double phase = 0.0;
    for (std::size_t i = 0; i < drum.size(); ++i) {
        const double t = i / RATE;
        // The pitch drops from 102 Hz towards 42 Hz. Adding up the phase step by step keeps the
        // wave continuous and makes the heard pitch follow this formula at every moment.
        phase += TAU * (42.0 + 60.0 * std::exp(-t * 18.0)) / RATE;
        drum[i] = static_cast<float>(std::exp(-t * 4.5) * std::sin(phase));
    }
    dsp::add_at(mix, drum, 0, 1.0);
    // A horn: a few harmonics of a low fifth, dark through a low-pass, so it looms instead of blaring.
    std::vector<float> horn = silence(1.45);
    Biquad dark(Biquad::Kind::LowPass, 800, 0.8);
    for (std::size_t i = 0; i < horn.size(); ++i) {
        const double t = i / RATE;
        double tone = 0.0;
        for (const double root : {98.0, 146.8}) {
            // Harmonics weaken as 1/h, and a 5 Hz phase wobble shared by all of them adds a slight
            // vibrato.
            for (int h = 1; h <= 6; ++h) tone += std::sin(TAU * root * h * t + 0.3 * std::sin(TAU * 5.0 * t)) / h;
        }
        horn[i] = static_cast<float>(dark.process(tone) * dsp::swell_env(t, 0.06, 1.45, 0.9));
    }
    dsp::add_at(mix, horn, at_time(0.03), 0.55);
    mix.resize(at_time(length));
    return mix;
}

// Water: noise that falls in pitch and level, with a few bubbles rising out of it.
std::vector<float> splash_body(Rng& rng, double length, double brightness, int bubbles) {
    std::vector<float> mix = silence(length);
    Biquad body(Biquad::Kind::LowPass, 3000, 0.7);
    Biquad air(Biquad::Kind::HighPass, 400, 0.7);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = i / RATE;
        // Coefficients are renewed only every 64 samples, about 1.5 ms, to save work. The first
        // renewal is at sample 0, so the constructor's cutoff is never heard. With brightness 6000
        // the cutoff starts at 7800 Hz and sinks towards 1800 Hz.
        if (i % 64 == 0) body.set(Biquad::Kind::LowPass, brightness * (0.3 + std::exp(-t * 9.0)), 0.7);
        const double env = std::min(1.0, t / 0.004) * std::exp(-t * 11.0);
        mix[i] = static_cast<float>(air.process(body.process(dsp::white(rng))) * env);
    }
    for (int b = 0; b < bubbles; ++b) {
        const double start = rng.randf_range(0.02, length * 0.6);
        const double f0 = rng.randf_range(500, 1100);
        std::vector<float> bubble = silence(0.05);
        double phase = 0.0;
        for (std::size_t i = 0; i < bubble.size(); ++i) {
            const double t = i / RATE;
            // The pitch climbs by 30 % over the bubble's 50 ms, for example from 500 to 650 Hz.
            phase += TAU * f0 * (1.0 + 6.0 * t) / RATE;
            bubble[i] = static_cast<float>(std::sin(phase) * std::exp(-t * 70.0));
        }
        dsp::add_at(mix, bubble, at_time(start), rng.randf_range(0.1, 0.25));
    }
    mix.resize(at_time(length));
    return mix;
}

std::vector<float> cast() {
    const double length = 0.45;
    std::vector<float> mix = silence(length);
    Rng rng(0xca57);
    std::vector<float> swish = silence(0.32);
    Biquad band(Biquad::Kind::BandPass, 800, 1.4);
    for (std::size_t i = 0; i < swish.size(); ++i) {
        const double t = i / RATE;
        // The band sweeps from 700 Hz up to 3300 Hz at the midpoint and back down, which gives the
        // sense of something passing by.
        if (i % 32 == 0) band.set(Biquad::Kind::BandPass, 700 + 2600 * std::sin(std::numbers::pi * t / 0.32), 1.4);
        // Capping the ratio at 1 keeps the sine from going negative, where a power of 1.5 would
        // give NaN.
        const double env = std::pow(std::sin(std::numbers::pi * std::min(t / 0.32, 1.0)), 1.5);
        swish[i] = static_cast<float>(band.process(dsp::white(rng)) * env);
    }
    dsp::add_at(mix, swish, 0, 1.3);
    // The splash begins 30 ms before the swish ends, so the two overlap without a gap, and it
    // draws from the generator after the swish's noise.
    dsp::add_at(mix, splash_body(rng, 0.15, 5000, 3), at_time(0.29), 0.8);
    mix.resize(at_time(length));
    return mix;
}

std::vector<float> splash() {
    Rng rng(0x5b1a);
    return splash_body(rng, 0.3, 6000, 5);
}

std::vector<float> net_lift() {
    const double length = 0.5;
    std::vector<float> mix = silence(length);
    Rng rng(0x11f7);
    // Water pouring off the mesh as it rises, then drips falling back.
    dsp::add_at(mix,
                noise_burst(rng, 0.3, Biquad(Biquad::Kind::BandPass, 1400, 0.8),
                            [](double t) { return std::min(1.0, t / 0.03) * std::exp(-t * 9.0); }),
                0, 1.0);
    for (int d = 0; d < 5; ++d) {
        // Drips are 65 ms apart with at most 15 ms of jitter either way, so they keep their order.
        // The last ends by 0.495 s, inside the mix.
        const double start = 0.16 + d * 0.065 + rng.randf_range(-0.015, 0.015);
        const double f0 = rng.randf_range(1100, 1900);
        std::vector<float> drip = silence(0.06);
        double phase = 0.0;
        for (std::size_t i = 0; i < drip.size(); ++i) {
            const double t = i / RATE;
            phase += TAU * f0 * (1.0 + 4.0 * t) / RATE;
            drip[i] = static_cast<float>(std::sin(phase) * std::exp(-t * 60.0));
        }
        dsp::add_at(mix, drip, at_time(start), 0.35 - d * 0.04);
    }
    mix.resize(at_time(length));
    return mix;
}

std::vector<float> auto_catch() {
    const double length = 0.4;
    std::vector<float> mix = silence(length);
    Rng rng(0xa7c4);
    std::vector<float> thud = silence(0.15);
    for (std::size_t i = 0; i < thud.size(); ++i) {
        const double t = i / RATE;
        // A thump that starts near 190 Hz and ends close to 110 Hz, down to about 1 % of its level
        // by 0.15 s.
        thud[i] = static_cast<float>(std::sin(TAU * (110.0 + 80.0 * std::exp(-t * 40.0)) * t) * std::exp(-t * 30.0));
    }
    dsp::add_at(mix, thud, 0, 0.9);
    dsp::add_at(mix, splash_body(rng, 0.25, 3500, 2), 0, 0.8);
    // Two wet slaps after the thud, with fresh noise for each.
    for (const double flop : {0.17, 0.27}) {
        dsp::add_at(mix,
                    noise_burst(rng, 0.06, Biquad(Biquad::Kind::BandPass, 600, 1.0),
                                [](double t) { return std::min(1.0, t / 0.004) * std::exp(-t * 50.0); }),
                    at_time(flop), 0.7);
    }
    mix.resize(at_time(length));
    return mix;
}

std::vector<float> discovery() {
    std::vector<float> mix = silence(0.8);
    // A climb through a major pentatonic scale, so the long overlapping bells don't clash.
    const double notes[] = {79, 81, 84, 86, 88, 91};
    for (int i = 0; i < 6; ++i) {
        dsp::add_at(mix, bell(dsp::midi_to_hz(notes[i]), 0.8 - i * 0.06, 0.5), at_time(i * 0.055), 0.45);
    }
    Rng rng(0xd15c);
    dsp::add_at(mix, sparkle(rng, 0.5, 12, 4000, 7500), at_time(0.25));
    mix.resize(at_time(0.8));
    return mix;
}

// A brass-like voice: a stack of harmonics opened by its own envelope, the way a horn brightens.
std::vector<float> brass(double frequency, double length) {
    std::vector<float> out = silence(length);
    Biquad tone(Biquad::Kind::LowPass, 1500, 0.9);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = i / RATE;
        // The last argument is limited to half the note: a 0.16 s note gets 0.08, a 1.15 s note
        // the full 0.25.
        const double env = dsp::swell_env(t, 0.03, length, std::min(0.25, length * 0.5));
        double v = 0.0;
        // There is no frequency limit here as there is in struck. The highest note used, MIDI 72,
        // puts its eighth harmonic near 4186 Hz; much higher notes would need one.
        for (int h = 1; h <= 8; ++h) v += std::sin(TAU * frequency * h * t) / h;
        out[i] = static_cast<float>(tone.process(v) * env);
    }
    return out;
}

std::vector<float> legendary() {
    const double length = 1.8;
    std::vector<float> mix = silence(length);
    // Two short Gs lead to a C that ends at 0.62 s, exactly where the held C major chord and the
    // sparkle come in.
    dsp::add_at(mix, brass(dsp::midi_to_hz(67), 0.16), 0, 0.5);
    dsp::add_at(mix, brass(dsp::midi_to_hz(67), 0.16), at_time(0.16), 0.5);
    dsp::add_at(mix, brass(dsp::midi_to_hz(72), 0.3), at_time(0.32), 0.55);
    for (const double note : {60.0, 64.0, 67.0, 72.0}) {
        dsp::add_at(mix, brass(dsp::midi_to_hz(note), 1.15), at_time(0.62), 0.35);
    }
    Rng rng(0x1e6e);
    dsp::add_at(mix, sparkle(rng, 1.1, 22, 3500, 7000), at_time(0.62));
    mix.resize(at_time(length));
    // Fades over the last 0.35 s, across the end of the chord at 1.77 s and the sparkle's tail.
    for (std::size_t i = at_time(1.45); i < mix.size(); ++i) {
        mix[i] *= static_cast<float>(1.0 - (i - at_time(1.45)) / (0.35 * RATE));
    }
    return mix;
}

} // namespace

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const std::string_view> SoundSynth::keys() { return KEYS; }

std::optional<std::vector<float>> SoundSynth::render(std::string_view key) {
    std::vector<float> samples;
    if (key == "coin")
        samples = coin();
    else if (key == "click")
        samples = click();
    else if (key == "upgrade")
        samples = upgrade();
    else if (key == "reward")
        samples = reward();
    else if (key == "notice")
        samples = notice();
    else if (key == "boss")
        samples = boss();
    else if (key == "cast")
        samples = cast();
    else if (key == "splash")
        samples = splash();
    else if (key == "catch")
        samples = net_lift();
    else if (key == "auto_catch")
        samples = auto_catch();
    else if (key == "discovery")
        samples = discovery();
    else if (key == "legendary")
        samples = legendary();
    else
        return std::nullopt;
    // Recipes return raw mixes; this one call gives them all their common level, start and ending.
    finish(samples);
    return samples;
}

void SoundSynth::finish(std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float s : samples) peak = std::max(peak, std::abs(s));
    // An empty or fully silent buffer is left as it is, which also avoids dividing by zero below.
    if (peak <= 0.0f) return;
    // -1 dBFS is a gain of about 0.891, so a mix peaking at 2.0 is multiplied by about 0.446.
    const auto gain = static_cast<float>(dsp::db_to_gain(PEAK_DBFS) / peak);
    for (float& s : samples) s *= gain;
    // Trimmed after the gain, so the first sample kept is above the floor in the file itself.
    constexpr float FLOOR = 1.0f / 2048.0f;
    // The peak now lies far above the floor, so a sample is always found and the erase cannot
    // empty the buffer.
    const auto first = std::find_if(samples.begin(), samples.end(), [](float s) { return std::abs(s) > FLOOR; });
    samples.erase(samples.begin(), first);
    // A few milliseconds of fade at the very end, so no sound stops with a click.
    const std::size_t tail = std::min<std::size_t>(samples.size(), 132);
    // Counts back from the end: the last sample becomes 0 and the 132nd from the end keeps
    // 131/132. Shorter buffers fade over their whole length.
    for (std::size_t i = 0; i < tail; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / tail;
}
