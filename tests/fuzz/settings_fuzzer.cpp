// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as "kubrano.ini": reading them gives some settings, never a crash, and a save of
// what was read reads back as the same settings. The same bytes put in place of the file while a
// copy of the game runs lose none of that copy's records: a file with no whole winlist is kept
// aside byte for byte, and the copy's winlist is saved as it stands.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_folder.h"
#include "main/settings_store.h"
#include "platform/ini_file.h"

using namespace kubrano;

namespace {

frontend::SettingsHooks hooks() {
    return {[] { return QStringLiteral("16/12/2026"); }, [](const QString&) {},
            [](const QString&) {}};
}

struct Restored {
    frontend::Settings controls;
    frontend::Winlist winlist;
    play::KeyBindings bindings;
};

Restored restore() {
    Restored r;
    frontend::SettingsStore store(fuzz::fuzz_folder().path(), hooks());
    store.restore(r.controls, r.winlist, r.bindings);
    return r;
}

void check(bool condition, int line) {
    if (condition) return;
    std::fprintf(stderr, "settings_fuzzer: the check in line %d failed\n", line);
    std::abort();
}
#define CHECK(condition) check((condition), __LINE__)

// A line that the save does not change stays as it was; a changed value with a line break in
// it, which a line-based file cannot hold, is written with a space in its place.
bool reads_back(const QString& read, QString held) {
    return read == held || read == held.replace(u'\r', u' ').replace(u'\n', u' ');
}

// The file a copy of the game read at its start.
const QByteArray whole_file =
    "[Main]\nDate=16/12/2026\nNickname=Anna\nWinlist=Computer;Anna;Bert;;;;;;;;\n"
    "Points=16;9;4;0;0;0;0;0;0;0;\nTotalg=6;4;2;0;0;0;0;0;0;0;\nTodayg=3;1;1;0;0;0;0;0;0;0;\n"
    "[Keys]\n1=Up\n2=Down\n3=Space\n4=Left\n5=Right\n7=P\n8=Control\n";

QStringList damaged_copies() {
    return fuzz::fuzz_folder().entryList({QStringLiteral("kubrano.ini.damaged-*")}, QDir::Files);
}

QByteArray contents(const QString& name) {
    QFile file(fuzz::fuzz_folder().filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void check_save_over(const QByteArray& bytes) {
    fuzz::write_fuzz_file(QStringLiteral("kubrano.ini"), whole_file);
    Restored mine;
    {
        frontend::SettingsStore store(fuzz::fuzz_folder().path(), hooks());
        store.restore(mine.controls, mine.winlist, mine.bindings);
        mine.winlist.at(1).points += 3;  // the computer won a game
        mine.winlist.at(1).totalg += 1;
        fuzz::write_fuzz_file(QStringLiteral("kubrano.ini"), bytes);
        CHECK(store.save(mine.controls, mine.winlist).ok());
    }
    const QStringList copies = damaged_copies();
    const Restored after = restore();
    if (copies.isEmpty()) {
        // Merged with a whole winlist: the computer's entry, which has a game to add, is there.
        CHECK(after.winlist.at(frontend::find_entry(after.winlist, "Computer")).name == "Computer");
    } else {
        CHECK(copies.size() == 1);
        CHECK(contents(copies.front()) == bytes);
        for (int i = 1; i <= 10; ++i) CHECK(after.winlist.at(i) == mine.winlist.at(i));
    }
    for (const QString& copy : copies) fuzz::fuzz_folder().remove(copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = fuzz::write_fuzz_file(QStringLiteral("kubrano.ini"), bytes);

    // The reader on its own: every lookup of a key answers within the value limit.
    platform::IniFile ini(path);
    CHECK(ini.load().ok());
    for (const char16_t* key : {u"Winlist", u"Points", u"Nickname", u"theme"})
        CHECK(ini.value(u"Main", key).size() <= 2 * platform::IniFile::max_value_length);

    frontend::SettingsStore store(fuzz::fuzz_folder().path(), hooks());
    Restored first;
    store.restore(first.controls, first.winlist, first.bindings);
    CHECK(store.save(first.controls, first.winlist).ok());

    // What was saved comes back: the file keeps what the program holds.
    const Restored second = restore();
    CHECK(reads_back(second.controls.nickname, first.controls.nickname));
    CHECK(reads_back(second.controls.theme, first.controls.theme));
    for (std::size_t i = 0; i < first.controls.key_texts.items.size(); ++i)
        CHECK(reads_back(second.controls.key_texts.items[i], first.controls.key_texts.items[i]));
    CHECK(second.bindings == first.bindings);
    CHECK(second.winlist.player_entry == first.winlist.player_entry);
    CHECK(second.winlist.computer_entry == first.winlist.computer_entry);
    for (int i = 1; i <= 10; ++i) {
        CHECK(reads_back(QString::fromStdString(second.winlist.at(i).name),
                         QString::fromStdString(first.winlist.at(i).name)));
        CHECK(second.winlist.at(i).points == first.winlist.at(i).points);
        CHECK(second.winlist.at(i).totalg == first.winlist.at(i).totalg);
    }

    check_save_over(bytes);
    return 0;
}
