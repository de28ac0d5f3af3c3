// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "steady_math.h"

namespace kubrano::theme {
namespace {

using Signal = std::vector<double>;

// Sets the whole length of an effect up front. add_note and add_noise mix into this buffer and
// never lengthen it, so whatever runs past its end is dropped.
Signal silence(double seconds) {
    return Signal(static_cast<std::size_t>(std::lround(seconds * sample_rate)), 0.0);
}

// A smooth rise over `attack` seconds, then an exponential decay with time constant `tau`.
double rise_and_decay(double t, double attack, double tau) {
    // The curve s * s * (3 - 2s) is flat at both ends, so the rise starts and stops without a
    // corner: s = 0.5 gives 0.5. With an attack of zero the division is never reached.
    if (t < 0.0) return 0.0;
    if (t < attack) {
        const double s = t / attack;
        return s * s * (3.0 - 2.0 * s);
    }
    // Counted from the end of the attack, so the decay begins at exactly 1 where the rise stops;
    // one tau later it is at about 0.37.
    return steady_exp(-(t - attack) / tau);
}

// One sine of a note: ratio multiplies the note's frequency, and decay_speed divides its tau.
struct Partial {
    double ratio = 1.0;
    double amp = 1.0;
    double decay_speed = 1.0;  // above 1 this partial dies away faster: the tone darkens
};

// One voice for add_note. All times are in seconds and, apart from start itself, count from the
// note's own start.
struct Note {
    double start = 0.0;
    double length = 0.1;  // then a release of `release` seconds
    double pitch = 69.0;  // MIDI note number; fractions bend
    double glide = 0.0;   // semitones reached after glide_time (a thud falls, a loss droops)
    // Must stay above zero, since add_note divides by it even when glide is 0.
    double glide_time = 0.1;
    double glide_delay = 0.0;
    double attack = 0.005;
    double tau = 0.2;
    double release = 0.03;
    double amp = 1.0;
    std::vector<Partial> partials = std::vector<Partial>(1);  // the fundamental alone
    // Phase modulation by a sine at fm_ratio times the pitch; the index dies away with fm_tau.
    double fm_ratio = 0.0;
    // In radians; add_note divides it by 2 pi because its phases are counted in cycles.
    double fm_index = 0.0;
    double fm_tau = 0.1;
    double vibrato = 0.0;  // semitones
    double vibrato_rate = 5.5;
    double vibrato_delay = 0.15;
};

// Adds the note on top of what the buffer already holds. Phases are summed sample by sample rather
// than computed from t, so that glide and vibrato bend the pitch without a jump in the wave.
void add_note(Signal& out, const Note& n) {
    // After eight release constants the tail is down to exp(-8), about 0.0003, so stopping there
    // makes no click.
    const double end = n.length + 8.0 * n.release;
    const auto first = static_cast<std::size_t>(std::lround(n.start * sample_rate));
    const auto count = static_cast<std::size_t>(std::lround(end * sample_rate));
    std::vector<double> phases(n.partials.size(), 0.0);
    double fm_phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        // Clamping holds the pitch at its start until glide_delay has passed and at its end after
        // the glide. The glide is linear in semitones, not in hertz.
        const double progress = std::clamp((t - n.glide_delay) / n.glide_time, 0.0, 1.0);
        double pitch = n.pitch + n.glide * progress;
        if (n.vibrato > 0.0 && t > n.vibrato_delay) {
            // The depth grows over a tenth of a second and the sine starts from zero at the delay,
            // so the vibrato creeps in instead of jerking the pitch.
            const double depth = n.vibrato * std::min(1.0, (t - n.vibrato_delay) / 0.1);
            pitch += depth * sine_of_cycles(n.vibrato_rate * (t - n.vibrato_delay));
        }
        const double freq = note_frequency(pitch);
        // Multiplies the decay of the partials instead of replacing it, so a note with a short tau
        // may have died away before its release begins.
        const double release = t > n.length ? steady_exp(-(t - n.length) / n.release) : 1.0;
        const double modulation = n.fm_index > 0.0 ? n.fm_index * steady_exp(-t / n.fm_tau) *
                                                         sine_of_cycles(fm_phase) / (2.0 * pi)
                                                   : 0.0;
        // Advanced from the already bent frequency, so the modulator keeps its ratio to the pitch
        // through glides and vibrato.
        fm_phase += n.fm_ratio * freq / sample_rate;
        double value = 0.0;
        for (std::size_t k = 0; k < n.partials.size(); ++k) {
            const Partial& p = n.partials[k];
            // A decay_speed of 2 halves tau for this partial. The same phase offset goes to every
            // partial, not scaled by its ratio.
            value += p.amp * rise_and_decay(t, n.attack, n.tau / p.decay_speed) *
                     sine_of_cycles(phases[k] + modulation);
            phases[k] += p.ratio * freq / sample_rate;
        }
        out[first + i] += n.amp * release * value;
    }
}

// Noise through a state-variable filter whose centre glides between two frequencies.
struct NoiseBurst {
    // Picks which of the filter's three outputs is heard; all three are computed either way.
    enum class Band { low, band, high };
    // The callers name these fields in designated initialisers, which C++ accepts only in
    // declaration order, so moving a field breaks them.
    double start = 0.0;
    double length = 0.1;
    double attack = 0.001;
    double tau = 0.02;
    double amp = 0.5;
    Band band = Band::low;
    double from_hz = 1000.0;
    double to_hz = 1000.0;
    double damping = 1.0;  // lower rings more
    std::uint32_t seed = 1;
};

// Each call starts its own generator from the seed and a filter at rest, so bursts share no state.
// There is no release stage: the burst stops dead at its length, so tau should have brought it low
// by then.
void add_noise(Signal& out, const NoiseBurst& b) {
    Noise noise(b.seed);
    double low = 0.0;
    double band = 0.0;
    const auto first = static_cast<std::size_t>(std::lround(b.start * sample_rate));
    const auto count = static_cast<std::size_t>(std::lround(b.length * sample_rate));
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        // Moves in a straight line in hertz over the length of the burst, which must therefore not
        // be zero.
        const double cutoff = b.from_hz + (b.to_hz - b.from_hz) * t / b.length;
        // The filter's tuning coefficient, 2 sin(pi * cutoff / sample_rate); the half in the
        // argument turns cycles into that angle.
        const double f = 2.0 * sine_of_cycles(cutoff / (2.0 * sample_rate));
        const double in = noise.next();
        // The order matters: low takes the band of the previous sample, high takes the new low,
        // and band then takes the new high. Swapping the steps gives a different filter.
        low += f * band;
        const double high = in - low - b.damping * band;
        band += f * high;
        const double picked = b.band == NoiseBurst::Band::low    ? low
                              : b.band == NoiseBurst::Band::band ? band
                                                                 : high;
        out[first + i] += b.amp * rise_and_decay(t, b.attack, b.tau) * picked;
    }
}

