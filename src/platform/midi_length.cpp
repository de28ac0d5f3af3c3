// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi_length.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace kubrano::platform {
namespace {

// Works out how long a standard MIDI file plays. The header names a number of tracks; each track's
// delta times are summed to a tick count, and its tempo changes go into one list shared by all
// tracks. The latest end tick is then turned into milliseconds, stretch by stretch, over that list
// sorted by tick. Malformed input throws a ParseError from any depth, and midi_length turns it
// into a Failure whose phrase read_midi_file sets into its message for the player.
constexpr std::uint32_t default_tempo = 500'000;  // microseconds per quarter note, 120 bpm

// The tempo holds from this tick on; ticks count from the start of the track.
struct TempoChange {
    std::uint64_t tick = 0;
    std::uint32_t micros_per_quarter = default_tempo;
};

class ParseError {
  public:
    explicit ParseError(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Reads big-endian numbers and variable-length quantities, refusing to run past its end.
class Reader {
  public:
    // Keeps a view, not a copy: the bytes must outlive the reader and every part taken from it.
    Reader(std::span<const std::uint8_t> bytes, std::string what) : bytes_(bytes), what_(what) {}

    bool at_end() const { return pos_ >= bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - pos_; }

    std::uint8_t peek() const {
        need(1);
        return bytes_[pos_];
    }
    std::uint8_t byte() {
        need(1);
        return bytes_[pos_++];
    }
    // At most four bytes wide, or the first ones are shifted out. The bytes 00 00 01 E0 give 480.
    std::uint32_t number(int width) {
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i) value = (value << 8) | byte();
        return value;
    }
    // At most four bytes, as the file format allows.
    std::uint32_t quantity() {
        // Seven bits a byte, high part first; a set top bit means another byte follows. 81 48
        // gives (1 << 7) | 0x48 = 200.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = byte();
            value = (value << 7) | (b & 0x7Fu);
            if ((b & 0x80u) == 0) return value;
        }
        throw ParseError(what_ + " holds a length or time longer than four bytes");
    }
    std::span<const std::uint8_t> take(std::size_t count) {
        need(count);
        auto part = bytes_.subspan(pos_, count);
        pos_ += count;
        return part;
    }

