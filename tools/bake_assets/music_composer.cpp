/*
 * Writes two pieces of music as numbers and renders them to stereo samples. A plan fixes key,
 * tempo, lead instrument and order of sections; each section letter yields a chord per bar and a
 * tune, and the play functions add every note into one shared stereo mix. Only when all notes are
 * in does the master step add reverb, set the loudness and fade the ends. One random generator
 * runs through the guitar and flute notes in the order they are played, so adding, removing or
 * lengthening such a note changes the noise of those after it.
 */
#include "tools/bake_assets/music_composer.h"

#include "tools/bake_assets/dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

using dsp::RATE;
using dsp::TAU;
using Rng = engine::RandomNumberGenerator;

// Semitones above the tonic for each degree of the scale; scale_note adds the octaves.
constexpr int MAJOR_SCALE[7] = {0, 2, 4, 5, 7, 9, 11};

enum class Lead { Marimba, Flute };

// Everything that differs between the two tunes. `form` is a view, so the letters it points to
// must outlive the plan; the constant arrays below do.
struct TrackPlan {
    // Starts the generator for the playing and, combined with the section letter, the separate one
    // for each tune.
    std::uint64_t seed;
    int tonic; // MIDI note of the key's tonic around middle C
    double bpm;
    Lead lead;
    double guitar_level;
    int guitar_step; // 1 plucks every eighth, 2 every beat
    std::span<const char> form;
};

constexpr char FORM_ONE[] = {'A', 'A', 'B', 'A', 'C', 'B', 'A', 'A'};
constexpr char FORM_TWO[] = {'A', 'B', 'A', 'C', 'B', 'A'};

// Scale degrees (0 = I) of each section's eight bars; every section ends on V so the next one lands home.
std::array<int, 8> progression(char section) {
    switch (section) {
    case 'B':
        return {5, 3, 0, 4, 5, 3, 1, 4};
    case 'C':
        return {3, 0, 4, 5, 3, 0, 1, 4};
    // 'A' lands here, as would any letter without a case of its own.
    default:
        return {0, 4, 5, 3, 0, 4, 3, 4};
    }
}

// Turns a scale degree of any size, negative ones included, into a MIDI note. Degree 9 is octave
// 1, step 2, so tonic + 12 + 4.
int scale_note(int tonic, int degree) {
    // Plain division rounds towards zero, so negative degrees are rounded down by hand: -1 gives
    // octave -1 and step 6, tonic - 12 + 11, one semitone under the tonic. The step must stay
    // within 0 to 6 to index the scale.
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int step = degree - octave * 7;
    return tonic + 12 * octave + MAJOR_SCALE[step];
}

// One-cycle tables, so a long pad costs a lookup per sample instead of a handful of sines.
class Wavetable {
public:
    static constexpr int SIZE = 2048;

