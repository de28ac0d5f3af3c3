// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small sound and music files written into a temporary folder for the platform tests.

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kubrano::test {

// A RIFF WAVE file as bytes, with every field that the program checks open to change.
struct WaveSpec {
    std::uint16_t tag = 1;  // PCM
    std::uint16_t channels = 1;
    std::uint32_t rate = 44'100;
    std::uint16_t bits = 16;
    std::uint32_t frames = 441;
    // Otherwise as the fields above give them.
    std::optional<std::uint16_t> block_align;
    std::optional<std::uint32_t> data_size;
    std::optional<std::uint32_t> riff_size;
    std::uint32_t format_size = 16;
    // Written as the extensible format (tag 0xFFFE, 40 bytes) with this subformat in its GUID.
    std::optional<std::uint16_t> subformat;
    bool data_first = false;
    bool with_format = true;
    bool with_data = true;
    // A chunk of this odd length before the format, which the reader must step over.
    std::optional<std::uint32_t> odd_chunk;
    // The samples written, when fewer than the frames say.
    std::optional<std::uint32_t> written_bytes;
    // The sample bytes themselves, in place of the quiet square tone.
    std::optional<std::vector<std::uint8_t>> samples;
};

// The wave that `change` makes of the plain one: wave_bytes([](WaveSpec& w) { w.rate = 1; }).
inline std::vector<std::uint8_t> wave_bytes(const std::function<void(WaveSpec&)>& change = {}) {
    WaveSpec w;
    if (change) change(w);
    std::vector<std::uint8_t> body;
    auto text = [&](const char* four) {
        for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(four[i]));
    };
    auto number = [&](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) body.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const std::uint16_t align =
        w.block_align.value_or(static_cast<std::uint16_t>(w.channels * w.bits / 8));
    const std::uint32_t data_size = w.data_size.value_or(w.frames * align);
    auto format = [&] {
        text("fmt ");
        number(w.subformat ? 40 : w.format_size, 4);
        number(w.subformat ? 0xFFFE : w.tag, 2);
        number(w.channels, 2);
        number(w.rate, 4);
        number(w.rate * align, 4);
        number(align, 2);
        number(w.bits, 2);
        if (w.subformat) {
            number(22, 2);      // the extension's size
            number(w.bits, 2);  // valid bits
            number(0, 4);       // channel mask
            number(*w.subformat, 2);
            body.insert(body.end(), {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA,
                                     0x00, 0x38, 0x9B, 0x71});
        }
        for (std::uint32_t i = w.subformat ? 40 : 16; i < w.format_size; ++i) body.push_back(0);
    };
    auto data = [&] {
        text("data");
        number(data_size, 4);
        if (w.samples) {
            body.insert(body.end(), w.samples->begin(), w.samples->end());
            return;
        }
        const std::uint32_t written = w.written_bytes.value_or(data_size);
        // A quiet square tone.
        for (std::uint32_t i = 0; i < written; ++i) body.push_back(i % 64 < 32 ? 0x08 : 0xF8);
    };
    if (w.odd_chunk) {
        text("LIST");
        number(*w.odd_chunk, 4);
        body.insert(body.end(), *w.odd_chunk + *w.odd_chunk % 2, 'x');
    }
    if (w.data_first && w.with_data) data();
    if (w.with_format) format();
    if (!w.data_first && w.with_data) data();

    std::vector<std::uint8_t> bytes{'R', 'I', 'F', 'F'};
    const std::uint32_t riff_size =
        w.riff_size.value_or(static_cast<std::uint32_t>(4 + body.size()));
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(riff_size >> (8 * i)));
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E'});
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

class SoundFolder {
  public:
    std::string folder() const { return dir_.path().toStdString(); }
    std::string path(const std::string& name) const { return folder() + "/" + name; }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::string file = path(name);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    // A mono 16-bit wave of a square tone lasting `frames` samples at 44.1 kHz.
    // A square tone of +-2048 (16-bit mono at 44.1 kHz, the output's own rate) whose sign changes
    // every 50 frames, so that what the output plays can be told sample for sample.
    std::string write_wave(const std::string& name, std::uint32_t frames) const {
        std::vector<std::uint8_t> samples;
        for (std::uint32_t i = 0; i < frames; ++i) {
            const std::uint16_t sample = (i / 50) % 2 ? 0x0800 : 0xF800;
            samples.push_back(static_cast<std::uint8_t>(sample));
            samples.push_back(static_cast<std::uint8_t>(sample >> 8));
        }
        return write(name, wave_bytes([&](WaveSpec& w) {
                         w.frames = frames;
                         w.samples = std::move(samples);
                     }));
    }

  private:
    QTemporaryDir dir_;
};

}  // namespace kubrano::test
