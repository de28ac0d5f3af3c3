// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options of the "More settings..." dialog: everything the player can choose beyond the
// settings view. One table says, for each option, its field in `Settings`, where kubrano.ini
// keeps it, the value it has when the file does not say, and how the dialog shows it; the
// settings file and the dialog both work from the table alone.
//
// A new option is a new field in `Settings` (holding the value that plays as the game did
// before the option existed) and one line in its group in the table of option_table.cpp; a new
// group is a title and its lines. Whatever takes effect at once is applied in
// `Session::apply_settings`, which the dialog calls after every change.

#include <QString>
#include <QStringList>
#include <span>
#include <variant>
#include <vector>

#include "main/settings_store.h"

namespace kubrano::platform {
class IniFile;
}

namespace kubrano::frontend {

// A whole number from `low` to `high`: a slider with the number beside it.
struct NumberOption {
    int Settings::*field;
    int low;
    int high;
    int fallback;
    const char* unit = "";  // after the number in the dialog, e.g. " ms"
};

// On or off: a check box. The file says "on" or "off".
struct SwitchOption {
    bool Settings::*field;
    bool fallback;
};

// One of a few words: a drop-down list. The field holds the word as the file writes it.
struct ChoiceOption {
    struct Word {
        const char* word;   // in the file and in the field
        const char* label;  // in the list
    };
    QString Settings::*field;
    std::vector<Word> words;
    const char* fallback;
};

struct Option {
    const char* section;  // where kubrano.ini keeps it, e.g. "Sound"
    const char* key;      // e.g. "music_volume"; also the name of its control in the dialog
    const char* label;    // its text in the dialog
    const char* what;     // what the messages call it, e.g. "music volume"
    std::variant<NumberOption, SwitchOption, ChoiceOption> kind;
    // The key of a switch above it that this option only matters with (a key repeat's delay
    // needs the key repeat): the dialog lets it be changed only while that switch is on. The
    // file keeps its value either way.
    const char* needs = nullptr;
};

struct OptionGroup {
    const char* title;
    std::vector<Option> options;
};

// The dialog's groups, top to bottom.
std::span<const OptionGroup> more_settings_groups();

// Gives every option its value for a settings file that does not name it.
void reset_options(Settings& settings,
                   std::span<const OptionGroup> groups = more_settings_groups());

// Reads every option from the file. An absent or empty key gives the option its fallback; so
// does a value that is no value of the option, and the result then holds a message saying so.
QStringList read_options(const platform::IniFile& file, Settings& settings,
                         std::span<const OptionGroup> groups = more_settings_groups());

void write_options(platform::IniFile& file, const Settings& settings,
                   std::span<const OptionGroup> groups = more_settings_groups());

// The start of every message about a value of the settings file that cannot be used: what the
// value is for, its key as the file writes it, the value (its first characters, when long), the
// section and the file, as in `The key repeat delay (repeat_delay) "5000" under [Misc] in
// /home/anna/kubrano.ini`. The caller says what is wrong with it.
QString bad_setting_message(const QString& what, const QString& key, const QString& section,
                            const QString& text, const QString& path);

}  // namespace kubrano::frontend
