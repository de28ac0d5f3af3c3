// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/attack_log.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "words/game_words.h"

namespace kubrano::game {

namespace {

// The colour of the attack in a log entry: 7089841 as the old colour value, 0x6C2EB1 in BGR.
const QColor attack_colour(177, 46, 108);

void set_typeface(QTextEdit& edit, words::LogStyle style) {
    if (style == words::LogStyle::keep) return;
    QTextCharFormat format;
    format.setFontWeight(style == words::LogStyle::plain ? QFont::Normal : QFont::Bold);
    format.setForeground(style == words::LogStyle::attack ? attack_colour : QColor(0, 0, 0));
    edit.setCurrentCharFormat(format);
}

}  // namespace

void AttackLog::clear() {
    edit_.clear();
    edit_.setCurrentCharFormat(QTextCharFormat());
}

void AttackLog::add(const rules::AttackLogEntry& entry) {
    for (const words::LogRun& run : words::GameWords::attack_log_entry(entry)) {
        set_typeface(edit_, run.style);
        edit_.textCursor().insertText(run.text, edit_.currentCharFormat());
    }
    edit_.textCursor().insertBlock();
    edit_.ensureCursorVisible();
}

}  // namespace kubrano::game