    // harmonics[h] is the strength of the partial at h + 1 times the pitch. The one entry beyond
    // SIZE repeats the start of the cycle, so at() can read i + 1 without wrapping.
    explicit Wavetable(std::span<const double> harmonics) : table_(SIZE + 1) {
        double peak = 0.0;
        for (int i = 0; i <= SIZE; ++i) {
            double v = 0.0;
            for (std::size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(TAU * (h + 1) * i / SIZE);
            table_[i] = static_cast<float>(v);
            peak = std::max(peak, std::abs(v));
        }
        // Scales the highest point to 1, so the levels passed by the play functions mean the same
        // for every table. It needs at least one harmonic that isn't zero.
        for (float& v : table_) v = static_cast<float>(v / peak);
    }

    // `phase` counts cycles, not radians, and only its fraction matters: 2.25 reads entry 512.
    // Values between entries are interpolated.
    float at(double phase) const {
        const double p = (phase - std::floor(phase)) * SIZE;
        const int i = static_cast<int>(p);
        const float f = static_cast<float>(p - i);
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    std::vector<float> table_;
};

// The stereo buffer all instruments add into. Its length is fixed at construction, and both sides
// have the same number of samples.
class Mixdown {
public:
    // right_ takes its size from left_, so left_ must stay declared first.
    explicit Mixdown(double seconds) : left_(static_cast<std::size_t>(seconds * RATE)), right_(left_.size()) {}

    std::size_t size() const { return left_.size(); }

    // Samples beyond the end are dropped, so a note's tail may run past the buffer without a check
    // by the caller.
    void add(std::size_t i, double value, double pan) {
        if (i >= left_.size()) return;
        // Constant-power pan, -1 left to 1 right.
        const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
        // The squares of the two gains sum to 1, so loudness holds across the picture: centre
        // gives 0.707 on each side, and -0.3 gives about 0.85 left and 0.52 right.
        left_[i] += static_cast<float>(value * std::cos(angle));
        right_[i] += static_cast<float>(value * std::sin(angle));
    }

    std::vector<float>& left() { return left_; }
    std::vector<float>& right() { return right_; }

private:
    std::vector<float> left_;
    std::vector<float> right_;
};

// One chord note, held for `length` seconds and then released over 0.8 more. The release overlaps
// the 0.6 second rise of the next bar's chord, so the harmony has no gaps.
void play_pad(Mixdown& mix, const Wavetable& table, int note, double start, double length, double level) {
    const double f = dsp::midi_to_hz(note);
    const std::size_t begin = static_cast<std::size_t>(start * RATE);
    const std::size_t count = static_cast<std::size_t>((length + 0.8) * RATE);
    dsp::OnePoleLowPass soft_left(900.0);
    dsp::OnePoleLowPass soft_right(900.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = i / RATE;
        const double env = std::min(1.0, t / 0.6) * (t < length ? 1.0 : std::max(0.0, 1.0 - (t - length) / 0.8));
        // Two voices tuned 0.3% below and above the note, one for each side, make the pad wide;
        // the quarter-cycle offset keeps them from starting in step.
        const double a = table.at(f * 0.997 * t), b = table.at(f * 1.003 * t + 0.25);
        // Uses the time in the piece, not in the note, so all the notes of a chord swell together
        // and the slow wave runs on across bar lines.
        const double breath = 1.0 + 0.08 * std::sin(TAU * 0.21 * (start + t));
        mix.add(begin + i, soft_left.process(a) * env * level * breath, -0.55);
        mix.add(begin + i, soft_right.process(b) * env * level * breath, 0.55);
    }
}

// Karplus-Strong: a burst of noise in a delay line one period long, softened on every pass.
void play_guitar(Mixdown& mix, Rng& rng, int note, double start, double level, double pan) {
    const double f = dsp::midi_to_hz(note);
    // The delay line sets the pitch and holds whole samples, so the note is rounded a little: 220
    // Hz wants 200.45 samples, gets 200 and sounds at 220.5 Hz.
    const int period = std::max(2, static_cast<int>(std::lround(RATE / f)));
    std::vector<double> line(static_cast<std::size_t>(period));
    dsp::OnePoleLowPass pick(2400.0);
    // Filtering the noise first takes off its brightest part, for a softer pluck.
    for (double& v : line) v = pick.process(dsp::white(rng));
    const std::size_t begin = static_cast<std::size_t>(start * RATE);
    const std::size_t count = static_cast<std::size_t>(1.6 * RATE);
    std::size_t index = 0;
    double previous = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double current = line[index];
        // Averaging neighbouring samples wears down high partials faster than low ones, as on a
        // real string; 0.996 makes the whole note die away.
        const double next = 0.996 * 0.5 * (current + previous);
        previous = current;
        line[index] = next;
        index = (index + 1) % line.size();
        // Fades the last 4410 samples, a tenth of a second, so the cut at 1.6 seconds makes no
        // click.
        const double tail = i > count - 4410 ? (count - i) / 4410.0 : 1.0;
        mix.add(begin + i, current * level * tail, pan);
    }
}

// A tone with a quieter partial at 3.93 times its pitch. That partial dies in 0.18 seconds against
// 0.8, so it is heard as the knock of the mallet. By the end of the one second rendered, the main
// tone is more than 60 dB down.
void play_marimba(Mixdown& mix, const Wavetable& sine, int note, double start, double level) {
    const double f = dsp::midi_to_hz(note);
    const std::size_t begin = static_cast<std::size_t>(start * RATE);
    const std::size_t count = static_cast<std::size_t>(1.0 * RATE);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = i / RATE;
        const double v = sine.at(f * t) * dsp::pluck_env(t, 0.003, 0.8) +
                         0.25 * sine.at(3.93 * f * t) * dsp::pluck_env(t, 0.002, 0.18);
        mix.add(begin + i, v * level, 0.3);
    }
}

