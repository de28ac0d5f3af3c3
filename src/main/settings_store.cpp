// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/settings_store.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <utility>

#include "main/key_names.h"
#include "main/name_list.h"
#include "main/option_table.h"
#include "platform/ini_file.h"

namespace kubrano::frontend {

namespace {

const QString settings_file_name = QStringLiteral("kubrano.ini");
const QString on = QStringLiteral("on");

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

}  // namespace

SettingsStore::SettingsStore(QString start_dir, SettingsHooks hooks)
    : start_dir_(std::move(start_dir)), hooks_(std::move(hooks)) {}

QString SettingsStore::path() const {
    return QDir(start_dir_).filePath(settings_file_name);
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
    platform::IniFile file(path());
    RestoredSettings restored;
    // A folder in the file's place is worth a word; a missing file is just a first start.
    const platform::Result<> loaded = file.load();
    known_fingerprint_ = file.fingerprint();
    settings.scale.reset();
    if (loaded && file.contains(u"Misc", u"scale")) settings.scale = file.value(u"Misc", u"scale");
    if (hooks_.file_read) hooks_.file_read(settings);
    claim_folder();
    if (!loaded) message(QString::fromStdString(loaded.message()));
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

        const std::string names = file.value(u"Main", u"Winlist").toStdString();
        const std::string nickname = settings.nickname.toStdString();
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

        // A damaged number costs only itself: reading on keeps every later value from being
        // overwritten with a default at the next save.
        const auto report = [this](std::string_view item) {
            message(QStringLiteral("'%1' is not a valid integer value").arg(q(item)));
        };
        split_numbers(file.value(u"Main", u"Points").toStdString(), winlist, &scores_rec::points,
                      report);
        split_numbers(file.value(u"Main", u"Totalg").toStdString(), winlist, &scores_rec::totalg,
                      report);
        const QString today = hooks_.today();
        const QString todayg = start_date_ == today ? file.value(u"Main", u"Todayg") : QString();
        split_numbers(todayg.toStdString(), winlist, &scores_rec::todayg, report);
        start_date_ = today;

        settings.quick_fall = file.value(u"Misc", u"qfall") == on;
        if (const QStringList problems = read_options(file, settings); !problems.isEmpty())
            message(problems.join(QLatin1Char('\n')));
        restored.gamepad = file.pairs(u"Gamepad");
        const QString theme = file.value(u"Main", u"theme");
        if (!theme.isEmpty() && hooks_.read_theme) hooks_.read_theme(theme);
    }

    restored.enable_start = !settings.nickname.isEmpty();
    for (const std::string& name : nickname_choices(winlist)) restored.nickname_choices << q(name);
    return restored;
}

platform::Result<> SettingsStore::save(const Settings& settings, const Winlist& winlist) {
    platform::IniFile file(path());
    // A file that cannot be read cannot be rewritten without losing what it holds; one that
    // became a pipe or a device while the program ran is refused at once, not read forever.
    if (const platform::Result<> loaded = file.load(); !loaded)
        return platform::unwritable(path(), loaded.message());
    // Another program, or another run of this one, wrote the file meanwhile. This run's values
    // are what the player saw and played, so they are saved; what the file held is kept aside.
    const bool replaced = file.exists() && file.fingerprint() != known_fingerprint_;
    if (replaced) {
        if (platform::Result<> kept = keep_replaced_file(); !kept) return kept;
    }
    const QString today = hooks_.today();
    file.set_value(u"Main", u"Date", today);
    file.set_value(u"Main", u"theme", settings.theme);
    file.set_value(u"Main", u"Nickname", settings.nickname);
    file.set_value(u"Main", u"Winlist", q(join_names(winlist)));
    file.set_value(u"Main", u"Points", q(join_numbers(winlist, &scores_rec::points)));
    file.set_value(u"Main", u"Totalg", q(join_numbers(winlist, &scores_rec::totalg)));
    // Counters of a day that has passed are not carried into the next one.
    file.set_value(
        u"Main", u"Todayg",
        start_date_ == today ? q(join_numbers(winlist, &scores_rec::todayg)) : QString());
    file.set_value(u"Sound", u"Midifile", settings.midi_file);
    file.set_value(u"Sound", u"onoff", on_off(settings.sound_effects));
    for (const KeyField& field : fields_in_file_order())
        file.set_value(u"Keys", q(field.file_key), settings.key_texts[field.slot]);
    file.set_value(u"Misc", u"qfall", on_off(settings.quick_fall));
    write_options(file, settings);
    if (platform::Result<> saved = file.save(); !saved) return saved;
    known_fingerprint_ = file.fingerprint();
    if (replaced) {
        message(QStringLiteral("%1 was changed by another program while Kubrano ran. The settings "
                               "and the winlist of this run were saved in it; the changed file "
                               "is kept as %2.")
                    .arg(path(), backup_path()));
    }
    return {};
}

void SettingsStore::claim_folder() {
    lock_ = std::make_unique<QLockFile>(path() + QStringLiteral(".lock"));
    // Only a copy that still runs holds the folder: the lock of one that crashed or was killed
    // is taken over, however old or new it is.
    lock_->setStaleLockTime(0);
    // A folder without the rights for a lock is told about by the save, if ever.
    if (lock_->tryLock(0) || lock_->error() != QLockFile::LockFailedError) return;
    qint64 holder = 0;
    QString host;
    QString program;
    lock_->getLockInfo(&holder, &host, &program);
    message(QStringLiteral("Another copy of Kubrano (process %1) is using %2. The copy that "
                           "closes last saves its own settings and winlist in it; the file the "
                           "other copy wrote is then kept as %3.")
                .arg(holder)
                .arg(path(), backup_path()));
}

platform::Result<> SettingsStore::keep_replaced_file() const {
    const platform::Result<platform::Bytes> found = platform::read_checked_file(
        QFile::encodeName(path()).toStdString(), platform::file_kind::settings);
    if (!found) return platform::unwritable(backup_path(), found.message());
    return platform::replace_file(backup_path(),
                                  QByteArray(reinterpret_cast<const char*>(found->data()),
                                             static_cast<qsizetype>(found->size())));
}

QString working_directory() {
    return QDir::currentPath();
}

QString today_short_date() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}

}  // namespace kubrano::frontend
