// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Themes: a small INI file that names the picture the fields are drawn from, up to ten sound
// effects and the music played during games.

#include <QString>
#include <QStringList>
#include <array>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace kubrano::platform {
class SoundDevice;
}  // namespace kubrano::platform

namespace kubrano::frontend {

// In the order a theme is read.
inline constexpr std::array<std::string_view, 10> sound_names{"immediate_piece_drop",
                                                              "piece_hits_bottom",
                                                              "line_cleared",
                                                              "four_lines_cleared",
                                                              "rotate_piece",
                                                              "line_with_specialblock_cleared",
                                                              "you_won",
                                                              "you_lost",
                                                              "message_arrives",
                                                              "game_start"};

inline constexpr const char* theme_filter = "Themes (*.zth)";
inline constexpr const char* midi_filter = "Midi files (*.mid)";

struct ThemeSound {
    QString name;
    QString file;  // resolved, and present on disk
};

struct Theme {
    QString midi_field;       // what the MIDI field shows: the value, or its full path
    QString tile_sheet_file;  // resolved
    std::vector<ThemeSound> sounds;
    // What the player should learn about the file itself: keys written twice, names no file
    // can have (left out, as if not given).
    QStringList notes;
};

// Reads a theme file, or says why it cannot be read (a folder, a pipe, a file far too large);
// the program then goes on as with an empty theme. A missing file reads as empty: no picture,
// no music, no sounds. Names in the file may use "\"
// as their separator; a relative name means a file beside the theme. The MIDI field keeps a
// relative name as written when the theme lies in `start_dir`, where the field's own rule finds
// it; otherwise it gets the full path. Sounds whose file is missing are left out without a word.
platform::Result<Theme> read_theme_file(const QString& theme_file, const QString& start_dir);

// Appends the theme's sounds to the device's list; the messages of those that cannot be loaded.
QStringList load_theme_sounds(const Theme& theme, platform::SoundDevice& device);

// The file the MIDI field means: its text unchanged when that is absolute or holds ":",
// otherwise a file in `start_dir`.
QString midi_path(const QString& field, const QString& start_dir);

}  // namespace kubrano::frontend
