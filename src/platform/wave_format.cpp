// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wave_format.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kubrano::platform {

namespace {

constexpr std::uint16_t pcm_tag = 0x0001;
constexpr std::uint16_t extensible_tag = 0xFFFE;
// The PCM subformat of an extensible format chunk, after its first two bytes (the tag).
constexpr std::array<std::uint8_t, 14> pcm_guid_rest{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::size_t riff_header_bytes = 12;
constexpr std::size_t chunk_header_bytes = 8;
constexpr std::size_t plain_format_bytes = 16;
constexpr std::size_t extensible_format_bytes = 40;

std::uint32_t little_endian(std::span<const std::uint8_t> bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

bool is_tag(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
    return std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

Failure why(std::string text) {
    return Failure{std::move(text)};
}

// Checks the format chunk `body` and fills the format's fields from it.
std::optional<Failure> read_format_chunk(std::span<const std::uint8_t> body, WaveFormat& format) {
    if (body.size() < plain_format_bytes) return why("its format chunk is cut short");
    const std::uint16_t tag = static_cast<std::uint16_t>(little_endian(body, 0, 2));
    const bool pcm = tag == pcm_tag ||
                     (tag == extensible_tag && body.size() >= extensible_format_bytes &&
                      little_endian(body, 24, 2) == pcm_tag &&
                      std::equal(pcm_guid_rest.begin(), pcm_guid_rest.end(), body.begin() + 26));
    if (!pcm)
        return why("its samples are compressed (format " + std::to_string(tag) + "), not PCM");
    format.channels = static_cast<int>(little_endian(body, 2, 2));
    const std::uint32_t rate = little_endian(body, 4, 4);
    const std::uint16_t block_align = static_cast<std::uint16_t>(little_endian(body, 12, 2));
    format.bits = static_cast<int>(little_endian(body, 14, 2));
    if (format.channels < 1 || format.channels > 2)
        return why("it has " + std::to_string(format.channels) +
                   " channels; a sound may have 1 or 2");
    if (rate < min_wave_rate || rate > max_wave_rate)
        return why("it is sampled at " + std::to_string(rate) + " Hz; a sound must be sampled at " +
                   std::to_string(min_wave_rate) + " to " + std::to_string(max_wave_rate) + " Hz");
    format.sample_rate = static_cast<int>(rate);
    if (format.bits != 8 && format.bits != 16)
        return why("it has " + std::to_string(format.bits) +
                   " bits per sample; a sound may have 8 or 16");
    if (block_align != format.channels * format.bits / 8)
        return why("its frame size of " + std::to_string(block_align) +
                   " bytes does not match its channels and bits");
    return std::nullopt;
}

std::optional<Failure> check_length(const WaveFormat& format) {
    const std::size_t frame_bytes = static_cast<std::size_t>(format.channels * format.bits / 8);
    const std::size_t frames = format.data_bytes / frame_bytes;
    if (frames == 0) return why("it holds no sound");
    const std::size_t rate = static_cast<std::size_t>(format.sample_rate);
    if (frames > rate * max_wave_seconds)
        return why("it plays for " + std::to_string((frames + rate - 1) / rate) +
                   " seconds; a sound may play for at most " + std::to_string(max_wave_seconds));
    return std::nullopt;
}

}  // namespace

Result<WaveFormat> read_wave_format(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < riff_header_bytes || !is_tag(bytes, 0, "RIFF") || !is_tag(bytes, 8, "WAVE"))
        return why("it is not a RIFF WAVE file");
    // The chunks end where the RIFF header says, as the sound library reads them; a size of 0,
    // written by some programs that stream, means the end of the file.
    const std::size_t riff_size = little_endian(bytes, 4, 4);
    const std::size_t end =
        riff_size == 0 ? bytes.size() : std::min(bytes.size(), chunk_header_bytes + riff_size);

    WaveFormat format;
    bool have_format = false;
    bool data_before_format = false;
    for (std::size_t at = riff_header_bytes; at + chunk_header_bytes <= end;) {
        const std::size_t size = little_endian(bytes, at + 4, 4);
        const std::size_t body = at + chunk_header_bytes;
        const bool fits = size <= end - body;
        if (is_tag(bytes, at, "fmt ")) {
            if (!fits) return why("its format chunk is cut short");
            if (auto failure = read_format_chunk(bytes.subspan(body, size), format))
                return *failure;
            have_format = true;
        } else if (is_tag(bytes, at, "data") && !have_format) {
            data_before_format = true;
        } else if (is_tag(bytes, at, "data")) {
            if (!fits) return why("its sound data runs past the end of the file");
            format.data_offset = body;
            format.data_bytes = size;
            if (auto failure = check_length(format)) return *failure;
            return format;
        }
        if (!fits) break;
        at = body + size + (size % 2);  // chunks are padded to an even length
    }
    if (!have_format) return why("it has no format chunk");
    return why(data_before_format ? "its sound data comes before its format"
                                  : "it holds no sound data");
}

}  // namespace kubrano::platform
