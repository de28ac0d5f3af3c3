// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/key_config_group.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "main/key_dialog.h"
#include "main/key_names.h"

namespace kubrano::frontend {

namespace {

constexpr int label_x = 29;
constexpr int field_x = 176;
constexpr int field_width = 129;
constexpr int field_height = 21;
constexpr std::array<int, 7> label_y{22, 52, 82, 112, 142, 172, 202};
constexpr std::array<int, 7> field_y{17, 45, 75, 105, 135, 165, 195};

// A key field: read-only, and a way into the key dialog. Focus that arrives by keyboard
// (Tab, Backtab, a shortcut) opens it when the field asks for that; focus that comes back when
// the dialog or the window is re-activated does not, or the dialog would open again at once.
class KeyBox final : public QLineEdit {
  public:
    KeyBox(std::function<void()> capture, bool capture_on_focus, QWidget* parent)
        : QLineEdit(parent), capture_(std::move(capture)), capture_on_focus_(capture_on_focus) {
        setReadOnly(true);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLineEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            capture_();
    }

    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        const Qt::FocusReason reason = event->reason();
        if (capture_on_focus_ &&
            (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
             reason == Qt::ShortcutFocusReason))
            capture_();
    }

  private:
    std::function<void()> capture_;
    bool capture_on_focus_;
};

}  // namespace

KeyConfigGroup::KeyConfigGroup(play::KeyBindings& bindings, KeyDialog& dialog, QWidget* parent)
    : QGroupBox(QStringLiteral("Key configuration"), parent), bindings_(bindings), dialog_(dialog) {
    setObjectName(QStringLiteral("grupkeys"));
    setFixedSize(314, 224);
    for (std::size_t row = 0; row < key_fields.size(); ++row) {
        const KeyField& spec = key_fields[row];
        auto* label =
            new QLabel(QString::fromUtf8(spec.label.data(), std::ssize(spec.label)), this);
        label->move(label_x, label_y[row]);
        label->adjustSize();
        const play::KeySlot slot = spec.slot;
        // The pause key opens the dialog only when clicked, so that tabbing past it is harmless.
        auto* field =
            new KeyBox([this, slot] { capture_key(slot); }, slot != play::KeySlot::pause, this);
        field->setObjectName(
            QString::fromUtf8(spec.object_name.data(), std::ssize(spec.object_name)));
        field->setGeometry(field_x, field_y[row], field_width, field_height);
        label->setBuddy(field);
        fields_[slot] = field;
    }
}

QLineEdit* KeyConfigGroup::field(play::KeySlot slot) const {
    return fields_[slot];
}

void KeyConfigGroup::set_key_texts(const KeyTexts& texts) {
    for (const KeyField& spec : key_fields) fields_[spec.slot]->setText(texts[spec.slot]);
}

KeyTexts KeyConfigGroup::key_texts() const {
    KeyTexts texts;
    for (const KeyField& spec : key_fields) texts[spec.slot] = fields_[spec.slot]->text();
    return texts;
}

void KeyConfigGroup::capture_key(play::KeySlot slot) {
    if (!dialog_.capture()) return;
    const play::KeyCode code = dialog_.captured_key();
    bindings_[slot] = code;
    fields_[slot]->setText(QString::fromStdString(key_name(code)));
    emit binding_changed(slot, code);
}

}  // namespace kubrano::frontend
