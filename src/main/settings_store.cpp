// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/settings_store.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

#include "base/short_quote.h"
#include "main/dated_names.h"
#include "main/key_names.h"
#include "main/name_list.h"
#include "main/option_table.h"
#include "main/repeated_keys.h"
#include "platform/ini_file.h"
#include "platform/lock_file.h"

namespace kubrano::frontend {

namespace {

const QString settings_file_name = QStringLiteral("kubrano.ini");
// Damaged files kept aside: "kubrano.ini.damaged-20261216-203015" (dated_names.h), the newest few.
const QString damaged_head = settings_file_name + QStringLiteral(".damaged-");
constexpr std::size_t kept_damaged_files = 3;
const QString on = QStringLiteral("on");
constexpr std::chrono::milliseconds save_turn_wait{3000};

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), std::ssize(text));
}

QString on_off(bool ticked) {
    return ticked ? on : QStringLiteral("off");
}

void bind(play::KeyBindings& bindings, play::KeySlot slot, const QString& name) {
    bindings[slot] = key_code(name.toStdString());
}

// The fields in the order the file numbers them: 1, 2, 3, 4, 5, 7, 8.
std::array<KeyField, 7> fields_in_file_order() {
    std::array<KeyField, 7> fields = key_fields;
    std::ranges::sort(fields, {}, &KeyField::file_key);
    return fields;
}

// The winlist as the file keeps it; the today counters only when they are today's.
Winlist read_winlist(const platform::IniFile& file, const std::string& nickname, bool todays,
                     const std::function<void(std::string_view)>& report) {
    Winlist winlist;
    const std::string names = file.value(u"Main", u"Winlist").toStdString();
    if (!names.empty()) {
        split_names(names, winlist);
        winlist.player_entry = nickname.empty() ? 1 : find_entry(winlist, nickname);
        winlist.computer_entry = find_entry(winlist, computer_name);
    } else {
        winlist.player_entry = 1;
        winlist.at(1).name = nickname;
        winlist.computer_entry = 2;
        winlist.at(2).name = computer_name;
    }
    split_numbers(file.value(u"Main", u"Points").toStdString(), winlist, &scores_rec::points,
                  report);
    split_numbers(file.value(u"Main", u"Totalg").toStdString(), winlist, &scores_rec::totalg,
                  report);
    const QString todayg = todays ? file.value(u"Main", u"Todayg") : QString();
    split_numbers(todayg.toStdString(), winlist, &scores_rec::todayg, report);
    return winlist;
}

void write_winlist(platform::IniFile& file, const Winlist& winlist, bool todays) {
    file.set_value(u"Main", u"Winlist", q(join_names(winlist)));
    file.set_value(u"Main", u"Points", q(join_numbers(winlist, &scores_rec::points)));
    file.set_value(u"Main", u"Totalg", q(join_numbers(winlist, &scores_rec::totalg)));
    // Counters of a day that has passed are not carried into the next one.
    file.set_value(u"Main", u"Todayg",
                   todays ? q(join_numbers(winlist, &scores_rec::todayg)) : QString());
}

// Every value a save writes but the winlist and the date.
std::vector<platform::IniFile::Entry> stored_values(const Settings& settings) {
    platform::IniFile scratch{QString()};
    scratch.set_value(u"Main", u"theme", settings.theme);
    scratch.set_value(u"Main", u"Nickname", settings.nickname);
    scratch.set_value(u"Sound", u"Midifile", settings.midi_file);
    scratch.set_value(u"Sound", u"onoff", on_off(settings.sound_effects));
    for (const KeyField& field : fields_in_file_order())
        scratch.set_value(u"Keys", q(field.file_key), settings.key_texts[field.slot]);
    scratch.set_value(u"Misc", u"qfall", on_off(settings.quick_fall));
    write_options(scratch, settings);
    return scratch.entries();
}

// The file as another copy left it, as far as this copy would write it.
StoredState disk_state(const platform::IniFile& file, const StoredState& mine,
                       const QString& today) {
    StoredState disk;
    const QString nickname = file.value(u"Main", u"Nickname");
    disk.winlist = read_winlist(file, nickname.toStdString(), file.value(u"Main", u"Date") == today,
                                [](std::string_view) {});
    for (const platform::IniFile::Entry& entry : mine.values) {
        if (file.contains(entry.section, entry.key))
            disk.values.push_back({entry.section, entry.key, file.value(entry.section, entry.key)});
    }
    return disk;
}

// Whether a save of another copy of the program could have left the file so: the date and the
// four winlist values all there, and the winlist whole in them (name_list.h). Anything less is a
// file that was damaged (emptied, cut short, overwritten) and holds no winlist to merge with.
bool holds_whole_winlist(const platform::IniFile& file) {
    for (const char16_t* key : {u"Date", u"Winlist", u"Points", u"Totalg", u"Todayg"}) {
        if (!file.contains(u"Main", key)) return false;
    }
    const auto text = [&file](const char16_t* key) {
        return file.value(u"Main", key).toStdString();
    };
    return whole_winlist(text(u"Winlist"), text(u"Points"), text(u"Totalg"), text(u"Todayg"));
}

}  // namespace

