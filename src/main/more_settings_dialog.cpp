// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/more_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace kubrano::frontend {

namespace {

// Wide enough that a step of a 0-100 slider is a pixel or two under the mouse.
constexpr int slider_width = 160;

}  // namespace

// Builds the dialog from the option groups and keeps its controls and the settings in step both
// ways. Each control gets a handler that writes its field and calls edited(), and an entry in
// show_value_ that sets the control from the same field. show_values() runs those entries with
// showing_values_ up, so that edited() reports only what the player does. The handlers and entries
// work on settings_ directly, with no copy to confirm or discard.
MoreSettingsDialog::MoreSettingsDialog(Settings& settings, std::function<void()> changed,
                                       QWidget* parent, std::span<const OptionGroup> groups)
    : QDialog(parent), settings_(settings), changed_(std::move(changed)) {
    setObjectName("MoreSettings");
    setWindowTitle(more_settings_caption);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    // As large as its groups need, and no larger: a group added later makes it grow.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (const OptionGroup& group : groups) layout->addWidget(make_group(group));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so a click on it arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Last, once every group has filled show_value_: until then the controls show their widgets'
    // own starting values.
    show_values();
}

QWidget* MoreSettingsDialog::make_group(const OptionGroup& group) {
    auto* box = new QGroupBox(QString::fromUtf8(group.title), this);
    auto* form = new QFormLayout(box);
    for (const Option& option : group.options) {
        // The kind held by the variant picks the make_control() overload.
        QWidget* control =
            std::visit([&](const auto& kind) { return make_control(option, kind); }, option.kind);
        // A check box carries its own text.
        if (std::holds_alternative<SwitchOption>(option.kind)) {
            form->addRow(control);
        } else {
            form->addRow(QString::fromUtf8(option.label), control);
        }
        // labelForField() gives null for a control that fills the whole row, as a check box does;
        // follow_switch() skips it.
        if (option.needs != nullptr)
            follow_switch(option.needs, {control, form->labelForField(control)});
    }
    return box;
}

void MoreSettingsDialog::follow_switch(const char* key, const std::vector<QWidget*>& widgets) {
    // The search is by object name, which make_control() sets to the key, and finds only controls
    // already made. So a switch has to come before the options that need it.
    auto* on_off = findChild<QCheckBox*>(QString::fromUtf8(key));
    Q_ASSERT_X(on_off != nullptr, key, "an option needs a switch that stands above it");
    if (on_off == nullptr) return;
    // The list is captured by value, because the handler outlives this call.
    const auto follow = [widgets](bool on) {
        for (QWidget* widget : widgets) {
            if (widget != nullptr) widget->setEnabled(on);
        }
    };
    // toggled comes only with a change. A switch that is off in the settings never leaves its
    // unticked start, so without this call its dependants would stay usable.
    follow(on_off->isChecked());
    connect(on_off, &QCheckBox::toggled, this, follow);
}

QWidget* MoreSettingsDialog::make_control(const Option& option, const NumberOption& number) {
    auto* row = new QWidget(this);
    auto* slider = new QSlider(Qt::Horizontal, row);
    // The number box has the plain key as its name, so the slider needs another, such as
    // "repeat_delay_slider".
    slider->setObjectName(QString::fromUtf8(option.key) + QStringLiteral("_slider"));
    slider->setRange(number.low, number.high);
    // A page is a tenth of the range: 50 to 500 gives 45. A range narrower than ten would give 0,
    // hence the floor of 1.
    slider->setPageStep(std::max(1, (number.high - number.low) / 10));
    slider->setMinimumWidth(slider_width);
    auto* box = new QSpinBox(row);
    box->setObjectName(QString::fromUtf8(option.key));
    // The range is set before the handlers are connected: a low end above 0 moves the box from its
    // initial 0, and that move must not reach the settings.
    box->setRange(number.low, number.high);
    box->setSuffix(QString::fromUtf8(number.unit));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider, 1);
    layout->addWidget(box);
    // The two follow each other; the number box alone tells the settings.
    connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
    // This does not go round for ever, since setValue() signals only a real change: slider to 120,
    // box to 120, slider already at 120.
    connect(box, &QSpinBox::valueChanged, slider, &QSlider::setValue);
    connect(box, &QSpinBox::valueChanged, this, [this, field = number.field](int value) {
        // The field is written first, so that the callback finds the new value in the settings.
        settings_.*field = value;
        edited();
    });
    show_value_.push_back([this, box, field = number.field] { box->setValue(settings_.*field); });
    return row;
}

QWidget* MoreSettingsDialog::make_control(const Option& option, const SwitchOption& on_off) {
    auto* box = new QCheckBox(QString::fromUtf8(option.label), this);
    box->setObjectName(QString::fromUtf8(option.key));
    connect(box, &QCheckBox::toggled, this, [this, field = on_off.field](bool ticked) {
        settings_.*field = ticked;
        edited();
    });
    show_value_.push_back([this, box, field = on_off.field] { box->setChecked(settings_.*field); });
    return box;
}

QWidget* MoreSettingsDialog::make_control(const Option& option, const ChoiceOption& choice) {
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromUtf8(option.key));
    // The words go in before the handler is connected: the first item added to an empty list
    // becomes the current one, and would otherwise be written to the settings.
    for (const ChoiceOption::Word& word : choice.words)
        list->addItem(QString::fromUtf8(word.label), QString::fromUtf8(word.word));
    connect(list, &QComboBox::currentIndexChanged, this, [this, list, field = choice.field] {
        if (list->currentIndex() < 0) return;  // a word the list lacks stays as it is
        settings_.*field = list->currentData().toString();
        edited();
    });
    show_value_.push_back([this, list, field = choice.field] {
        // findData() gives -1 for an unknown word, which leaves the list with nothing chosen. It
        // heeds case, so the field must hold the table's own spelling.
        list->setCurrentIndex(list->findData(settings_.*field));
    });
    return list;
}

void MoreSettingsDialog::show_values() {
    // Setting a control still runs its handler, which writes the field again; the flag only keeps
    // edited() from reporting it.
    showing_values_ = true;
    for (const std::function<void()>& show : show_value_) show();
    showing_values_ = false;
}

void MoreSettingsDialog::showEvent(QShowEvent* event) {
    // The settings may have changed while the dialog was hidden, so the controls are set anew each
    // time it is shown.
    show_values();
    QDialog::showEvent(event);
}

void MoreSettingsDialog::edited() {
    // Calling an empty std::function throws, so a dialog made without a callback is let through
    // here.
    if (!showing_values_ && changed_) changed_();
}

}  // namespace kubrano::frontend