// Soft clipping. Dividing by tanh(drive) keeps a value of 1 at 1, while quiet parts are raised:
// with a drive of 1.8 by about 1.9 times. The drive must not be zero.
void saturate(Signal& s, double drive) {
    const double norm = steady_tanh(drive);
    for (double& v : s) v = steady_tanh(drive * v) / norm;
}

// All harmonics at 1/k strength, as in a sawtooth, the upper ones fading sooner: the eighth dies
// 3.45 times as fast as the first.
std::vector<Partial> brass(int harmonics) {
    std::vector<Partial> p;
    for (int k = 1; k <= harmonics; ++k) p.push_back({double(k), 1.0 / k, 1.0 + 0.35 * (k - 1)});
    return p;
}

// Odd harmonics only, as in a square wave, which gives the hollow colour: hollow(9) yields five
// partials, 1, 3, 5, 7 and 9.
std::vector<Partial> hollow(int harmonics) {
    std::vector<Partial> p;
    for (int k = 1; k <= harmonics; k += 2) p.push_back({double(k), 1.0 / k, 1.0 + 0.5 * (k - 1)});
    return p;
}

// Two quick ascending notes, like an incoming message.
Signal message_arrives() {
    Signal s = silence(0.20);
    // The second note lies seven semitones, a fifth, above the first. Its tail would outlast the
    // buffer and is cut there, where finish fades the end.
    for (auto [start, pitch] : {std::pair{0.0, 81.0}, std::pair{0.075, 88.0}}) {
        Note n;
        n.start = start;
        n.pitch = pitch;
        n.length = start == 0.0 ? 0.06 : 0.07;
        n.release = 0.012;
        n.attack = 0.003;
        n.tau = 0.08;
        n.partials = {{1.0, 1.0, 1.0}, {2.0, 0.18, 2.0}, {3.0, 0.06, 3.0}};
        add_note(s, n);
    }
    return s;
}

