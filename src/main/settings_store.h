// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the program remembers between runs, kept in "kubrano.ini" in the folder the
// program started in: the theme, the nickname, the winlist, the two switches, the keys, the
// computer's strength, the date the today counters belong to, and the options of the "More
// settings..." dialog. Read once while the session is made, written once when the program closes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/key_fields.h"
#include "main/saved_state.h"
#include "main/winlist.h"
#include "platform/lock_file.h"
#include "platform/result.h"
#include "platform/volume.h"
#include "play/key_bindings.h"
#include "play/key_repeat.h"

namespace kubrano::frontend {

using KeyTexts = PerKeySlot<QString>;

// The player's settings as the settings view edits them and the file keeps them. A new setting
// is a new field here, with the value that plays as the game did before it existed.
struct Settings {
    QString theme;               // the theme field
    QString nickname;            // the nickname box
    bool sound_effects = false;  // "Sound effects activated"
    bool quick_fall = false;     // "Swiftfall (no block delay)"
    KeyTexts key_texts;          // the seven key fields by slot
    // The MIDI field: set by the theme and by the player's choice, written at close but never
    // read back from the file (the theme names the music at every start).
    QString midi_file;
    // The options of the "More settings..." dialog (option_table.h).
    int effects_volume = platform::max_volume;
    int music_volume = platform::max_volume;
    // How strong the computer plays, as the file writes it; each game reads it as it starts.
    QString strength = QStringLiteral("normal");

    // Handling: modern helps, each off until the player turns it on.
    bool ghost = false;
    bool key_repeat = false;  // the game's own repeat in place of the desktop's
    int repeat_delay = play::default_repeat_delay_ms;
    int repeat_rate = play::default_repeat_rate_ms;
    bool flash = false;  // cleared rows flash before they vanish

    // "scale=" under [Misc] as the player wrote it (display_scale.h reads it); nothing when the
    // file has none. Never written: only the player sets it.
    std::optional<QString> scale;
};

struct SettingsHooks {
    // Today's date as short-date text; the today counters belong to one such date.
    std::function<QString()> today;
    // Reads a theme (its sounds, picture and music), or notes it to read later; called once by
    // `restore`, last.
    std::function<void(const QString& theme_file)> read_theme;
    // Shows a message to the player (a modal message box in the main window).
    std::function<void(const QString& message)> show_message;
    // Called by `restore` once the file is read, before any message or theme: what the program
    // needs before its first window (the scale) is known by then. Optional, as the others are,
    // but initialised, so that hooks written without it stay free of warnings.
    std::function<void(const Settings& settings)> file_read = {};
};

struct RestoredSettings {
    bool enable_start = false;     // a nickname is known, so a game can start
    QStringList nickname_choices;  // for the nickname box's drop-down list
    // The [Gamepad] section as the player wrote it: SDL button names and actions. The file keeps
    // it when it is written again, as it keeps every section the program does not show.
    std::vector<std::pair<QString, QString>> gamepad;
};

class SettingsStore {
  public:
    // `folder` is `start_dir` in the file system's own bytes; given apart, since a name that is
    // not valid UTF-8 does not survive the way through QString. Empty: taken from `start_dir`.
    SettingsStore(QString start_dir, SettingsHooks hooks, std::string folder = {});

    const QString& start_dir() const { return start_dir_; }
    // The settings file as messages show it.
    QString path() const;
    // The same in the file system's own bytes, as the system calls take it.
    std::string file_path() const;
    QString backup_path() const;
    QString default_theme() const;
    // The day the today counters belong to; today's date once `restore` has run.
    const QString& start_date() const { return start_date_; }

    // Fills the settings, the winlist and the key bindings from the file, or with the first
    // start's values when there is no file, and reads the theme.
    RestoredSettings restore(Settings& settings, Winlist& winlist, play::KeyBindings& bindings);
    // The settings as they stand count as what the file held: for a theme read after
    // restore(), whose music the file's Midifile was written from.
    void count_as_read(const Settings& settings);

    // Writes the file whole. When the system refuses, the old file is untouched, saving may be
    // tried again, and the message says "Unable to write to <file>" and then why; the caller
    // decides how the player learns it. A file that another copy of the game (or someone else)
    // wrote while this one ran is merged with (saved_state.h): the games recorded by both stay,
    // the values this run changed are its own, the others stay as that file has them. It is
    // first copied whole to `backup_path()`, and the player is told. A file whose winlist can no
    // longer be read whole (emptied, cut short, overwritten with something else) has nothing to
    // merge with: this run's state is written whole, the damaged file is kept beside it as
    // "kubrano.ini.damaged-<date>-<time>", and the player is told of both.
    platform::Result<> save(const Settings& settings, const Winlist& winlist);

  private:
    // How the file stood at a save beside what this run last read or wrote, and, for a damaged
    // one, where it is kept.
    struct FoundFile {
        enum class Change { none, merged, damaged };
        Change change = Change::none;
        QString kept_as;
    };

    void restore_defaults(Settings& settings, Winlist& winlist, play::KeyBindings& bindings);
    void message(const QString& text) const;
    platform::Result<> keep_replaced_file(const QByteArray& bytes) const;
    // Under a name of its own, of which the folder keeps the newest few; the name as messages
    // show it.
    platform::Result<QString> keep_damaged_file(const QByteArray& bytes) const;
    // Reads the file again, merges `mine` into what it holds when someone else wrote it since,
    // or keeps the damaged file aside, and writes it; `found` says which.
    platform::Result<> merge_and_write(const StoredState& mine, FoundFile& found);
    // Marks the folder's file as this copy's for as long as the store lives, and tells the
    // player when another running copy has it already.
    void claim_folder();

    QString start_dir_;
    std::string folder_;
    SettingsHooks hooks_;
    QString start_date_;
    // The file as this run last read or wrote it: its fingerprint tells another's writing, and
    // when the file on disk is gone or damaged, this copy's state is written onto it, so that the
    // sections it does not show stay too.
    platform::IniFile known_file_;
    StoredState base_;  // what this run read or last wrote, to merge from
    std::unique_ptr<platform::LockFile> lock_;
};

// The process's working directory, the program's `start_dir`: in the file system's own bytes, and
// as the player reads it.
std::string working_folder();
QString working_directory();
// Today in the system's short date format.
QString today_short_date();

}  // namespace kubrano::frontend