  private:
    void need(std::size_t count) const {
        // pos_ moves only after this check, so remaining() cannot wrap, and a huge count is
        // compared without being added to anything.
        if (remaining() < count) throw ParseError(what_ + " is cut short");
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::string what_;
};

// Takes channel statuses only, 0x80 to 0xEF. 0xC5 gives one data byte, 0x93 gives two.
int data_bytes_of(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0u;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

// Walks one track; returns the tick of its last event and adds its tempo changes.
std::uint64_t read_track(std::span<const std::uint8_t> data, int number,
                         std::vector<TempoChange>& tempo) {
    const std::string what = "track " + std::to_string(number);
    Reader in(data, what);
    std::uint64_t tick = 0;
    std::optional<std::uint8_t> running;
    while (!in.at_end()) {
        tick += in.quantity();
        // Only looked at: under running status this is already the first data byte, and the loop
        // below must still read it. In 90 3C 40 00 3E 40, the 3E after the delta time 00 reuses
        // 90.
        std::uint8_t status = in.peek();
        if (status < 0x80) {
            // Running status: the data bytes reuse the last channel message's status.
            if (!running) throw ParseError(what + " has a data byte where an event should begin");
            status = *running;
        } else {
            in.byte();
        }
        if (status == 0xFF) {
            const std::uint8_t type = in.byte();
            // Taken whole whatever the type, so meta events that do not matter here are stepped
            // over.
            const auto body = in.take(in.quantity());
            if (type == 0x51) {
                if (body.size() != 3) throw ParseError(what + " has a malformed tempo change");
                // 07 A1 20 gives 458752 + 41216 + 32 = 500000, the default tempo.
                const std::uint32_t micros =
                    (std::uint32_t{body[0]} << 16) | (std::uint32_t{body[1]} << 8) | body[2];
                if (micros == 0) throw ParseError(what + " sets a tempo of zero");
                tempo.push_back({tick, micros});
            } else if (type == 0x2F) {
                return tick;  // End of Track: anything after it is never played
            }
        } else if (status == 0xF0 || status == 0xF7) {
            in.take(in.quantity());
            running.reset();
        } else if (status >= 0xF0) {
            throw ParseError(what + " holds a system message that files may not contain");
        } else {
            // Only channel statuses get this far, so running never holds 0xF0 or above.
            running = status;
            for (int i = 0; i < data_bytes_of(status); ++i) {
                if (in.byte() >= 0x80) throw ParseError(what + " has a note event cut short");
            }
        }
    }
    return tick;
}

double milliseconds_at(std::uint64_t end_tick, std::vector<TempoChange> tempo,
                       std::uint16_t division) {
    // The top bit selects time code, with the frame rate stored as a negative high byte. 0xE728 is
    // -25 and 40: 25 frames of 40 ticks, so 1000 ticks last one second.
    if (division & 0x8000u) {
        // Time code: frames per second and ticks per frame; the tempo plays no part.
        const int fps = -static_cast<std::int8_t>(division >> 8);
        const int ticks_per_frame = division & 0xFF;
        if (fps <= 0 || ticks_per_frame == 0) throw ParseError("the time division is malformed");
        const double frames_per_second = fps == 29 ? 29.97 : fps;
        return 1000.0 * static_cast<double>(end_tick) / (frames_per_second * ticks_per_frame);
    }
    if (division == 0) throw ParseError("the time division is zero");
    // A stable sort keeps the file's order among changes on the same tick, so the last one wins.
    std::stable_sort(tempo.begin(), tempo.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // With division 480, a change to 250000 at tick 960 and the end at 1920, the first stretch
    // adds 1000000 and the last 500000: 1500 ms.
    double micros = 0.0;
    std::uint64_t tick = 0;
    std::uint32_t current = default_tempo;
    for (const TempoChange& change : tempo) {
        // A change at the end covers no time, and stopping here keeps end_tick - tick from
        // wrapping.
        if (change.tick >= end_tick) break;
        micros += static_cast<double>(change.tick - tick) * current / division;
        tick = change.tick;
        current = change.micros_per_quarter;
    }
    micros += static_cast<double>(end_tick - tick) * current / division;
    return micros / 1000.0;
}

double parse(std::span<const std::uint8_t> bytes) {
    Reader file(bytes, "the file");
    if (bytes.size() < 4 || !std::equal(bytes.begin(), bytes.begin() + 4, "MThd")) {
        throw ParseError("it does not begin with a MIDI header");
    }
    file.take(4);
    const std::uint32_t header_length = file.number(4);
    if (header_length < 6) throw ParseError("its header is too short");
    // The whole stated length is taken, so a header longer than six bytes still leaves the file at
    // the next chunk.
    Reader header(file.take(header_length), "the header");
    const std::uint16_t format = static_cast<std::uint16_t>(header.number(2));
    const std::uint16_t track_count = static_cast<std::uint16_t>(header.number(2));
    const std::uint16_t division = static_cast<std::uint16_t>(header.number(2));
    if (format > 2) throw ParseError("its format " + std::to_string(format) + " is unknown");
    if (track_count == 0) throw ParseError("it holds no track");

    std::vector<TempoChange> tempo;
    std::uint64_t end_tick = 0;
    int tracks_read = 0;
    // Other chunks do not count as tracks, but each pass consumes at least eight bytes, so the
    // loop ends.
    while (tracks_read < track_count) {
        if (file.remaining() < 8) {
            throw ParseError("it names " + std::to_string(track_count) + " tracks but holds " +
                             std::to_string(tracks_read));
        }
        const auto id = file.take(4);
        const std::uint32_t length = file.number(4);
        // Checked before take() so that the message can name the track.
        if (file.remaining() < length) {
            throw ParseError("track " + std::to_string(tracks_read + 1) + " is cut short");
        }
        const auto body = file.take(length);
        if (!std::equal(id.begin(), id.end(), "MTrk")) continue;  // chunks of other kinds
        ++tracks_read;
        // The tracks run side by side, so the latest end counts, not the sum: ends at 1920 and
        // 3840 give 3840.
        end_tick = std::max(end_tick, read_track(body, tracks_read, tempo));
    }
    return milliseconds_at(end_tick, std::move(tempo), division);
}

}  // namespace

Result<double> midi_length(std::span<const std::uint8_t> bytes) {
    try {
        return parse(bytes);
    } catch (const ParseError& error) {
        return Failure{error.text()};
    }
}

Result<MidiTune> read_midi_file(const std::string& file) {
    Result<Bytes> bytes = read_checked_file(file, file_kind::midi);
    if (!bytes) return Failure{bytes.message()};
    const auto refuse = [&](const std::string& why) {
        return Failure{"Cannot play the MIDI file \"" + file + "\": " + why};
    };
    const Result<double> length = midi_length(bytes.value());
    if (!length) return refuse("it is not a standard MIDI file (" + length.message() + ").");
    // A file whose tracks all end at tick 0 measures 0.0 and stops here.
    if (length.value() < 1.0) return refuse("it holds no music.");
    return MidiTune{std::move(bytes).value(), length.value()};
}

}  // namespace kubrano::platform