// Everything scales with tau: the pitch has fallen fully after two of them, and the release starts
// after six, when little is left. The partial at 2.1 is off the harmonic series, which makes a
// knock rather than a note.
Note thud(double start, double pitch, double fall, double tau) {
    Note n;
    n.start = start;
    n.pitch = pitch;
    n.glide = fall;
    n.glide_time = 2.0 * tau;
    n.attack = 0.0015;
    n.tau = tau;
    n.length = 6.0 * tau;
    n.release = tau;
    n.partials = {{1.0, 1.0, 1.0}, {2.1, 0.25, 3.0}};
    return n;
}

// A soft wooden tick: a rounded knock in the middle of the range, with nothing sharp above it,
// since it is the sound a player hears most often.
Signal rotate_piece() {
    Signal s = silence(0.06);
    Note n;
    n.pitch = 84.0;  // about 1050 Hz
    n.glide = -2.0;
    n.glide_time = 0.03;
    n.attack = 0.002;
    n.tau = 0.011;
    n.length = 0.04;
    n.release = 0.006;
    n.partials = {{1.0, 1.0, 1.0}, {2.0, 0.12, 2.5}};
    add_note(s, n);
    // No band is given, so the low output is used; this holds for the other bursts without one
    // too.
    add_noise(s, {.length = 0.012,
                  .attack = 0.001,
                  .tau = 0.003,
                  .amp = 0.12,
                  .from_hz = 1200,
                  .to_hz = 900,
                  .seed = 4});
    return s;
}

// A piece settling: a low, rounded knock.
Signal piece_hits_bottom() {
    Signal s = silence(0.15);
    // Falls ten semitones in 0.07 seconds, to about 78 Hz.
    add_note(s, thud(0.0, 49.0, -10.0, 0.035));  // from about 140 Hz
    add_noise(s, {.length = 0.05,
                  .attack = 0.0005,
                  .tau = 0.01,
                  .amp = 0.35,
                  .from_hz = 900,
                  .to_hz = 500,
                  .seed = 2});
    return s;
}

// A swish of air that ends in a firm, deep impact.
Signal immediate_piece_drop() {
    Signal s = silence(0.32);
    // The long attack makes the air swell until 0.07 seconds, the very moment the thud and the
    // second burst start; the three times must move together.
    add_noise(s, {.length = 0.085,
                  .attack = 0.07,
                  .tau = 0.01,
                  .amp = 0.5,
                  .band = NoiseBurst::Band::band,
                  .from_hz = 2600,
                  .to_hz = 400,
                  .damping = 0.6,
                  .seed = 7});
    add_note(s, thud(0.07, 42.0, -14.0, 0.055));  // from about 92 Hz
    add_noise(s, {.start = 0.07,
                  .length = 0.04,
                  .attack = 0.0005,
                  .tau = 0.006,
                  .amp = 0.7,
                  .from_hz = 1800,
                  .to_hz = 900,
                  .seed = 3});
    // Runs after everything is mixed, so that swish and impact are squeezed together. It must stay
    // ahead of finish, which sets the final peak.
    saturate(s, 1.8);
    return s;
}

