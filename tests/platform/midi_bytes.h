// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hand-made standard MIDI files for the tests, built chunk by chunk so that each case shows the
// bytes it is about.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kubrano::test {

using Bytes = std::vector<std::uint8_t>;

inline void append_number(Bytes& out, std::uint32_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A delta time as the file writes it: seven bits a byte, most significant first.
inline Bytes delta(std::uint32_t ticks) {
    Bytes out{static_cast<std::uint8_t>(ticks & 0x7F)};
    while (ticks >>= 7) out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (ticks & 0x7F)));
    return out;
}

inline Bytes midi_header(int format, int tracks, int division) {
    Bytes out{'M', 'T', 'h', 'd'};
    append_number(out, 6, 4);
    append_number(out, format, 2);
    append_number(out, tracks, 2);
    append_number(out, division, 2);
    return out;
}

// A track chunk around events that are given as delta-time and event byte runs.
inline Bytes midi_track(std::initializer_list<Bytes> events) {
    Bytes body;
    for (const Bytes& event : events) body.insert(body.end(), event.begin(), event.end());
    Bytes out{'M', 'T', 'r', 'k'};
    append_number(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes event(std::uint32_t ticks, std::initializer_list<std::uint8_t> bytes) {
    Bytes out = delta(ticks);
    out.insert(out.end(), bytes);
    return out;
}

inline Bytes tempo(std::uint32_t ticks, std::uint32_t micros_per_quarter) {
    return event(ticks, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micros_per_quarter >> 16),
                         static_cast<std::uint8_t>(micros_per_quarter >> 8),
                         static_cast<std::uint8_t>(micros_per_quarter)});
}

inline Bytes end_of_track(std::uint32_t ticks) {
    return event(ticks, {0xFF, 0x2F, 0x00});
}

inline Bytes midi_file(std::initializer_list<Bytes> chunks) {
    Bytes out;
    for (const Bytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

}  // namespace kubrano::test
