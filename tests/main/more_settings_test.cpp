// SPDX-License-Identifier: GPL-3.0-or-later
// The "More settings..." dialog: its controls show the settings and change them at once, and in
// the whole program the two volumes reach the sound output while a game runs and come back at
// the next start, and the computer's strength plays from the next game.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSlider>
#include <QSpinBox>

#include "main/more_settings_dialog.h"
#include "option_fixtures.h"
#include "platform/ini_file.h"
#include "program_table.h"
#include "support/fields.h"

namespace kubrano::frontend {
namespace {

template <class T>
T* find(const QWidget& parent, const char* name) {
    auto* control = parent.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

TEST(MoreSettingsDialog, ShowsEveryKindOfOptionInItsGroupAndEachEditChangesTheSettings) {
    Settings settings;
    settings.quick_fall = true;
    settings.effects_volume = 300;
    settings.nickname = QStringLiteral("hard");
    int changes = 0;
    MoreSettingsDialog dialog(
        settings, [&] { ++changes; }, nullptr, test_options());

    QStringList titles;
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) titles << group->title();
    EXPECT_EQ(titles, (QStringList{"Handling", "Computer"}));
    auto* ghost = find<QCheckBox>(dialog, "ghost");
    auto* delay = find<QSpinBox>(dialog, "delay");
    auto* delay_slider = find<QSlider>(dialog, "delay_slider");
    auto* strength = find<QComboBox>(dialog, "strength");
    ASSERT_TRUE(ghost && delay && delay_slider && strength);
    EXPECT_EQ(ghost->text(), "Show the ghost piece");
    EXPECT_TRUE(ghost->isChecked());
    EXPECT_EQ(delay->value(), 300);
    EXPECT_EQ(delay->suffix(), " ms");
    EXPECT_EQ(delay_slider->value(), 300);
    EXPECT_EQ(delay_slider->minimum(), 50);
    EXPECT_EQ(delay_slider->maximum(), 500);
    EXPECT_EQ(strength->currentText(), "Hard");
    EXPECT_EQ(changes, 0) << "showing the settings changes nothing";

    // Edits as the player makes them, each reported once as it happens. The delay can be
    // changed only while the switch it needs is on, and keeps its value meanwhile.
    EXPECT_TRUE(delay->isEnabled());
    QTest::mouseClick(ghost, Qt::LeftButton);
    EXPECT_FALSE(settings.quick_fall);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(delay->isEnabled());
    EXPECT_FALSE(delay_slider->isEnabled());
    EXPECT_EQ(settings.effects_volume, 300);
    QTest::mouseClick(ghost, Qt::LeftButton);
    EXPECT_TRUE(delay_slider->isEnabled());
    EXPECT_EQ(changes, 2);
    delay_slider->setFocus();
    QTest::keyClick(delay_slider, Qt::Key_PageDown);  // a tenth of the range down
    EXPECT_EQ(settings.effects_volume, 255);
    EXPECT_EQ(delay->value(), 255);
    EXPECT_EQ(changes, 3);
    delay->setFocus();
    delay->selectAll();
    QTest::keyClicks(delay, "90");
    EXPECT_EQ(settings.effects_volume, 90);
    EXPECT_EQ(delay_slider->value(), 90);
    strength->setCurrentIndex(0);
    EXPECT_EQ(settings.nickname, "easy");

    // Changed meanwhile by someone else: opening the dialog again shows it, and reports nothing.
    settings.effects_volume = 120;
    settings.nickname = QStringLiteral("master");
    const int before = changes;
    dialog.show();
    EXPECT_EQ(delay->value(), 120);
    EXPECT_EQ(delay_slider->value(), 120);
    EXPECT_EQ(strength->currentText(), "Master");
    EXPECT_EQ(changes, before);
}

// A word the list lacks (set by code, never read from a file) is left alone, not emptied.
TEST(MoreSettingsDialog, AWordTheListLacksIsLeftAsItIs) {
    Settings settings;
    settings.nickname = QStringLiteral("unheard");
    MoreSettingsDialog dialog(
        settings, [] {}, nullptr, test_options());
    EXPECT_EQ(settings.nickname, "unheard");
}

// Shown with its switch off, a dependent option starts out of use, and follows the switch when
// the settings change under it.
TEST(MoreSettingsDialog, AnOptionStartsOutOfUseWhenTheSwitchItNeedsIsOff) {
    Settings settings;
    settings.quick_fall = false;
    MoreSettingsDialog dialog(
        settings, [] {}, nullptr, test_options());
    auto* delay = find<QSpinBox>(dialog, "delay");
    ASSERT_NE(delay, nullptr);
    EXPECT_FALSE(delay->isEnabled());
    settings.quick_fall = true;
    dialog.show_values();
    EXPECT_TRUE(delay->isEnabled());
}

TEST(MoreSettings, TheVolumesTakeEffectDuringAGameAndComeBackAtTheNextStart) {
    ProgramTable t("[Main]\nNickname=Ann\ntheme=default.zth\n[Sound]\nmusic_volume=30\n");
    EXPECT_EQ(t.session->sound_device().volume(), 100);
    EXPECT_EQ(t.session->music_player().volume(), 30);
    EXPECT_FALSE(t.control<QWidget>("btnmore")->isVisible()) << "only in the settings view";

    t.window->btnStartgClick();
    ASSERT_TRUE(t.session->game_on());
    t.click("btnset");
    t.click("btnmore");
    t.click("btnmore");  // a second click finds the same dialog
    const auto dialogs = t.window->findChildren<MoreSettingsDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    MoreSettingsDialog& dialog = *dialogs[0];
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal()) << "the game's keys stay free";
    EXPECT_EQ(dialog.windowTitle(), "More settings");
    auto* effects = find<QSpinBox>(dialog, "effects_volume");
    auto* music = find<QSlider>(dialog, "music_volume_slider");
    ASSERT_TRUE(effects && music);
    EXPECT_EQ(effects->value(), 100);
    EXPECT_EQ(music->value(), 30);