// Modulating at twice the pitch adds odd harmonics, and as the index fades the tone goes from
// bright to nearly pure.
Note bell(double start, double pitch, double amp) {
    Note n;
    n.start = start;
    n.pitch = pitch;
    n.amp = amp;
    n.attack = 0.002;
    n.tau = 0.09;
    n.length = 0.35;
    n.release = 0.03;
    n.fm_ratio = 2.0;
    n.fm_index = 1.6;
    n.fm_tau = 0.08;
    n.partials = {{1.0, 1.0, 1.0}, {3.0, 0.12, 2.5}};
    return n;
}

// A bright two-note chime with a glint on top.
Signal line_cleared() {
    Signal s = silence(0.38);
    add_note(s, bell(0.0, 88.0, 0.7));     // E6
    add_note(s, bell(0.06, 95.0, 0.7));    // B6
    add_note(s, bell(0.12, 100.0, 0.35));  // E7
    return s;
}

// The long tau keeps the level almost steady while the note is held, so length and release shape
// its end.
Note horn(double start, double pitch, double length, double amp) {
    Note n;
    n.start = start;
    n.pitch = pitch;
    n.length = length;
    n.amp = amp;
    n.attack = 0.012;
    n.tau = 0.8;
    n.release = 0.04;
    n.partials = brass(8);
    return n;
}

// A short fanfare: a quick rising arpeggio into a bright major chord.
Signal four_lines_cleared() {
    Signal s = silence(0.40);
    const double arpeggio[] = {72.0, 76.0, 79.0};
    for (int i = 0; i < 3; ++i) add_note(s, horn(0.05 * i, arpeggio[i], 0.05, 0.5));
    for (double pitch : {79.0, 84.0, 88.0}) {
        Note n = horn(0.15, pitch, 0.14, 0.4);
        // Shorter than the horn's own 0.04, so that the chord is down to about 0.01 when the
        // buffer ends, 0.11 seconds after its release begins; with 0.04 it would still be at 0.06.
        n.release = 0.025;
        add_note(s, n);
    }
    add_noise(s, {.start = 0.15,
                  .length = 0.25,
                  .attack = 0.002,
                  .tau = 0.08,
                  .amp = 0.12,
                  .band = NoiseBurst::Band::high,
                  .from_hz = 5000,
                  .to_hz = 5000,
                  .seed = 5});
    return s;
}

// Quick high pings climbing a pentatonic scale, over a faint hiss.
Signal line_with_specialblock_cleared() {
    Signal s = silence(0.40);
    const double pitches[] = {81, 84, 86, 88, 91, 93, 96, 98, 100};
    // The count must match the pitches. Notes start every 0.033 seconds but last 0.09, so about
    // three overlap, and the even ones are accented.
    for (int i = 0; i < 9; ++i) {
        Note n;
        n.start = 0.033 * i;
        n.pitch = pitches[i];
        n.amp = i % 2 ? 0.35 : 0.5;
        n.attack = 0.001;
        n.tau = 0.05;
        n.length = 0.09;
        n.release = 0.01;
        n.partials = {{1.0, 1.0, 1.0}, {4.0, 0.2, 3.0}};
        add_note(s, n);
    }
    add_noise(s, {.length = 0.38,
                  .attack = 0.1,
                  .tau = 0.12,
                  .amp = 0.06,
                  .band = NoiseBurst::Band::high,
                  .from_hz = 5500,
                  .to_hz = 5500,
                  .seed = 6});
    return s;
}

