// SPDX-License-Identifier: GPL-3.0-or-later
// A theme and the files it names, all from one input: the theme text, then after each
// "\n#####\n" the bytes of "p.bmp", "w.wav" and "m.mid" beside it. Reading the theme and
// loading what it names ends in pictures, sounds and a measured tune, or in a message; never a
// crash, and never a message line of unbounded length.

#include <QCoreApplication>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_folder.h"
#include "main/theme.h"
#include "platform/midi_length.h"
#include "platform/sound_device.h"
#include "platform/surface.h"

using namespace kubrano;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray separator("\n#####\n");
    QList<QByteArray> files;
    qsizetype from = 0;
    for (qsizetype at = 0; files.size() < 3 && (at = bytes.indexOf(separator, from)) >= 0;
         from = at + separator.size()) {
        files.append(bytes.mid(from, at - from));
    }
    files.append(bytes.mid(from));
    files.resize(4);
    const QString theme_file = fuzz::write_fuzz_file(QStringLiteral("t.zth"), files[0]);
    fuzz::write_fuzz_file(QStringLiteral("p.bmp"), files[1]);
    fuzz::write_fuzz_file(QStringLiteral("w.wav"), files[2]);
    fuzz::write_fuzz_file(QStringLiteral("m.mid"), files[3]);

    const QString start_dir = fuzz::fuzz_folder().path();
    const platform::Result<frontend::Theme> read = frontend::read_theme_file(theme_file, start_dir);
    if (!read) {
        if (read.message().empty()) std::abort();
        return 0;
    }
    const frontend::Theme& theme = read.value();
    // What the theme file itself earns a word for is told in lines of bounded length, whatever
    // the file holds: keys and names are quoted by their starts.
    for (const QString& note : theme.notes) {
        for (const QStringView line : QStringView(note).split(u'\n'))
            if (line.size() > 400) std::abort();
    }

    platform::Surface picture;
    if (const platform::Result<> loaded = picture.load(theme.tile_sheet_file.toStdString());
        !loaded && loaded.message().empty())
        std::abort();

    // One device for the whole run, as in the game: opening the output costs more than a load.
    static platform::SoundDevice device;
    for (const frontend::ThemeSound& sound : theme.sounds) {
        const std::string name = sound.name.toStdString();
        if (const platform::Result<> added = device.append(name, sound.file.toStdString())) {
            if (!device.contains(name)) std::abort();
            device.play(name);
        } else if (added.message().empty()) {
            std::abort();
        }
    }

    // The tune is read and measured as the music player does it, but not synthesised: the
    // synthesiser is not ours to fuzz, and one tune takes it seconds.
    if (!theme.midi_field.isEmpty()) {
        const platform::Result<platform::MidiTune> tune = platform::read_midi_file(
            frontend::midi_path(theme.midi_field, start_dir).toStdString());
        if (!tune && tune.message().empty()) std::abort();
        if (tune && !(tune->milliseconds >= 1.0)) std::abort();
    }
    return 0;
}
