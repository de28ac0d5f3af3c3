// Any bytes as "kubrano.ini": reading them gives some settings, never a crash, and a save of
// what was read reads back as the same settings.

#include <cstddef>
#include <cstdint>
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
    frontend::SettingsControls controls;
    frontend::Winlist winlist;
    play::KeyBindings bindings;
};

Restored restore() {
    Restored r;
    frontend::SettingsStore store(fuzz::fuzz_folder().path(), hooks());
    store.restore(r.controls, r.winlist, r.bindings);
    return r;
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = fuzz::write_fuzz_file(QStringLiteral("kubrano.ini"), bytes);

    // The reader on its own: every lookup of a key answers within the value limit.
    platform::IniFile ini(path);
    check(ini.load());
    for (const char16_t* key : {u"Winlist", u"Points", u"Nickname", u"theme"})
        check(ini.value(u"Main", key).size() <= 2 * platform::IniFile::max_value_length);

    frontend::SettingsStore store(fuzz::fuzz_folder().path(), hooks());
    Restored first;
    store.restore(first.controls, first.winlist, first.bindings);
    check(store.save(first.controls, QString(), first.winlist));

    // What was saved comes back: the file keeps what the program holds.
    const Restored second = restore();
    check(second.controls.nickname == first.controls.nickname);
    check(second.controls.theme == first.controls.theme);
    check(second.controls.key_texts == first.controls.key_texts);
    check(second.bindings == first.bindings);
    check(second.winlist.player_entry == first.winlist.player_entry);
    check(second.winlist.computer_entry == first.winlist.computer_entry);
    for (int i = 1; i <= 10; ++i) {
        check(second.winlist.at(i).name == first.winlist.at(i).name);
        check(second.winlist.at(i).points == first.winlist.at(i).points);
        check(second.winlist.at(i).totalg == first.winlist.at(i).totalg);
    }
    return 0;
}
