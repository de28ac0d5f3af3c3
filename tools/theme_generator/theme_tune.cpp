// SPDX-License-Identifier: GPL-3.0-or-later
#include "theme_tune.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace kubrano::theme {
namespace {

// 480 / 2 = 240 ticks, the grid the lead, bass, arpeggio and drums all step on; a bar is 1920
// ticks and the whole tune 61440.
constexpr int eighth = ticks_per_quarter / 2;
constexpr int bar = 4 * ticks_per_quarter;
constexpr int tune_end = tune_bars * bar;
constexpr int micros_per_quarter = 500'000;  // 120 bpm

// Channels (the drums must be General MIDI's channel 10).
constexpr int lead = 0;
constexpr int pad = 1;
constexpr int bass = 2;
constexpr int arpeggio = 3;
constexpr int drums = 9;

// A complete MIDI message at an absolute tick; chunk() turns ticks into deltas. The status byte
// comes first and bytes must not be empty, since the sort reads bytes[0].
struct Event {
    int tick = 0;
    std::vector<std::uint8_t> bytes;
};

// One track's events in any order; written sorted, note-offs before note-ons on the same tick so
// that a repeated note is not cut by its own predecessor.
class Track {
  public:
    void add(int tick, std::vector<std::uint8_t> bytes) {
        events_.push_back({tick, std::move(bytes)});
    }
    // Queues both ends of the note at once, so callers never have to track sounding notes. The
    // length must be positive: on a shared tick the note-off sorts first and would leave the note
    // hanging.
    void note(int channel, int tick, int length, int pitch, int velocity) {
        add(tick, {std::uint8_t(0x90 | channel), std::uint8_t(pitch), std::uint8_t(velocity)});
        add(tick + length, {std::uint8_t(0x80 | channel), std::uint8_t(pitch), 0});
    }
    void control(int channel, int tick, int number, int value) {
        add(tick, {std::uint8_t(0xB0 | channel), std::uint8_t(number), std::uint8_t(value)});
    }
    void program(int channel, int program) {
        add(0, {std::uint8_t(0xC0 | channel), std::uint8_t(program)});
    }
    // The length is written as a single byte, but the format reads it as a variable-length number,
    // so data must stay under 128 bytes.
    void meta(int tick, std::uint8_t type, std::vector<std::uint8_t> data) {
        std::vector<std::uint8_t> bytes{0xFF, type, std::uint8_t(data.size())};
        bytes.insert(bytes.end(), data.begin(), data.end());
        add(tick, std::move(bytes));
    }
    void name(const std::string& text) { meta(0, 0x03, {text.begin(), text.end()}); }