SettingsStore::SettingsStore(QString start_dir, SettingsHooks hooks, std::string folder)
    : start_dir_(std::move(start_dir)),
      folder_(folder.empty() ? QFile::encodeName(start_dir_).toStdString() : std::move(folder)),
      hooks_(std::move(hooks)),
      known_file_(std::filesystem::path(folder_) / settings_file_name.toStdString()) {}

std::string SettingsStore::file_path() const {
    return (std::filesystem::path(folder_) / settings_file_name.toStdString()).native();
}

QString SettingsStore::path() const {
    return platform::shown_path(file_path());
}

QString SettingsStore::backup_path() const {
    return path() + QStringLiteral(".bak");
}

QString SettingsStore::default_theme() const {
    return QDir(start_dir_).filePath(QStringLiteral("default.zth"));
}

void SettingsStore::message(const QString& text) const {
    if (hooks_.show_message) hooks_.show_message(text);
}

void SettingsStore::restore_defaults(Settings& settings, Winlist& winlist,
                                     play::KeyBindings& bindings) {
    start_date_ = hooks_.today();
    // Slot 7 keeps its 0 here: it takes the move-right key only from a file.
    for (const KeyField& field : key_fields) {
        settings.key_texts[field.slot] = q(field.default_name);
        bind(bindings, field.slot, settings.key_texts[field.slot]);
    }
    settings.sound_effects = true;
    settings.quick_fall = false;
    reset_options(settings);
    winlist.player_entry = 1;
    winlist.at(1).name = settings.nickname.toStdString();
    winlist.computer_entry = 2;
    winlist.at(2).name = computer_name;
    for (scores_rec& entry : winlist.entries) entry.points = entry.totalg = entry.todayg = 0;
    settings.theme = default_theme();
    if (hooks_.read_theme) hooks_.read_theme(settings.theme);
}

RestoredSettings SettingsStore::restore(Settings& settings, Winlist& winlist,
                                        play::KeyBindings& bindings) {
    platform::IniFile file{std::filesystem::path(file_path())};
    RestoredSettings restored;
    // A folder in the file's place is worth a word; a missing file is just a first start.
    const platform::Result<> loaded = file.load();
    known_file_ = file;
    settings.scale.reset();
    if (loaded && file.contains(u"Misc", u"scale")) settings.scale = file.value(u"Misc", u"scale");
    if (hooks_.file_read) hooks_.file_read(settings);
    claim_folder();
    if (!loaded) message(QString::fromStdString(loaded.message()));
    const QString repeats =
        repeated_keys_message(file, {u"Main", u"Sound", u"Keys", u"Misc", u"Gamepad"});
    if (!repeats.isEmpty()) message(repeats);
    if (!loaded || !file.exists()) {
        restore_defaults(settings, winlist, bindings);
    } else {
        start_date_ = file.value(u"Main", u"Date");
        settings.theme = file.value(u"Main", u"theme");
        for (const KeyField& field : fields_in_file_order()) {
            QString& text = settings.key_texts[field.slot];
            text = file.value(u"Keys", q(field.file_key));
            bind(bindings, field.slot, text);
            if (field.slot == play::KeySlot::move_right)
                bind(bindings, play::KeySlot::no_action, text);
        }
        settings.sound_effects = file.value(u"Sound", u"onoff") == on;
        // Tidied as if typed: a hand-written ";" would split the winlist at the next start, and
        // a name longer than the box holds would leave its entry behind.
        settings.nickname = q(tidy_nickname(file.value(u"Main", u"Nickname").toStdString()));

        // A damaged number costs only itself: reading on keeps every later value from being
        // overwritten with a default at the next save.
        // The classic message, with only the start of an item of many characters.
        const auto report = [this](std::string_view item) {
            message(q(base::short_quote(item, base::quote_chars, '\'')) +
                    QStringLiteral(" is not a valid integer value"));
        };
        const QString today = hooks_.today();
        winlist = read_winlist(file, settings.nickname.toStdString(), start_date_ == today, report);
        start_date_ = today;

        settings.quick_fall = file.value(u"Misc", u"qfall") == on;
        if (const QStringList problems = read_options(file, settings); !problems.isEmpty())
            message(problems.join(QLatin1Char('\n')));
        restored.gamepad = file.pairs(u"Gamepad");
        const QString theme = file.value(u"Main", u"theme");
        if (!theme.isEmpty() && hooks_.read_theme) hooks_.read_theme(theme);
    }

    base_ = StoredState{winlist, stored_values(settings)};
    restored.enable_start = !settings.nickname.isEmpty();
    for (const std::string& name : nickname_choices(winlist)) restored.nickname_choices << q(name);
    return restored;
}

void SettingsStore::count_as_read(const Settings& settings) {
    base_.values = stored_values(settings);
}