// A brass call that lands on a held, shimmering major chord with a drum under it.
Signal you_won() {
    Signal s = silence(2.0);
    struct Step {
        double start, pitch, length;
    };
    const Step melody[] = {{0.00, 67, 0.12}, {0.15, 72, 0.12}, {0.30, 76, 0.12},
                           {0.45, 79, 0.26}, {0.75, 76, 0.12}, {0.90, 79, 0.60}};
    for (const Step& m : melody) {
        Note n = horn(m.start, m.pitch, m.length, 0.55);
        n.tau = 1.5;
        // Only the final note, 0.60 long, passes this test and gets the long tail.
        n.release = m.length > 0.5 ? 0.15 : 0.04;
        // Vibrato waits its default 0.15 seconds, so the notes of 0.12 show it at most in their
        // release.
        n.vibrato = 0.15;
        add_note(s, n);
    }
    for (double pitch : {60.0, 64.0, 67.0, 72.0}) {
        Note pad = horn(0.9, pitch, 0.6, 0.18);
        pad.attack = 0.03;
        pad.tau = 2.0;
        pad.release = 0.15;
        pad.partials = brass(4);
        add_note(s, pad);
    }
    // The two drum strokes fall on the starts of the melody's two longer notes.
    add_note(s, thud(0.45, 36.0, -2.0, 0.12));
    add_note(s, thud(0.90, 36.0, -2.0, 0.25));
    add_noise(s, {.start = 0.9,
                  .length = 0.95,
                  .attack = 0.002,
                  .tau = 0.3,
                  .amp = 0.1,
                  .band = NoiseBurst::Band::high,
                  .from_hz = 5000,
                  .to_hz = 4000,
                  .seed = 8});
    return s;
}

// Three falling notes in a hollow voice; the last one sags and wavers.
Signal you_lost() {
    Signal s = silence(1.8);
    const double pitches[] = {64.0, 60.0, 57.0};
    for (int i = 0; i < 3; ++i) {
        Note n;
        n.start = 0.35 * i;
        n.pitch = pitches[i];
        n.length = i < 2 ? 0.28 : 0.8;
        n.attack = 0.02;
        n.tau = i < 2 ? 0.6 : 1.2;
        n.release = i < 2 ? 0.04 : 0.08;
        n.amp = 0.8;
        n.partials = hollow(9);
        // The sag runs from 0.3 to 0.85 seconds into the note, so it is still falling when the
        // release starts at 0.8.
        if (i == 2) {
            n.glide = -1.5;
            n.glide_delay = 0.3;
            n.glide_time = 0.55;
            n.vibrato = 0.2;
            n.vibrato_rate = 4.0;
            n.vibrato_delay = 0.25;
        }
        add_note(s, n);
    }
    // Starts and ends with the last note, an octave below it, but holds its pitch, so the sag is
    // heard against a fixed bass.
    Note low = horn(0.7, 45.0, 0.8, 0.3);  // A2 under the last note
    low.attack = 0.05;
    low.partials = brass(3);
    low.release = 0.08;
    add_note(s, low);
    return s;
}

// A plucked arpeggio running up two octaves into a held chord, over a rising swell.
Signal game_start() {
    Signal s = silence(1.0);
    const double run[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i) {
        Note n = bell(0.06 * i, run[i], 0.45);
        // A ratio of 1 brings in even harmonics as well as odd ones, for a fuller, more
        // string-like pluck than the plain bell.
        n.fm_ratio = 1.0;
        n.fm_index = 1.2;
        n.tau = 0.25;
        add_note(s, n);
    }
    for (double pitch : {84.0, 88.0, 91.0, 96.0}) {
        Note n = horn(0.36, pitch, 0.32, 0.22);
        n.attack = 0.02;
        n.tau = 1.0;
        n.release = 0.07;
        n.partials = brass(4);
        n.vibrato = 0.08;
        add_note(s, n);
    }
    // The swell peaks at 0.33 seconds, just before the chord enters at 0.36.
    add_noise(s, {.length = 0.4,
                  .attack = 0.33,
                  .tau = 0.03,
                  .amp = 0.2,
                  .band = NoiseBurst::Band::band,
                  .from_hz = 500,
                  .to_hz = 5000,
                  .damping = 0.8,
                  .seed = 9});
    return s;
}

