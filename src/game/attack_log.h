// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game window's attack log: each entry in its words, each run in its typeface, one entry a
// line. A run that keeps the typeface in force continues the previous run's, as text typed at a
// rich text box's caret does.

#include "rules/game_output.h"

class QTextEdit;

namespace kubrano::game {

class AttackLog {
  public:
    explicit AttackLog(QTextEdit& edit) : edit_(edit) {}

    void clear();
    void add(const rules::AttackLogEntry& entry);

  private:
    QTextEdit& edit_;
};

}  // namespace kubrano::game
