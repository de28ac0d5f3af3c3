// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a rendered tune in the music cache: the check gives a tune or a reason, never a
// crash, and it reads the head alone: the file's first bytes and its size decide as the whole
// file does. A tune that passes is one the sound library's streaming reader loads.

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "fuzz_folder.h"
#include "platform/sdl_library.h"
#include "platform/sound_device.h"
#include "platform/tune_source.h"
#include "platform/wave_format.h"

using namespace kubrano;

namespace {

constexpr int rate = 44'100;

void check(bool condition, int line) {
    if (condition) return;
    std::fprintf(stderr, "rendered_tune_fuzzer: the check in line %d failed\n", line);
    std::abort();
}
#define CHECK(condition) check((condition), __LINE__)

std::uint32_t number_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (bytes.size() < at + 4) return 0;
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                      static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // The pass the player expects is the one the loop claims, where the renderer puts it, so
    // that changes to the other fields reach every check behind the loop's length.
    const std::int64_t pass =
        std::int64_t{number_at(bytes, 92)} - std::int64_t{number_at(bytes, 88)} + 1;
    const platform::Result<platform::RenderedTune> whole =
        platform::read_rendered_tune(bytes, size, rate, pass);
    const platform::Result<platform::RenderedTune> head = platform::read_rendered_tune(
        bytes.first(std::min(size, platform::looped_wave_header_bytes)), size, rate, pass);
    CHECK(whole.ok() == head.ok());
    CHECK(whole.message() == head.message());
    if (!whole) {
        CHECK(!whole.message().empty());
        return 0;
    }
    const platform::RenderedTune& tune = whole.value();
    CHECK(tune.format.data_offset == platform::looped_wave_header_bytes);
    CHECK(tune.format.data_offset + tune.format.data_bytes == size);
    CHECK(tune.frames > 0 && tune.frames <= platform::max_rendered_frames(rate));
    CHECK(tune.loop_start >= 0 && tune.loop_start < tune.frames);

    // One device for the whole run, as in the game: opening the output costs more than a load.
    static platform::SoundDevice device;
    const QString file = fuzz::write_fuzz_file(
        QStringLiteral("tune.wav"),
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    platform::Result<platform::RenderedTuneFile> opened =
        platform::open_rendered_tune(file.toStdString(), rate, pass);
    CHECK(opened.ok());
    if (!device.is_open()) return 0;
    const auto& sdl = platform::sdl();
    Mix_Music* music = sdl.Mix_LoadMUSType_RW(
        platform::rendered_tune_source(std::move(opened).value()), MUS_WAV, SDL_TRUE);
    CHECK(music != nullptr);
    sdl.Mix_FreeMusic(music);
    return 0;
}
