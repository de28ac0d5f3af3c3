// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/theme.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "base/short_quote.h"
#include "main/repeated_keys.h"
#include "platform/ini_file.h"
#include "platform/sound_device.h"

namespace kubrano::frontend {

namespace {

// Turns a theme's INI text into file paths. Names pass a length check, get forward slashes and are
// resolved against the theme's folder, while complaints gather in the notes; only a failed load
// ends the reading. The music name follows a rule of its own, which midi_path completes against
// the start folder. Handing the sounds to a device is a separate step on the finished theme.
QString with_slashes(QString name) {
    return name.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// A name no file system holds: one of its parts is longer than a file name can be.
bool names_no_file(const QString& name) {
    constexpr qsizetype longest_part = 255;  // bytes, as Linux file systems allow
    const QStringList parts = with_slashes(name).split(u'/');
    // Each part is measured alone, in encoded bytes: 200 letters "é" make 400 bytes in UTF-8 and
    // are refused, while a long path of short parts passes.
    return std::ranges::any_of(
        parts, [](const QString& part) { return QFile::encodeName(part).size() > longest_part; });
}

// The value of a key that names a file, or nothing, with a note, when it cannot name one: the
// messages of the picture, the sounds and the music quote the names they are given whole.
QString file_name_value(const platform::IniFile& ini, QStringView section, QStringView key,
                        QStringList& notes) {
    const QString value = ini.value(section, key);
    if (!names_no_file(value)) return value;
    notes << QStringLiteral(
                 "The %1 under [%2] in %3 cannot name a file, since a part of it is "
                 "longer than a file name can be: %4. It is left out.")
                 .arg(key, section, ini.path(),
                      QString::fromStdString(base::short_quote(value.toStdString())));
    return {};
}

QString resolve(const QString& name, const QDir& folder) {
    // An empty name must stay empty: joined to the folder it would give the folder's own path,
    // which exists and would pass for a file.
    if (name.isEmpty()) return {};
    const QString file = with_slashes(name);
    return QFileInfo(file).isAbsolute() ? file : folder.filePath(file);
}

}  // namespace

platform::Result<Theme> read_theme_file(const QString& theme_file, const QString& start_dir) {
    Theme theme;
    platform::IniFile ini(theme_file, platform::file_kind::theme);
    if (platform::Result<> loaded = ini.load(); !loaded) return platform::Failure{loaded.message()};
    const QDir folder = QFileInfo(theme_file).absoluteDir();
    const QString repeats = repeated_keys_message(ini, {u"Music", u"Graphics", u"Sounds"});
    if (!repeats.isEmpty()) theme.notes << repeats;

    const QString midi = with_slashes(file_name_value(ini, u"Music", u"midifile", theme.notes));
    // With the start folder /g, a.mid stays a.mid for /g/x.zth but becomes /g/t/a.mid for
    // /g/t/x.zth. The colon has its own test because C:/a.mid is not absolute on Linux.
    const bool keep_as_written = midi.isEmpty() || QFileInfo(midi).isAbsolute() ||
                                 midi.contains(QLatin1Char(':')) || folder == QDir(start_dir);
    theme.midi_field = keep_as_written ? midi : folder.filePath(midi);

    theme.tile_sheet_file =
        resolve(file_name_value(ini, u"Graphics", u"bitmaps_file", theme.notes), folder);

    for (std::string_view name : sound_names) {
        const QString key = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        const QString file = resolve(file_name_value(ini, u"Sounds", key, theme.notes), folder);
        if (file.isEmpty() || !QFileInfo::exists(file)) continue;
        // The list can be shorter than sound_names, so a sound is known by its name, not by its
        // position.
        theme.sounds.push_back({key, file});
    }
    return theme;
}

QStringList load_theme_sounds(const Theme& theme, platform::SoundDevice& device) {
    QStringList problems;
    for (const ThemeSound& sound : theme.sounds) {
        const platform::Result<> added =
            device.append(sound.name.toStdString(), sound.file.toStdString());
        // A sound that fails does not keep the later ones from loading.
        if (!added) problems << QString::fromStdString(added.message());
    }
    return problems;
}

QString midi_path(const QString& field, const QString& start_dir) {
    const QString file = with_slashes(field);
    // The test runs on the slashed copy, but the field goes back as typed, backslashes included.
    if (file.startsWith(QLatin1Char('/')) || file.contains(QLatin1Char(':'))) return field;
    return QDir(start_dir).filePath(file);
}

}  // namespace kubrano::frontend