    effects->setFocus();
    effects->selectAll();
    QTest::keyClicks(effects, "40");
    music->setFocus();
    QTest::keyClick(music, Qt::Key_End);
    EXPECT_EQ(t.session->sound_device().volume(), 40);
    EXPECT_EQ(t.session->music_player().volume(), 100);
    EXPECT_TRUE(t.session->game_on());

    t.window->close();
    EXPECT_FALSE(dialog.isVisible()) << "it goes with the main window";
    platform::IniFile ini(t.dir.filePath("kubrano.ini"));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(u"Sound", u"effects_volume"), "40");
    EXPECT_EQ(ini.value(u"Sound", u"music_volume"), "100");

    t.make_window();
    EXPECT_EQ(t.session->sound_device().volume(), 40);
    EXPECT_EQ(t.session->music_player().volume(), 100);
    EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join("\n").toStdString();
}

// Chosen during a game, a strength plays from the next game on, and the gameline names it.
TEST(MoreSettings, TheStrengthPlaysFromTheNextGameAndTheGamelineNamesIt) {
    ProgramTable t("[Main]\nNickname=Ann\ntheme=default.zth\n");
    t.click("btngameline");
    t.window->btnStartgClick();
    ASSERT_TRUE(t.session->game_on());
    const int normal_move_ms = t.game_window().timer2().interval();
    t.click("btnset");
    t.click("btnmore");
    const auto dialogs = t.window->findChildren<MoreSettingsDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    auto* strength = find<QComboBox>(*dialogs[0], "strength");
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(strength->currentText(), "Normal");
    strength->setCurrentIndex(strength->findText("Master"));
    EXPECT_EQ(t.session->settings().strength, "master");
    EXPECT_EQ(t.session->computer().opponent().strength, computer::Strength::normal);
    EXPECT_EQ(t.game_window().timer2().interval(), normal_move_ms);

    t.click("btngameline");
    t.window->btnStartgClick();  // stops this game
    t.window->btnStartgClick();
    ASSERT_TRUE(t.session->game_on());
    EXPECT_EQ(t.session->computer().opponent().strength, computer::Strength::master);
    EXPECT_EQ(t.game_window().timer2().interval(), normal_move_ms / 2);
    // The computer's next piece cannot enter: the player wins.
    testing::set_field(t.state().computer(), std::vector<std::string>(22, "#.##########"));
    t.game_window().game().Timer1Timer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.session->winlist().at(1).totalg == 1; }, 2000));
    EXPECT_TRUE(
        t.gameline().endsWith("* Player Ann won! *\n"
                              "Player Ann gets 4 points, total=4, rank=1\n"
                              "Total games won:Ann 1, Computer (Master) 0\n"
                              "Today games won:Ann 1, Computer (Master) 0\n"))
        << t.gameline().toStdString();
    EXPECT_EQ(t.session->winlist().at(2).name, "Computer");

    t.window->close();
    platform::IniFile ini(t.dir.filePath("kubrano.ini"));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(u"Misc", u"strength"), "master");
    // On a loaded machine the move timer may run the computer's search on the filled field before
    // the game ends, and the search then says so; nothing may be said about the settings.
    t.messages.removeAll(QStringLiteral("error, no move found"));
    EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join("\n").toStdString();
}

}  // namespace
}  // namespace kubrano::frontend
