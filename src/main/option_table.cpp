// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/option_table.h"

#include "base/short_quote.h"
#include "computer/strength.h"
#include "platform/ini_file.h"
#include "platform/volume.h"

namespace kubrano::frontend {

namespace {

// Holds the option table and the code that resets, reads and writes options by it. Each kind has
// its own overloads of reset(), read_text(), write_text() and values_taken(). for_each_option()
// walks the groups and hands each option to a visitor with its kind unpacked, so the right
// overload is chosen at compile time. The fields reached are those the groups name; the rest of
// Settings is left alone.
const QString on = QStringLiteral("on");
const QString off = QStringLiteral("off");

// Each kind of option knows its value for a file that does not name it, reads one from the
// file's text (false when the text is none of its values, leaving the field alone), writes its
// value as text, and names the values it takes for a message.

void reset(const NumberOption& number, Settings& settings) {
    settings.*number.field = number.fallback;
}

bool read_text(const NumberOption& number, const QString& text, Settings& settings) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt() also fails for a number too large for an int. For a range of 50 to 500, "5000"
    // converts but is turned down here, with the field untouched.
    if (!ok || value < number.low || value > number.high) return false;
    settings.*number.field = value;
    return true;
}

QString write_text(const NumberOption& number, const Settings& settings) {
    return QString::number(settings.*number.field);
}

QString values_taken(const NumberOption& number) {
    return QStringLiteral("a whole number from %1 to %2").arg(number.low).arg(number.high);
}

void reset(const SwitchOption& option, Settings& settings) {
    settings.*option.field = option.fallback;
}

bool read_text(const SwitchOption& option, const QString& text, Settings& settings) {
    // Both words are tested, so that "yes" is turned down and not taken for off.
    if (text.compare(on, Qt::CaseInsensitive) != 0 && text.compare(off, Qt::CaseInsensitive) != 0)
        return false;
    settings.*option.field = text.compare(on, Qt::CaseInsensitive) == 0;
    return true;
}

QString write_text(const SwitchOption& option, const Settings& settings) {
    return settings.*option.field ? on : off;
}

QString values_taken(const SwitchOption&) {
    return QStringLiteral("on or off");
}

void reset(const ChoiceOption& choice, Settings& settings) {
    settings.*choice.field = QString::fromUtf8(choice.fallback);
}

bool read_text(const ChoiceOption& choice, const QString& text, Settings& settings) {
    for (const ChoiceOption::Word& word : choice.words) {
        if (text.compare(QString::fromUtf8(word.word), Qt::CaseInsensitive) == 0) {
            // The table's spelling is stored, not the player's: the dialog looks the field up with
            // case counting, and write_text() puts it into the file as it stands.
            settings.*choice.field = QString::fromUtf8(word.word);
            return true;
        }
    }
    return false;
}

QString write_text(const ChoiceOption& choice, const Settings& settings) {
    return settings.*choice.field;
}

QString values_taken(const ChoiceOption& choice) {
    QStringList words;
    for (const ChoiceOption::Word& word : choice.words) words << QString::fromUtf8(word.word);
    // takeLast() must not be called on an empty list. Taking the last word off lets it follow
    // "or": a, b and c become "one of a, b or c".
    const QString last = words.isEmpty() ? QString() : words.takeLast();
    return QStringLiteral("one of %1 or %2").arg(words.join(QStringLiteral(", ")), last);
}

template <class Kind>
QString bad_value_message(const Option& option, const Kind& kind, const QString& text,
                          const QString& path) {
    // The fallback goes through a scratch Settings, so that write_text() words it just as the file
    // would. For the text "maybe" the ghost switch ends its message with "is not on or off; off is
    // used."
    Settings fallback;
    reset(kind, fallback);
    // The arg() call belongs to the second literal alone. A "%1" in the player's text or in the
    // path is therefore never filled in.
    return bad_setting_message(QString::fromUtf8(option.what), QString::fromUtf8(option.key),
                               QString::fromUtf8(option.section), text, path) +
           QStringLiteral(" is not %1; %2 is used.")
               .arg(values_taken(kind), write_text(kind, fallback));
}

template <class Visit>
void for_each_option(std::span<const OptionGroup> groups, Visit visit) {
    for (const OptionGroup& group : groups) {
        for (const Option& option : group.options) {
            // The visitor is compiled for every kind in the variant, so a new kind does not build
            // until it has all the overloads that the visitors call.
            std::visit([&](const auto& kind) { visit(option, kind); }, option.kind);
        }
    }
}

NumberOption volume(int Settings::*field) {
    // In the order field, low, high, fallback: a file that names no volume gives the loudest one.
    return {field, platform::min_volume, platform::max_volume, platform::max_volume};
}

// The computer's strengths, weakest first. Their names and labels are string literals.
ChoiceOption strengths(QString Settings::*field) {
    // Only the pointers are kept and the lengths are dropped. That works because a literal ends in
    // a zero and lasts as long as the program.
    ChoiceOption choice{field, {}, computer::strength_name(computer::Strength::normal).data()};
    for (computer::Strength strength : computer::all_strengths)
        choice.words.push_back(
            {computer::strength_name(strength).data(), computer::strength_label(strength).data()});
    return choice;
}

// Each line gives section, key, label, name for messages, kind and, where it has one, the switch
// it needs. The group's title is only for the dialog and need not match the section. A key also
// names the control, so it must be unique in the whole table, not just in its section. A switch
// stands above the options that need it, because the dialog looks for it while building them. The
// limits given here bind both the file's values and the dialog's controls.
const std::vector<OptionGroup> table{
    {"Sound",
     {
         {"Sound", "effects_volume", "Effects volume:", "effects volume",
          volume(&Settings::effects_volume)},
         {"Sound", "music_volume", "Music volume:", "music volume",
          volume(&Settings::music_volume)},
     }},
    {"Computer",
     {
         // Read by each game as it starts: a change plays from the next game.
         {"Misc", "strength", "Strength:", "computer strength", strengths(&Settings::strength)},
     }},
    {"Handling",
     {
         {"Misc", "ghost", "Show the ghost piece", "ghost piece switch",
          SwitchOption{&Settings::ghost, false}},
         {"Misc", "key_repeat", "Repeat held keys at the game's own pace", "key repeat switch",
          SwitchOption{&Settings::key_repeat, false}},
         {"Misc", "repeat_delay", "First repeat after:", "key repeat delay",
          NumberOption{&Settings::repeat_delay, 50, 500, play::default_repeat_delay_ms, " ms"},
          "key_repeat"},
         {"Misc", "repeat_rate", "Then one repeat every:", "key repeat rate",
          NumberOption{&Settings::repeat_rate, 10, 200, play::default_repeat_rate_ms, " ms"},
          "key_repeat"},
         {"Misc", "flash", "Flash cleared rows", "cleared rows flash switch",
          SwitchOption{&Settings::flash, false}},
     }},
};

}  // namespace

