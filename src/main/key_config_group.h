// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Key configuration" group: seven read-only fields, one per configurable key, that show
// their key's name. Clicking a field (and, for all but the pause field, tabbing into it) opens
// the key dialog; the key pressed there becomes the binding at once.

#include <QGroupBox>
#include <functional>

#include "main/key_fields.h"
#include "main/settings_store.h"
#include "play/key_bindings.h"

class QLineEdit;

namespace kubrano::frontend {

class KeyDialog;

class KeyConfigGroup : public QGroupBox {
    Q_OBJECT

  public:
    // The group updates `bindings`, which must outlive it; `dialog` is the program's key dialog.
    KeyConfigGroup(play::KeyBindings& bindings, KeyDialog& dialog, QWidget* parent = nullptr);

    void set_key_texts(const KeyTexts& texts);
    KeyTexts key_texts() const;

    QLineEdit* field(play::KeySlot slot) const;

    // Opens the key dialog for the action's field and binds the key it returns.
    void capture_key(play::KeySlot slot);

  signals:
    void binding_changed(play::KeySlot slot, play::KeyCode code);

  private:
    play::KeyBindings& bindings_;
    KeyDialog& dialog_;
    PerKeySlot<QLineEdit*> fields_{};
};

}  // namespace kubrano::frontend
