// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The nickname box takes no ";" (it separates the winlist's names in the settings file) and at
// most 40 characters, so that ten names always fit a stored value.

class QLineEdit;

namespace kubrano::frontend {

void restrict_nickname_input(QLineEdit& edit);

}  // namespace kubrano::frontend