    // Sorts a copy, so the track stays unchanged and events may be added in any order. The body is
    // built before the header because the header has to state its size in bytes, End of Track
    // included.
    std::vector<std::uint8_t> chunk() const {
        std::vector<Event> sorted = events_;
        auto order = [](const Event& e) {
            const std::uint8_t s = e.bytes[0];
            if (s == 0xFF) return 0;           // meta first
            if ((s & 0xF0) == 0x80) return 1;  // then note-offs
            // Programs and controls go ahead of note-ons, so the notes at tick 0 already sound
            // with the right instrument, volume and pan.
            if ((s & 0xF0) != 0x90) return 2;  // then controls and programs
            return 3;
        };
        // Stable, so events of equal tick and rank keep the order in which they were added.
        std::stable_sort(sorted.begin(), sorted.end(), [&](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : order(a) < order(b);
        });
        std::vector<std::uint8_t> body;
        int now = 0;
        for (const Event& e : sorted) {
            // Sorting keeps this difference from going negative; a negative one would wrap to a
            // huge unsigned value and overrun the four groups in append_delta.
            append_delta(body, e.tick - now);
            now = e.tick;
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        }
        // Pads each track to the same end. The pad's last note-off is at 61430, so its delta here
        // is 10. No event may lie beyond tune_end.
        append_delta(body, tune_end - now);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        std::vector<std::uint8_t> out{'M', 'T', 'r', 'k'};
        append_big_endian(out, static_cast<std::uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

    // Writes the lowest width bytes, highest first: 480 in two bytes gives 01 E0. Higher bits are
    // dropped silently.
    static void append_big_endian(std::vector<std::uint8_t>& out, std::uint32_t value, int width) {
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
            out.push_back(std::uint8_t(value >> shift));
    }

  private:
    // Variable-length number: seven bits a byte, highest group first, with the top bit set on all
    // but the last. 61440 splits into 3, 96, 0 and is written 83 E0 00. Four groups hold up to 28
    // bits.
    static void append_delta(std::vector<std::uint8_t>& out, int ticks) {
        std::array<std::uint8_t, 4> groups{};
        int count = 0;
        auto value = static_cast<std::uint32_t>(ticks);
        // The test comes last so that a delta of zero still writes its one byte.
        do {
            groups[count++] = value & 0x7F;
            value >>= 7;
        } while (value != 0);
        while (count-- > 0) out.push_back(std::uint8_t(groups[count] | (count > 0 ? 0x80 : 0)));
    }

    std::vector<Event> events_;
};

// Chords by root and quality; one a bar.
struct Chord {
    int root;  // pitch class as a MIDI note in the bass octave
    bool minor;
};
constexpr Chord Am{45, true}, C{48, false}, Dm{50, true}, E{40, false}, Em{40, true}, F{41, false},
    G{43, false};

// The pad, bass and arpeggio all read this table by bar index, so changing a chord moves the three
// together; the melody is written out separately and must be checked against it by ear.
constexpr std::array<Chord, tune_bars> harmony{
    Am, F, C,  G,  Am, F, Dm, E,   // theme
    Am, F, C,  G,  Am, F, E,  Am,  // theme answered
    F,  G, Em, Am, Dm, G, C,  E,   // bridge
    Am, F, C,  G,  Am, F, Dm, E,   // theme again, ending on the dominant that leads back to bar 1
};

// The melody, a bar at a time: (pitch, length in eighths); pitch 0 rests. Every bar sums to 8.
struct Step {
    int pitch;
    int eighths;
};
using Bar = std::vector<Step>;

enum Pitch {
    B4 = 71,
    C5 = 72,
    D5 = 74,
    E5 = 76,
    F5 = 77,
    G5 = 79,
    Gs5 = 80,
    A5 = 81,
    B5 = 83,
    C6 = 84,
    D6 = 86,
    E6 = 88,
    F6 = 89,
    G6 = 91,
    Rest = 0
};

std::vector<Bar> melody() {
    const std::vector<Bar> opening{
        {{E5, 2}, {A5, 2}, {C6, 2}, {B5, 1}, {A5, 1}},
        {{A5, 3}, {G5, 1}, {F5, 2}, {E5, 2}},
        {{E5, 2}, {G5, 2}, {C6, 3}, {B5, 1}},
        {{D6, 2}, {B5, 2}, {G5, 4}},
        {{E5, 2}, {A5, 2}, {C6, 2}, {E6, 2}},
        {{F6, 2}, {E6, 1}, {D6, 1}, {C6, 2}, {A5, 2}},
    };
    std::vector<Bar> tune;
    // Appends the six shared opening bars and a two-bar close, making one eight-bar section. Three
    // such calls plus the eight bridge bars give 32, and the order of the calls is the order of
    // the tune.
    auto opening_then = [&](std::initializer_list<Bar> close) {
        tune.insert(tune.end(), opening.begin(), opening.end());
        tune.insert(tune.end(), close);
    };
    opening_then({{{D6, 2}, {C6, 1}, {B5, 1}, {A5, 2}, {F5, 2}}, {{Gs5, 3}, {B5, 1}, {E5, 4}}});
    opening_then({{{B5, 2}, {D6, 2}, {C6, 2}, {B5, 2}}, {{A5, 6}, {Rest, 2}}});
    tune.insert(tune.end(), {
                                {{C6, 1}, {A5, 1}, {C6, 2}, {F6, 2}, {E6, 2}},
                                {{D6, 3}, {B5, 1}, {G5, 2}, {B5, 2}},
                                {{E6, 2}, {B5, 2}, {G5, 2}, {E5, 2}},
                                {{A5, 4}, {C6, 2}, {E6, 2}},
                                {{F6, 2}, {E6, 1}, {D6, 1}, {A5, 2}, {D6, 2}},
                                {{B5, 2}, {C6, 1}, {D6, 1}, {G5, 4}},
                                {{E6, 2}, {D6, 1}, {C6, 1}, {G5, 2}, {E5, 2}},
                                {{Gs5, 2}, {B5, 2}, {D6, 2}, {E6, 2}},
                            });
    opening_then({{{F6, 2}, {D6, 2}, {A5, 2}, {F5, 2}}, {{Gs5, 2}, {E5, 2}, {B4, 2}, {Rest, 2}}});
    // A wrong bar would shift every later note off the beat and break the loop.
    if (tune.size() != tune_bars) throw std::logic_error("the melody has the wrong number of bars");
    for (const Bar& b : tune) {
        int eighths = 0;
        for (const Step& s : b) eighths += s.eighths;
        if (eighths != 8) throw std::logic_error("a bar of the melody is not four beats long");
    }
    return tune;
}

// Root, third and fifth in semitones: A minor gives 45, 48, 52 and C major 48, 52, 55.
std::array<int, 3> triad(Chord c) {
    return {c.root, c.root + (c.minor ? 3 : 4), c.root + 7};
}

// The program argument is ignored for the drums, whose channel selects a kit rather than an
// instrument. Controllers 7, 10 and 91 are volume, pan and reverb send; pan 64 is the centre.
void set_up_channel(Track& t, int channel, int program, int volume, int pan, int reverb) {
    if (channel != drums) t.program(channel, program);
    t.control(channel, 0, 7, volume);
    t.control(channel, 0, 10, pan);
    t.control(channel, 0, 91, reverb);
}

Track lead_track() {
    Track t;
    t.name("Lead");
    set_up_channel(t, lead, 80, 70, 64, 40);  // square lead
    int tick = 0;
    for (const Bar& b : melody()) {
        for (const Step& s : b) {
            const int length = s.eighths * eighth;
            // Slightly detached, with the downbeat leaned on.
            if (s.pitch != Rest)
                t.note(lead, tick, length - 30, s.pitch, tick % bar == 0 ? 92 : 80);
            // Advances by the full length, rests included, so the 30 ticks trimmed from a note
            // never shift what follows.
            tick += length;
        }
    }
    return t;
}

Track pad_track() {
    Track t;
    t.name("Pad");
    set_up_channel(t, pad, 89, 54, 40, 70);  // warm pad
    for (int i = 0; i < tune_bars; ++i) {
        for (int pitch : triad(harmony[i])) {
            // Voiced around middle C.
            int p = pitch + 12;
            while (p < 57) p += 12;
            t.note(pad, i * bar, bar - 10, p, 52);
        }
    }
    return t;
}

Track bass_track() {
    Track t;
    t.name("Bass");
    set_up_channel(t, bass, 38, 80, 64, 20);  // synth bass
    // Root, root, octave, fifth, root, octave: a driving figure in eighths.
    const std::array<std::pair<int, int>, 6> figure{
        {{0, 2}, {0, 1}, {12, 1}, {7, 2}, {0, 1}, {12, 1}}};
    for (int i = 0; i < tune_bars; ++i) {
        int tick = i * bar;
        for (auto [offset, eighths] : figure) {
            const int length = eighths * eighth;
            t.note(bass, tick, length - 20, harmony[i].root + offset, offset == 0 ? 96 : 84);
            tick += length;
        }
    }
    return t;
}

Track arpeggio_track() {
    Track t;
    t.name("Arpeggio");
    set_up_channel(t, arpeggio, 11, 50, 88, 60);  // vibraphone
    // Indexes into tones, one per eighth: A minor runs 57, 60, 64, 69, 64, 60, 64, 69.
    const std::array<int, 8> order{0, 1, 2, 3, 2, 1, 2, 3};
    // It joins at the theme's answer, so the tune builds.
    for (int i = 8; i < tune_bars; ++i) {
        const auto [root, third, fifth] = triad(harmony[i]);
        const std::array<int, 4> tones{root + 12, third + 12, fifth + 12, root + 24};
        for (int step = 0; step < 8; ++step) {
            t.note(arpeggio, i * bar + step * eighth, eighth - 20, tones[order[step]], 60);
        }
    }
    return t;
}

Track drum_track() {
    Track t;
    t.name("Drums");
    set_up_channel(t, drums, 0, 76, 64, 30);
    constexpr int kick = 36, snare = 38, closed_hat = 42, open_hat = 46, crash = 49;
    constexpr int high_tom = 50, mid_tom = 47, low_tom = 45;
    for (int i = 0; i < tune_bars; ++i) {
        const int start = i * bar;
        // The last bar of every eight, counted from zero: 7, 15, 23 and 31. The crash marks the
        // bar after, and bar 0.
        const bool fill = i % 8 == 7;
        if (i % 8 == 0) t.note(drums, start, eighth, crash, 84);
        for (int step = 0; step < 8; ++step) {
            const int tick = start + step * eighth;
            if (fill && step >= 4) {
                // A tom run down into the next section, and back into the top of the loop.
                const int toms[] = {high_tom, high_tom, mid_tom, low_tom};
                // Velocity climbs 70, 75, 80, 85 through the run. The continue below then skips
                // kick, snare and hats for the second half of the bar.
                t.note(drums, tick, eighth / 2, toms[step - 4], 70 + 5 * (step - 4));
                continue;
            }
            // From bar 8, where the arpeggio enters, an extra kick follows the one on beat three.
            if (step == 0 || step == 4 || (i >= 8 && step == 5))
                t.note(drums, tick, eighth / 2, kick, 96);
            if (step == 2 || step == 6) t.note(drums, tick, eighth / 2, snare, 86);
            // Opens the hat on the last eighth of odd bars; bar 7 of each eight never gets here,
            // as its fill has taken that step.
            const bool open = step == 7 && i % 2 == 1;
            t.note(drums, tick, eighth / 2, open ? open_hat : closed_hat, step % 2 ? 48 : 62);
        }
    }
    return t;
}

Track conductor_track() {
    Track t;
    t.name("Kubrano");
    // The tempo is a three-byte number, highest byte first: 500000 becomes 07 A1 20.
    t.meta(0, 0x51,
           {std::uint8_t(micros_per_quarter >> 16), std::uint8_t(micros_per_quarter >> 8),
            std::uint8_t(micros_per_quarter)});
    // The second byte is a power of two, so 2 means quarter notes; then 24 MIDI clocks per
    // metronome click and 8 thirty-second notes per quarter.
    t.meta(0, 0x58, {4, 2, 24, 8});  // 4/4
    t.meta(0, 0x59, {0, 1});         // A minor
    return t;
}

}  // namespace

// Builds the six tracks, then writes the header and each track's chunk. The conductor goes first
// because a format 1 file keeps its tempo and time signature in the first track. Throws
// std::logic_error through lead_track() when the melody's bars don't add up.
std::vector<std::uint8_t> theme_tune() {
    const Track tracks[] = {conductor_track(), lead_track(),     pad_track(),
                            bass_track(),      arpeggio_track(), drum_track()};
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
    // The header's length: three two-byte fields follow, for format, track count and ticks per
    // quarter.
    Track::append_big_endian(out, 6, 4);
    Track::append_big_endian(out, 1, 2);  // format 1
    Track::append_big_endian(out, std::size(tracks), 2);
    Track::append_big_endian(out, ticks_per_quarter, 2);
    for (const Track& t : tracks) {
        const auto chunk = t.chunk();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

}  // namespace kubrano::theme