void play_flute(Mixdown& mix, Rng& rng, const Wavetable& sine, int note, double start, double length, double level) {
    const double f = dsp::midi_to_hz(note);
    const std::size_t begin = static_cast<std::size_t>(start * RATE);
    const std::size_t count = static_cast<std::size_t>((length + 0.25) * RATE);
    dsp::Biquad breath(dsp::Biquad::Kind::BandPass, f * 2.0, 2.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = i / RATE;
        // The vibrato waits a quarter second and reaches its full 0.4% at 0.55 seconds, so short
        // notes stay nearly straight.
        const double vibrato = 1.0 + 0.004 * std::min(1.0, std::max(0.0, t - 0.25) / 0.3) * std::sin(TAU * 5.0 * t);
        // The phase is summed sample by sample because the pitch moves; multiplying a changing
        // frequency by the time would bend the note far more than intended.
        phase += f * vibrato / RATE;
        const double env = std::min(1.0, t / 0.09) * (t < length ? 1.0 : std::max(0.0, 1.0 - (t - length) / 0.25));
        const double tone = sine.at(phase) + 0.18 * sine.at(2.0 * phase) + 0.05 * sine.at(3.0 * phase);
        // Noise narrowed to a band around twice the pitch is the breath. It draws one random
        // number per sample.
        const double air = breath.process(dsp::white(rng)) * 0.35;
        mix.add(begin + i, (tone + air) * env * level, 0.2);
    }
}

void play_bass(Mixdown& mix, const Wavetable& sine, int note, double start, double length, double level) {
    const double f = dsp::midi_to_hz(note);
    const std::size_t begin = static_cast<std::size_t>(start * RATE);
    const std::size_t count = static_cast<std::size_t>((length + 0.1) * RATE);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = i / RATE;
        const double env = std::min(1.0, t / 0.015) * std::exp(-t * 1.2) *
                           (t < length ? 1.0 : std::max(0.0, 1.0 - (t - length) / 0.1));
        mix.add(begin + i, (sine.at(f * t) + 0.2 * sine.at(2.0 * f * t)) * env * level, 0.0);
    }
}

struct Melody {
    struct Note {
        // Beats from the start of the section, so bar 2 (counting from 0) begins at 8; render_plan
        // turns them into seconds.
        double beat;
        double beats;
        // 7 stands for the tonic an octave above the plan's; render_plan subtracts 7 and adds 12
        // semitones to match.
        int degree;
    };
    std::vector<Note> notes;
};

