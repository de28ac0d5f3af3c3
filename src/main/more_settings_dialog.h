// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "More settings": every option the game has beyond the settings view, in the groups of the
// option table (option_table.h), each option with the control its kind calls for. It is not
// modal, so it may stay open beside a game: each change goes into the settings at once and is
// reported, so that a volume is heard while it is being chosen.

#include <QDialog>
#include <functional>
#include <span>
#include <vector>

#include "main/option_table.h"

namespace kubrano::frontend {

inline constexpr const char* more_settings_caption = "More settings";

class MoreSettingsDialog : public QDialog {
  public:
    // `changed` runs after every change the player makes. The settings and the groups outlive
    // the dialog.
    MoreSettingsDialog(Settings& settings, std::function<void()> changed, QWidget* parent = nullptr,
                       std::span<const OptionGroup> groups = more_settings_groups());

    // Every control shows its option as the settings hold it now; nothing is reported.
    void show_values();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* make_group(const OptionGroup& group);
    QWidget* make_control(const Option& option, const NumberOption& number);
    QWidget* make_control(const Option& option, const SwitchOption& on_off);
    QWidget* make_control(const Option& option, const ChoiceOption& choice);
    // Lets the widgets be used only while the switch of that key is on.
    void follow_switch(const char* key, const std::vector<QWidget*>& widgets);
    void edited();

    Settings& settings_;
    std::function<void()> changed_;
    // One per control: sets the control from the settings.
    std::vector<std::function<void()>> show_value_;
    bool showing_values_ = false;
};

}  // namespace kubrano::frontend