// Removes any offset, fades both ends over a few milliseconds and sets the peak to `peak_dbfs`.
std::vector<std::int16_t> finish(Signal s, double peak_dbfs) {
    // The offset goes first: taken out after the fades, it would lift the ends off zero again. The
    // signal must not be empty and must be at least as long as the longer fade, as neither loop
    // checks.
    double mean = 0.0;
    for (double v : s) mean += v;
    mean /= static_cast<double>(s.size());
    for (double& v : s) v -= mean;
    const std::size_t fade_in = sample_rate * 2 / 1000;
    const std::size_t fade_out = sample_rate * 6 / 1000;
    for (std::size_t i = 0; i < fade_in; ++i) s[i] *= static_cast<double>(i) / fade_in;
    for (std::size_t i = 0; i < fade_out; ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / fade_out;
    // Measured after the fades, so that the gain fits what is really written out.
    double peak = 0.0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    // A silent signal gets a gain of 0 instead of a division by zero. Levels of 0 dBFS or below
    // keep the samples within 16 bits; -24 gives a peak of about 2067.
    const double gain = peak > 0.0 ? gain_of_decibels(peak_dbfs) * 32767.0 / peak : 0.0;
    std::vector<std::int16_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        out[i] = static_cast<std::int16_t>(std::lround(s[i] * gain));
    }
    return out;
}

}  // namespace

// Builds every effect anew on each call, and finish levels each one on its own, so amplitudes
// inside an effect only set its inner balance.
std::vector<SoundEffect> make_sound_effects() {
    // Mixed by event: the frequent small sounds quiet, the rare big ones louder, so that a turn
    // never sounds like a win. Peaks in dBFS.
    return {
        {"immediate_piece_drop", finish(immediate_piece_drop(), -15.0)},
        {"piece_hits_bottom", finish(piece_hits_bottom(), -18.0)},
        {"line_cleared", finish(line_cleared(), -12.0)},
        {"four_lines_cleared", finish(four_lines_cleared(), -9.0)},
        {"rotate_piece", finish(rotate_piece(), -24.0)},
        {"line_with_specialblock_cleared", finish(line_with_specialblock_cleared(), -10.0)},
        {"you_won", finish(you_won(), -8.0)},
        {"you_lost", finish(you_lost(), -8.0)},
        {"message_arrives", finish(message_arrives(), -15.0)},
        {"game_start", finish(game_start(), -8.0)},
    };
}

// Writes a 44-byte header and then the samples, as 16-bit mono PCM.
std::vector<std::uint8_t> wave_file(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    // Takes exactly four characters, so shorter tags need padding, as the space in "fmt " shows.
    auto text = [&](const char* four) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(four[i]));
    };
    // Shifts put the low byte first whatever the machine's own byte order: 0x1234 in two bytes
    // becomes 34 12.
    auto little = [&](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto data_bytes = static_cast<std::uint32_t>(2 * samples.size());
    out.reserve(44 + data_bytes);
    text("RIFF");
    // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header, plus the samples.
    little(36 + data_bytes, 4);
    text("WAVE");
    text("fmt ");
    little(16, 4);
    little(1, 2);  // PCM
    little(1, 2);  // mono
    little(sample_rate, 4);
    // Bytes per second, then below it bytes per sample frame and bits per sample; all three must
    // change together with the sample format.
    little(sample_rate * 2, 4);
    little(2, 2);
    little(16, 2);
    text("data");
    little(data_bytes, 4);
    for (std::int16_t v : samples) little(static_cast<std::uint16_t>(v), 2);
    return out;
}

}  // namespace kubrano::theme
