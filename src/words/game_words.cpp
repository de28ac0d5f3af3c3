// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/game_words.h"

#include <QStringView>
#include <array>

namespace kubrano::words {

namespace {

// Turns game values into the texts the window shows: attack log entries, counters and name panels.
// Counted texts are first translated with their number filled in; a log entry is then split at its
// style tags into runs, and only after that do the names replace the placeholders. The plain-text
// form of an entry is joined from the same runs, so both forms carry the same words. This constant
// must equal the context literal in the macros below, or the lookup misses their translations.
constexpr const char* context = "GameWords";

struct CountedText {
    const char* source;
    const char* comment;
};

constexpr CountedText attack_entry = QT_TRANSLATE_N_NOOP3(
    "GameWords", "%1. <attack>%n Line(s) added to %2</attack><plain> from </plain><name>%3</name>",
    "An entry of the attack log. %1: its number; %n: the rows added; %2: the name of the side "
    "that gets them; %3: the name of the side that sent them. <attack>..</attack> is set bold in "
    "the attack's colour, <plain>..</plain> plain black, <name>..</name> bold black; text outside "
    "them keeps the typeface in force. The words may change places; keep each tag around its "
    "words.");

constexpr CountedText lines_text = QT_TRANSLATE_N_NOOP3(
    "GameWords", "Lines %n", "The label beside a field: how many rows the side has removed.");

// A text in a language the toolkit has a catalogue for comes back translated. Without one it
// comes back as its English source with %n filled in, and "(s)" is settled here the English way,
// until an English catalogue with plural forms ships.
QString counted(const CountedText& text, int n) {
    QString result = QCoreApplication::translate(context, text.source, text.comment, n);
    QString untranslated = QString::fromUtf8(text.source);
    untranslated.replace(QLatin1String("%n"), QString::number(n));
    // Equality with the filled-in source means no translation was found. For 1 row "Line(s)"
    // becomes "Line", for 3 rows "Lines"; a text without "(s)" passes unchanged.
    if (result == untranslated)
        result.replace(QLatin1String("(s)"), n == 1 ? QString() : QStringLiteral("s"));
    return result;
}

struct Tag {
    QLatin1StringView text;
    LogStyle style;
};

// A closing tag switches to keep and does not bring back the style before it, so tags cannot be
// nested.
constexpr std::array<Tag, 6> tags = {{
    {QLatin1StringView("<attack>"), LogStyle::attack},
    {QLatin1StringView("</attack>"), LogStyle::keep},
    {QLatin1StringView("<plain>"), LogStyle::plain},
    {QLatin1StringView("</plain>"), LogStyle::keep},
    {QLatin1StringView("<name>"), LogStyle::name},
    {QLatin1StringView("</name>"), LogStyle::keep},
}};

QString from_utf8(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Cuts the text at each known tag and drops the tag itself. "<attack>2 Lines</attack><plain> from
// </plain>" gives an attack run "2 Lines" and a plain run " from "; the empty stretch between the
// two tags yields no run. An unknown tag stays in the text as ordinary characters.
std::vector<LogRun> split_log_runs(const QString& text) {
    std::vector<LogRun> runs;
    LogRun current;
    const auto close_run = [&runs, &current](LogStyle next) {
        if (!current.text.isEmpty()) runs.push_back(current);
        current = LogRun{QString(), next};
    };
    const QStringView view(text);
    qsizetype i = 0;
    while (i < view.size()) {
        const Tag* found = nullptr;
        for (const Tag& tag : tags) {
            if (view.sliced(i).startsWith(tag.text)) {
                found = &tag;
                break;
            }
        }
        if (found) {
            close_run(found->style);
            i += found->text.size();
        } else {
            current.text += view[i];
            ++i;
        }
    }
    // No tag follows the last stretch of text, so it has to be closed here; the style passed is
    // never used.
    close_run(LogStyle::keep);
    return runs;
}

// Replaces %1, %2 and so on in a single pass, so a "%2" inside an inserted name is not replaced
// again. Only one digit is read: "%12" is argument 1 followed by "2". A number without an
// argument, such as %0, stays as written.
QString fill_placeholders(const QString& text, const std::vector<QString>& args) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('%') && i + 1 < text.size() && text[i + 1].isDigit()) {
            const int number = text[i + 1].digitValue();
            if (number >= 1 && static_cast<std::size_t>(number) <= args.size()) {
                result += args[static_cast<std::size_t>(number) - 1];
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

std::vector<LogRun> GameWords::attack_log_entry(const rules::AttackLogEntry& entry) {
    const std::vector<QString> args = {QString::number(entry.number), from_utf8(entry.victim_name),
                                       from_utf8(entry.attacker_name)};
    // Splitting before the names go in keeps a name that contains "<plain>" from being taken for a
    // tag.
    std::vector<LogRun> runs = split_log_runs(counted(attack_entry, entry.rows));
    std::vector<LogRun> filled;
    for (LogRun& run : runs) {
        run.text = fill_placeholders(run.text, args);
        // A run can become empty here when it held only the placeholder of an empty name.
        if (!run.text.isEmpty()) filled.push_back(std::move(run));
    }
    return filled;
}

QString GameWords::attack_log_text(const rules::AttackLogEntry& entry) {
    QString text;
    for (const LogRun& run : attack_log_entry(entry)) text += run.text;
    return text;
}

QString GameWords::lines_label(std::int32_t lines) {
    return counted(lines_text, static_cast<int>(lines));
}

QString GameWords::level_label(int level) {
    return fill_placeholders(tr("Level %1", "The label between the fields: the game's level."),
                             {QString::number(level)});
}

QString GameWords::name_panel(const std::string& name) {
    return from_utf8(name);
}

QString GameWords::winner_panel(const std::string& name) {
    return fill_placeholders(tr("%1 WON!", "The name panel of the side that won the game."),
                             {from_utf8(name)});
}

}  // namespace kubrano::words