// A section's tune: strong beats take chord tones, the rest walk by step, and phrases breathe at bars 4
// and 8. The same section letter always gives the same tune.
Melody compose_melody(std::uint64_t seed, char section, const std::array<int, 8>& chords) {
    // A generator of its own keeps the tune apart from the playing: changes to guitar or flute
    // noise leave the melody as it was.
    Rng rng(seed ^ (static_cast<std::uint64_t>(section) * 0x9e3779b97f4a7c15ULL));
    // Onsets in beats within a bar, with -1 filling unused places. The last row, two long notes,
    // is what phrase ends take.
    static constexpr double RHYTHMS[][6] = {
            {0, 1, 2, 3, -1, -1},  {0, 1.5, 2, 3, -1, -1}, {0, 2, 3, 3.5, -1, -1},
            {0, 0.5, 1, 2, 3, -1}, {0, 2, -1, -1, -1, -1},
    };
    Melody melody;
    // The tune starts on the third above the upper tonic, and `degree` then carries on from bar to
    // bar.
    int degree = 7 + 2;
    for (int bar = 0; bar < 8; ++bar) {
        const bool phrase_end = bar == 3 || bar == 7;
        const auto& rhythm = phrase_end ? RHYTHMS[4] : RHYTHMS[rng.randi_range(0, 3)];
        std::vector<double> onsets;
        for (const double b : rhythm) {
            if (b >= 0) onsets.push_back(b);
        }
        for (std::size_t n = 0; n < onsets.size(); ++n) {
            const double beat = onsets[n];
            // A note lasts until the next onset or the bar's end: 0, 1.5, 2, 3 gives lengths 1.5,
            // 0.5, 1 and 1.
            const double next = n + 1 < onsets.size() ? onsets[n + 1] : 4.0;
            const int root = chords[bar];
            // Exact comparison works because every onset is a multiple of a half, which a double
            // holds exactly.
            if (beat == 0.0 || beat == 2.0) {
                // Nearest chord tone to where the tune stands.
                int best = degree;
                int best_distance = 100;
                for (int octave = 0; octave <= 2; ++octave) {
                    for (const int tone : {0, 2, 4}) {
                        const int candidate = root + tone + 7 * octave;
                        // The random extra step sometimes lets a slightly farther tone win. From
                        // degree 9 over root 3, tone 10 is 1 away and 7 is 2 away; if only 10 is
                        // penalised they tie, and 7 stays because it was tried first.
                        const int distance = std::abs(candidate - degree) + (rng.randf() < 0.3 ? 1 : 0);
                        if (distance < best_distance) {
                            best_distance = distance;
                            best = candidate;
                        }
                    }
                }
                degree = best;
            } else {
                degree += rng.randf() < 0.5 ? -1 : 1;
            }
            // Holds the tune between the fifth below the upper tonic and the seventh above it.
            degree = std::clamp(degree, 4, 13);
            if (phrase_end && bar == 7 && beat == 2.0) degree = 7 + 1; // the second of the key, leaning to V
            melody.notes.push_back({bar * 4.0 + beat, next - beat, degree});
        }
    }
    return melody;
}

