// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/nickname_input.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "main/winlist.h"

namespace kubrano::frontend {

// Caps the box at max_nickname_length characters and gives it a validator, owned by the box, that
// refuses text with a ";" in it.
void restrict_nickname_input(QLineEdit& edit) {
    edit.setMaxLength(static_cast<int>(max_nickname_length));
    edit.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^;]*")), &edit));
}

}  // namespace kubrano::frontend
