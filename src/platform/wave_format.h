// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The header of a RIFF WAVE file, read before the sound library sees the file. The library's own
// loader takes whatever it is given: a rate of 1 Hz overflows its conversion, and a file of
// another kind under a ".wav" name goes to a decoder that may render music for minutes into
// memory. Only what a sound effect needs passes: uncompressed PCM, 1 or 2 channels of 8 or 16
// bits, a sane rate and length, and a data chunk that lies within the file.
//
// A tune the music renderer wrote is held to more: its streaming reader in the sound library
// believes every field of the loop chunk (a loop count beyond the chunk's end, a loop past the
// samples or a channel count of 0 crash it), and the cache folder is the player's to change.
// Only the renderer's exact layout passes, checked from the file's first bytes alone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/checked_file.h"
#include "platform/music_loop.h"
#include "platform/result.h"

namespace kubrano::platform {

inline constexpr int min_wave_rate = 4'000;
inline constexpr int max_wave_rate = 192'000;
// Effects last a few seconds; the limit keeps the sound converted for playing within some tens
// of megabytes whatever the file's rate.
inline constexpr int max_wave_seconds = 60;

struct WaveFormat {
    int channels = 0;
    int sample_rate = 0;
    int bits = 0;
    std::size_t data_offset = 0;  // where the samples begin in the file
    std::size_t data_bytes = 0;
};

// The format, or the reason (a phrase such as "it is sampled at 1 Hz") why the bytes are no
// sound the program plays.
Result<WaveFormat> read_wave_format(std::span<const std::uint8_t> bytes);

struct RenderedTune {
    WaveFormat format;            // 16-bit stereo at the output's rate
    std::int64_t frames = 0;      // of the whole file
    std::int64_t loop_start = 0;  // the loop's first frame; it ends on the file's last
};

// What the renderer writes for a tune one pass of which lasts `pass_frames` at `rate`: 16-bit
// stereo PCM at that rate, one endless forward loop of one pass ending on the last frame, no
// other chunk, and at most max_rendered_frames(rate) frames. `head` holds the file's first bytes
// (looped_wave_header_bytes of them, or the whole of a shorter file), `file_bytes` its size:
// the samples are not read. The reason is a phrase, as read_wave_format gives it.
Result<RenderedTune> read_rendered_tune(std::span<const std::uint8_t> head, std::size_t file_bytes,
                                        int rate, std::int64_t pass_frames);

// A rendered tune open for streaming, with the head that was checked.
struct RenderedTuneFile {
    CheckedFile file;
    Bytes head;
    RenderedTune tune;
};

// The file through the shared file check, then its head through read_rendered_tune. The message
// names the file.
Result<RenderedTuneFile> open_rendered_tune(const std::string& path, int rate,
                                            std::int64_t pass_frames);

}  // namespace kubrano::platform