// Order matters: the reverb adds energy, so the level is measured after it; the peaks are eased
// after the gain that raises them; the fades come last and don't affect the measurement.
void finish_master(Mixdown& mix, double total) {
    // A small room: four combs and two all-passes per side, mixed in low so the parts blend.
    auto reverb = [](const std::vector<float>& in, int offset) {
        // Four different lengths, about 32 to 37 ms, keep the echoes from falling together on one
        // pitch.
        const int combs[4] = {1557 + offset, 1617 + offset, 1491 + offset, 1422 + offset};
        std::vector<float> out(in.size(), 0.0f);
        for (const int length : combs) {
            std::vector<float> line(static_cast<std::size_t>(length), 0.0f);
            std::size_t index = 0;
            float damp = 0.0f;
            for (std::size_t i = 0; i < in.size(); ++i) {
                const float delayed = line[index];
                // Smooths what is fed back, so each echo is duller than the one before. The 0.8
                // below must stay under 1 or the echoes would grow.
                damp = delayed * 0.6f + damp * 0.4f;
                line[index] = in[i] + damp * 0.8f;
                index = (index + 1) % line.size();
                out[i] += delayed * 0.25f;
            }
        }
        // The all-passes run one after the other on the combs' sum, multiplying the echoes without
        // favouring any pitch.
        for (const int length : {556 + offset, 441 + offset}) {
            std::vector<float> line(static_cast<std::size_t>(length), 0.0f);
            std::size_t index = 0;
            for (float& sample : out) {
                const float delayed = line[index];
                const float value = sample + delayed * 0.5f;
                line[index] = value;
                sample = delayed - value * 0.5f;
                index = (index + 1) % line.size();
            }
        }
        return out;
    };
    const std::vector<float> wet_left = reverb(mix.left(), 0);
    // 23 samples more in every delay make the right side's echoes differ from the left's, which
    // gives the room its width.
    const std::vector<float> wet_right = reverb(mix.right(), 23);
    double energy = 0.0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        mix.left()[i] += 0.22f * wet_left[i];
        mix.right()[i] += 0.22f * wet_right[i];
        energy += mix.left()[i] * mix.left()[i] + mix.right()[i] * mix.right()[i];
    }
    // About -16 LUFS for calm material is an RMS near -17 dBFS; peaks are then eased under -1 dBFS.
    const double rms = std::sqrt(energy / (2.0 * mix.size()));
    // Silence has no level to match, so it keeps a gain of 1. An RMS of 0.07 gets 0.141 / 0.07,
    // about 2.
    const double gain = rms > 0 ? dsp::db_to_gain(-17.0) / rms : 1.0;
    const double ceiling = dsp::db_to_gain(-1.0), knee = 0.7;
    for (std::vector<float>* side : {&mix.left(), &mix.right()}) {
        for (std::size_t i = 0; i < side->size(); ++i) {
            const double t = i / RATE;
            double v = (*side)[i] * gain;
            const double a = std::abs(v);
            // Below 0.7 nothing changes; above it the curve leaves at the same slope and bends
            // towards 0.891 without passing it. A peak of 1.0 becomes about 0.875.
            if (a > knee) v = std::copysign(knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee)), v);
            const double fade_in = std::min(1.0, t / 1.0);
            const double fade_out = std::min(1.0, std::max(0.0, (total - t) / 2.0));
            (*side)[i] = static_cast<float>(v * fade_in * fade_out);
        }
    }
}