platform::Result<> SettingsStore::save(const Settings& settings, const Winlist& winlist) {
    FoundFile found;
    const platform::Result<> saved = [&] {
        // Two copies that close together take turns, so that each merges into what the other
        // wrote. A turn takes milliseconds; a copy that hangs in its turn keeps no one waiting
        // long, and its lock goes with it when it dies.
        platform::LockFile turn(file_path() + ".saving");
        turn.lock(save_turn_wait);
        return merge_and_write(StoredState{winlist, stored_values(settings)}, found);
    }();
    if (saved && found.change == FoundFile::Change::merged) {
        message(QStringLiteral("%1 was changed by another copy of Kubrano or another program "
                               "while this one ran. It now holds the games recorded by both and "
                               "the settings changed here; the file as it was is kept as %2.")
                    .arg(path(), backup_path()));
    } else if (saved && found.change == FoundFile::Change::damaged) {
        message(QStringLiteral("%1 was damaged while this copy of Kubrano ran: its winlist could "
                               "no longer be read whole. It now holds the winlist and the "
                               "settings of this copy; the damaged file is kept as %2.")
                    .arg(path(), found.kept_as));
    }
    return saved;
}

platform::Result<> SettingsStore::merge_and_write(const StoredState& mine, FoundFile& found) {
    platform::IniFile file{std::filesystem::path(file_path())};
    // A file that cannot be read cannot be rewritten without losing what it holds; one that
    // became a pipe or a device while the program ran is refused at once, not read forever.
    if (const platform::Result<> loaded = file.load(); !loaded)
        return platform::unwritable(path(), loaded.message());
    const QString today = hooks_.today();
    StoredState merged = mine;
    const bool replaced = file.fingerprint() != known_file_.fingerprint();
    if (!file.exists()) {
        // Gone: written again as this copy knows it, the sections it does not show included.
        file = known_file_;
    } else if (replaced && holds_whole_winlist(file)) {
        // Another copy of the game, or another program, wrote the file meanwhile: what it wrote
        // stays beside what this run changed, and the file as it was is kept aside too.
        if (platform::Result<> kept = keep_replaced_file(file.contents()); !kept) return kept;
        merged = merge_saves(base_, disk_state(file, mine, today), mine);
        found.change = FoundFile::Change::merged;
    } else if (replaced) {
        // Damaged: its winlist is no empty one to add this run's games to. This copy's state
        // stays whole, written onto the file as this copy knows it, and the damaged file is kept
        // under a name of its own, which the next merge's backup does not overwrite.
        platform::Result<QString> kept = keep_damaged_file(file.contents());
        if (!kept) return platform::Failure{kept.message()};
        found = FoundFile{FoundFile::Change::damaged, kept.value()};
        file = known_file_;
    }
    file.set_value(u"Main", u"Date", today);
    for (const platform::IniFile::Entry& entry : merged.values)
        file.set_value(entry.section, entry.key, entry.value);
    write_winlist(file, merged.winlist, start_date_ == today);
    if (platform::Result<> saved = file.save(); !saved) return saved;
    known_file_ = std::move(file);
    // The next save merges only what changes from now on.
    base_ = mine;
    return {};
}

void SettingsStore::claim_folder() {
    lock_ = std::make_unique<platform::LockFile>(file_path() + ".lock");
    // A folder without the rights for a lock is told about by the save, if ever.
    if (lock_->lock() != platform::LockFile::Outcome::held_elsewhere) return;
    message(QStringLiteral("Another copy of Kubrano (process %1) is using %2. Whichever closes "
                           "last, the games recorded by both are kept in it.")
                .arg(lock_->holder())
                .arg(path()));
}

platform::Result<> SettingsStore::keep_replaced_file(const QByteArray& bytes) const {
    return platform::replace_file(file_path() + ".bak", bytes);
}

platform::Result<QString> SettingsStore::keep_damaged_file(const QByteArray& bytes) const {
    const QDateTime now = QDateTime::currentDateTime();
    const QString name =
        unused_dated_name(folder_, damaged_head, date_stamp(now.date(), now.time()), {});
    const std::filesystem::path kept = std::filesystem::path(folder_) / name.toStdString();
    if (platform::Result<> written = platform::replace_file(kept.native(), bytes); !written)
        return platform::Failure{written.message()};
    // Only the newest few: a file damaged again and again must not fill the folder.
    const std::vector<DatedName> oldest_first =
        dated_files(folder_, damaged_head, [](QStringView tail) { return tail.isEmpty(); });
    for (std::size_t i = 0; i + kept_damaged_files < oldest_first.size(); ++i) {
        std::error_code error;
        std::filesystem::remove(std::filesystem::path(folder_) / oldest_first[i].name.toStdString(),
                                error);
    }
    return platform::shown_path(kept.native());
}

std::string working_folder() {
    std::error_code error;
    return std::filesystem::current_path(error).native();
}

QString working_directory() {
    return platform::shown_path(working_folder());
}

QString today_short_date() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}

}  // namespace kubrano::frontend
