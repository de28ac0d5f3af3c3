// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small sound and music files written into a temporary folder for the platform tests.

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kubrano::test {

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

    // A mono 16-bit wave of a quiet square tone lasting `frames` samples at 44.1 kHz.
    std::string write_wave(const std::string& name, std::uint32_t frames) const {
        std::vector<std::uint8_t> bytes;
        auto text = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
        auto number = [&](std::uint32_t value, int width) {
            for (int i = 0; i < width; ++i)
                bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        };
        text("RIFF");
        number(36 + 2 * frames, 4);
        text("WAVE");
        text("fmt ");
        number(16, 4);
        number(1, 2);  // PCM
        number(1, 2);  // mono
        number(44'100, 4);
        number(88'200, 4);
        number(2, 2);
        number(16, 2);
        text("data");
        number(2 * frames, 4);
        for (std::uint32_t i = 0; i < frames; ++i) number((i / 50) % 2 ? 0x0800 : 0xF800, 2);
        return write(name, bytes);
    }

  private:
    QTemporaryDir dir_;
};

}  // namespace kubrano::test
