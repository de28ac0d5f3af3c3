// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/theme.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ini_file.h"
#include "platform/sound_device.h"

namespace kubrano::frontend {

namespace {

QString with_slashes(QString name) {
    return name.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString resolve(const QString& name, const QDir& folder) {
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

    const QString midi = with_slashes(ini.value(u"Music", u"midifile"));
    const bool keep_as_written = midi.isEmpty() || QFileInfo(midi).isAbsolute() ||
                                 midi.contains(QLatin1Char(':')) || folder == QDir(start_dir);
    theme.midi_field = keep_as_written ? midi : folder.filePath(midi);

    theme.tile_sheet_file = resolve(ini.value(u"Graphics", u"bitmaps_file"), folder);

    for (std::string_view name : sound_names) {
        const QString key = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        const QString file = resolve(ini.value(u"Sounds", key), folder);
        if (file.isEmpty() || !QFileInfo::exists(file)) continue;
        theme.sounds.push_back({key, file});
    }
    return theme;
}

QStringList load_theme_sounds(const Theme& theme, platform::SoundDevice& device) {
    QStringList problems;
    for (const ThemeSound& sound : theme.sounds) {
        const platform::Result<> added =
            device.append(sound.name.toStdString(), sound.file.toStdString());
        if (!added) problems << QString::fromStdString(added.message());
    }
    return problems;
}

QString midi_path(const QString& field, const QString& start_dir) {
    const QString file = with_slashes(field);
    if (file.startsWith(QLatin1Char('/')) || file.contains(QLatin1Char(':'))) return field;
    return QDir(start_dir).filePath(file);
}

}  // namespace kubrano::frontend