// Lays out the whole piece in seconds. At 90 BPM a bar is 2.667 seconds, so eight sections of
// eight bars take 170.7; two bars of ending and one spare second make 177.
std::vector<float> render_plan(const TrackPlan& plan) {
    const double beat = 60.0 / plan.bpm;
    const double bar = 4.0 * beat;
    const int bars = static_cast<int>(plan.form.size()) * 8;
    const double ending = 2.0 * bar;
    const double total = bars * bar + ending + 1.0;
    Mixdown mix(total);
    Rng rng(plan.seed);

    static constexpr double PAD_HARMONICS[] = {1.0, 0.45, 0.25, 0.12, 0.08, 0.04};
    static constexpr double SINE[] = {1.0};
    const Wavetable pad(PAD_HARMONICS);
    const Wavetable sine(SINE);

    for (std::size_t s = 0; s < plan.form.size(); ++s) {
        const char section = plan.form[s];
        const std::array<int, 8> chords = progression(section);
        const Melody melody = compose_melody(plan.seed, section, chords);
        const double section_start = s * 8 * bar;
        // The first pass of the opening section leaves the lead out, so the tune grows in.
        const bool lead_on = s != 0;
        for (int b = 0; b < 8; ++b) {
            const double start = section_start + b * bar;
            int root = chords[b];
            if (s + 1 == plan.form.size() && b == 7) root = 4;
            for (const int tone : {0, 2, 4}) {
                // Every other scale step from the root gives the chord, and the scale decides
                // major or minor: root 1 in D gives E, G and B, which is E minor.
                play_pad(mix, pad, scale_note(plan.tonic - 12, root + tone), start, bar, 0.05);
            }
            play_bass(mix, sine, scale_note(plan.tonic - 24, root), start, beat * 1.8, 0.22);
            // The second bass note of a bar is the fifth in even bars and the root again in odd
            // ones.
            play_bass(mix, sine, scale_note(plan.tonic - 24, root + (b % 2 == 0 ? 4 : 0)), start + 2 * beat, beat * 1.8,
                      0.16);
            // Guitar arpeggio in eighths over the chord's root, fifth, octave and tenth; each section has
            // its own figure, and the gentler tune plucks only on the beat.
            static constexpr int FIGURES[3][8] = {
                    {0, 4, 7, 9, 11, 9, 7, 4}, {0, 4, 7, 4, 9, 4, 7, 4}, {0, 7, 4, 9, 7, 11, 9, 4}};
            const int* figure = FIGURES[section == 'B' ? 1 : section == 'C' ? 2 : 0];
            // Stepping by 2 also skips entries of the figure: in section A that leaves 0, 7, 11,
            // 7.
            for (int e = 0; e < 8; e += plan.guitar_step) {
                const double jitter = rng.randf_range(-0.006, 0.006);
                const double level = plan.guitar_level * (e % 2 == 0 ? 1.0 : 0.75);
                play_guitar(mix, rng, scale_note(plan.tonic - 12, root + figure[e]), start + e * beat / 2 + jitter,
                            level, -0.3);
            }
        }
        // Pads, bass and guitar of this section are already in the mix; only the lead is skipped.
        if (!lead_on) continue;
        for (const Melody::Note& note : melody.notes) {
            const double start = section_start + note.beat * beat;
            // Degree 9 in D gives scale_note(74, 2), which is 78.
            const int pitch = scale_note(plan.tonic + 12, note.degree - 7);
            if (plan.lead == Lead::Marimba) {
                play_marimba(mix, sine, pitch, start, 0.16);
            } else {
                // The flute starts its release shortly before the next onset, and the release
                // covers the join.
                play_flute(mix, rng, sine, pitch, start, note.beats * beat * 0.92, 0.11);
            }
        }
    }
    // The resolved ending: the tonic chord rung out over two bars, faded by the master.
    const double end_start = bars * bar;
    for (const int tone : {0, 2, 4, 7}) {
        play_pad(mix, pad, scale_note(plan.tonic - 12, tone), end_start, ending, 0.05);
        // Later strings start later, at 0, 60, 120 and 210 ms, so the last chord is strummed.
        play_guitar(mix, rng, scale_note(plan.tonic - 12, tone), end_start + tone * 0.03, plan.guitar_level, -0.3);
    }
    play_bass(mix, sine, plan.tonic - 24, end_start, ending, 0.22);
    if (plan.lead == Lead::Marimba) {
        play_marimba(mix, sine, plan.tonic + 12, end_start, 0.14);
    } else {
        play_flute(mix, rng, sine, plan.tonic + 12, end_start, bar * 1.2, 0.1);
    }

    finish_master(mix, total);
    // Left and right alternate, so sample i sits at 2i and 2i + 1.
    std::vector<float> interleaved(mix.size() * 2);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        interleaved[2 * i] = mix.left()[i];
        interleaved[2 * i + 1] = mix.right()[i];
    }
    return interleaved;
}

} // namespace

std::vector<float> MusicComposer::render(int track) {
    // bgm1: D major, 90 BPM, marimba lead. bgm2: F major, slower, flute lead, quieter guitar.
    const TrackPlan one{0x7e1a0001, 62, 90.0, Lead::Marimba, 0.28, 1, FORM_ONE};
    const TrackPlan two{0x7e1a0002, 65, 76.0, Lead::Flute, 0.24, 2, FORM_TWO};
    // Anything but 2 gets the first tune; bake_music has turned other names away before this.
    return render_plan(track == 2 ? two : one);
}