QString bad_setting_message(const QString& what, const QString& key, const QString& section,
                            const QString& text, const QString& path) {
    // All five texts go in with one arg() call, which does not look at what it has inserted. With
    // one call for each, a "%4" in the player's value would be taken for a place to fill.
    return QStringLiteral("The %1 (%2) %3 under [%4] in %5")
        .arg(what, key, QString::fromStdString(base::short_quote(text.toStdString())), section,
             path);
}

std::span<const OptionGroup> more_settings_groups() {
    // The span refers to the table itself, which lasts until the program ends.
    return table;
}

void reset_options(Settings& settings, std::span<const OptionGroup> groups) {
    for_each_option(groups, [&](const Option&, const auto& kind) { reset(kind, settings); });
}

QStringList read_options(const platform::IniFile& file, Settings& settings,
                         std::span<const OptionGroup> groups) {
    QStringList problems;
    for_each_option(groups, [&](const Option& option, const auto& kind) {
        // The reset comes first because read_text() leaves the field alone when it turns a text
        // down. A missing, empty or bad value thus ends at the fallback, and nothing from an
        // earlier reading survives.
        reset(kind, settings);
        const QString text =
            file.value(QString::fromUtf8(option.section), QString::fromUtf8(option.key));
        // An empty value is a key the player cleared: as good as absent, nothing to say.
        if (text.isEmpty() || read_text(kind, text, settings)) return;
        problems << bad_value_message(option, kind, text, file.path());
    });
    return problems;
}

void write_options(platform::IniFile& file, const Settings& settings,
                   std::span<const OptionGroup> groups) {
    // Every option is written, also one at its fallback or one whose switch is off, so its value
    // is there when the switch goes on again.
    for_each_option(groups, [&](const Option& option, const auto& kind) {
        file.set_value(QString::fromUtf8(option.section), QString::fromUtf8(option.key),
                       write_text(kind, settings));
    });
}

}  // namespace kubrano::frontend
