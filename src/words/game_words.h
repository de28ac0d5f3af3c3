// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of the game window for what the rules and the flow report as values: the entries of
// the attack log, the lines and level labels, and the name panels. Each text goes through the
// toolkit's translation (context "GameWords"), with plural forms by %n, so that a language is a
// catalogue to load and no change of code. The English texts are the sources.
//
// An attack log entry is one sentence with its number and names as placeholders and its
// typefaces as tags around its words, so that a translation may put the words in its own order:
// <attack>...</attack> is set bold in the attack's colour, <plain>...</plain> plain black,
// <name>...</name> bold black, and text outside them keeps the typeface in force where it is
// written. Names and numbers are put in after the tags are read: whatever a name holds stays
// literal text.

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/game_output.h"

namespace kubrano::words {

enum class LogStyle : std::uint8_t {
    keep,    // the typeface in force: the previous run's, or the log's own in a fresh log
    attack,  // bold, the attack's colour
    plain,   // not bold, black
    name,    // bold, black
};

struct LogRun {
    QString text;
    LogStyle style = LogStyle::keep;
    friend bool operator==(const LogRun&, const LogRun&) = default;
};

class GameWords {
    Q_DECLARE_TR_FUNCTIONS(GameWords)

  public:
    // The runs of one entry, in order and none empty; the view ends the entry's line after them.
    static std::vector<LogRun> attack_log_entry(const rules::AttackLogEntry& entry);
    // The same entry as plain text, without its typefaces.
    static QString attack_log_text(const rules::AttackLogEntry& entry);
    static QString lines_label(std::int32_t lines);
    static QString level_label(int level);
    static QString name_panel(const std::string& name);
    static QString winner_panel(const std::string& name);
};

// The runs of a translated entry with its tags read: text between tags keeps them apart, a
// closing tag returns to `keep`, and anything else that looks like a tag is text.
std::vector<LogRun> split_log_runs(const QString& text);

// %1, %2, ... replaced by args[0], args[1], ... in one pass: what an argument holds, a "%2" among
// it, is never replaced again. A placeholder without an argument stays as it is.
QString fill_placeholders(const QString& text, const std::vector<QString>& args);

}  // namespace kubrano::words
