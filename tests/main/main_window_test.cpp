// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program's home, driven headless through its real windows: the views, starting,
// pausing and stopping games, the hand-over when a game ends, themes with their sounds and
// music, and what reaches the settings file at close.

#include "main/main_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include "game/game_window.h"
#include "game/gamepad_control.h"
#include "main/first_paint.h"
#include "main/key_dialog.h"
#include "main/theme.h"
#include "main/winlist_view.h"
#include "platform/ini_file.h"
#include "platform/midi_bytes.h"
#include "play/game.h"
#include "program_table.h"
#include "rules/end_of_game.h"
#include "support/fields.h"

namespace kubrano::frontend {
namespace {

using rules::Side;

TEST(ProgramStart, ShowsTheAboutViewWithStartHidden) {
    ProgramTable t;
    EXPECT_EQ(t.window->windowTitle(), "Kubrano v0.3 beta");
    EXPECT_EQ(t.window->size(), QSize(633, 456));
    EXPECT_EQ(t.window->main_view(), MainView::about);
    EXPECT_TRUE(t.control<QWidget>("panellogo")->isVisible());
    EXPECT_EQ(t.control<QLabel>("labver")->text(), "Version 0.3 beta");
    EXPECT_EQ(t.control<QWidget>("panellogo")->geometry(), QRect(34, 27, 339, 203));
    EXPECT_FALSE(t.control<QLabel>("logo")->pixmap().isNull());
    EXPECT_EQ(t.control<QLabel>("logo")->size(), QSize(337, 201));
    EXPECT_FALSE(t.control<QWidget>("btnStartg")->isVisible());
    // Visibility follows the view and the enabled state follows the nickname, two separate
    // conditions. Both fail here, so the button is checked for each by itself.
    EXPECT_FALSE(t.control<QWidget>("btnStartg")->isEnabled());  // no nickname yet
    EXPECT_FALSE(t.control<QWidget>("redparty")->isVisible());
    EXPECT_FALSE(t.control<QWidget>("setGrup")->isVisible());
    EXPECT_FALSE(t.control<QWidget>("Grpwinl")->isVisible());
    EXPECT_FALSE(t.game_window().isVisible());
    // The six buttons of the bottom row are 100 wide and stand 106 apart: from x = 2 the sixth
    // begins at 2 + 5 * 106 = 532 and ends at 632, just inside the window's width of 633. The last
    // two rows belong to the Gameline view. Their places can be read while they are hidden,
    // because a hidden widget keeps its geometry.
    const struct {
        const char* name;
        QRect place;
        const char* text;
    } buttons[] = {
        {"btnShowf", {2, 428, 100, 25}, "Show fields"},
        {"btngameline", {108, 428, 100, 25}, "Gameline"},
        {"btnset", {214, 428, 100, 25}, "Settings"},
        {"btnwinlist", {320, 428, 100, 25}, "Winlist"},
        {"btnabout", {426, 428, 100, 25}, "About"},
        {"btnExit", {532, 428, 100, 25}, "Exit"},
        {"btnStartg", {529, 370, 97, 25}, "Start game"},
        {"btnpause", {530, 330, 97, 25}, "Pause game"},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(t.control<QPushButton>(b.name)->geometry(), b.place) << b.name;
        EXPECT_EQ(t.control<QPushButton>(b.name)->text(), b.text);
    }
    // The theme of a first start: sounds loaded, picture on the fields.
    EXPECT_EQ(t.session->sound_device().size(), sound_names.size());
    EXPECT_EQ(t.control<QLineEdit>("Edittheme")->text(), t.dir.filePath("default.zth"));
    EXPECT_EQ(t.game_window().pictures().field(Side::player).pixel(100, 100), 0x1e285au);
    EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join("\n").toStdString();
}

// The steps build on one another: each click is judged by what it shows and by what it hides of
// the view before it, so a step moved or left out changes what the following checks prove.
TEST(Views, EachButtonShowsItsViewAndWinlistTwiceAnimatesOnce) {
    ProgramTable t;
    t.click("btngameline");
    EXPECT_EQ(t.window->main_view(), MainView::gameline);
    EXPECT_TRUE(t.control<QWidget>("redparty")->isVisible());
    EXPECT_TRUE(t.control<QWidget>("btnStartg")->isVisible());
    EXPECT_TRUE(t.control<QWidget>("btnpause")->isVisible());
    EXPECT_FALSE(t.control<QWidget>("panellogo")->isVisible());
    EXPECT_FALSE(t.control<QWidget>("labemail")->isVisible());

    t.click("btnset");
    EXPECT_TRUE(t.control<QWidget>("grupkeys")->isVisible());
    EXPECT_TRUE(t.control<QWidget>("setGrup")->isVisible());
    EXPECT_FALSE(t.control<QWidget>("redparty")->isVisible());
    EXPECT_EQ(t.control<QWidget>("grupkeys")->pos(), QPoint(169, 4));
    EXPECT_EQ(t.control<QWidget>("setGrup")->pos(), QPoint(149, 229));

    t.click("btnwinlist");
    auto* winlist = t.control<WinlistGroup>("Grpwinl");
    EXPECT_TRUE(winlist->isVisible());
    EXPECT_EQ(winlist->pos(), QPoint(120, 19));
    EXPECT_TRUE(winlist->animating());
    // The first animation has to run out before the second click. Were it still going, the check
    // after that click could not tell an old animation from a newly started one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !winlist->animating(); }, 5000));
    t.click("btnwinlist");
    EXPECT_FALSE(winlist->animating());

    t.click("btnabout");
    EXPECT_TRUE(t.control<QWidget>("panellogo")->isVisible());
    EXPECT_FALSE(winlist->isVisible());

    // Leaving a view whose control has the focus must not pass it on into a key field, which
    // would open the key dialog.
    t.click("btngameline");
    t.control<QWidget>("redparty")->setFocus();
    // Were the dialog to open, it would wait modally for a key: note it and give it one.
    bool dialog_opened = false;
    // The timer is set before the switch because a modal dialog would block inside switch_view,
    // and only its own event loop could then run this code. If no dialog opens, the timer fires in
    // the short wait below, finds the dialog hidden and leaves dialog_opened false.
    QTimer::singleShot(0, [&] {
        if (!t.window->key_dialog().isVisible()) return;
        dialog_opened = true;
        QTest::keyClick(&t.window->key_dialog(), Qt::Key_A);
    });
    // Qt hands the focus on when the widget that has it is hidden, which is the moment under test.
    // A mouse click could take the focus away from redparty first, so the switch is called
    // directly.
    t.window->switch_view(MainView::settings);  // as from a key that presses the button
    // This wait lets the queued timer run while the variables it refers to still exist.
    QTest::qWait(10);
    EXPECT_FALSE(dialog_opened);
    t.click("btngameline");
    t.click("btnabout");
    t.click("btnabout");  // again: shown again, nothing hidden
    EXPECT_TRUE(t.control<QWidget>("labver")->isVisible());
}

// A new player learns why Start cannot be pressed yet: the empty nickname box says what goes in
// it, and the Gameline view says that a nickname enables Start, for exactly as long as that is
// so, beside the view's controls rather than over them.
TEST(FirstGame, HintsLeadToANicknameAndGoOnceOneIsGiven) {
    ProgramTable t;
    // Editname is looked up as a plain widget, and the placeholder is read from the line edit
    // inside it.
    EXPECT_EQ(t.control<QWidget>("Editname")->findChild<QLineEdit*>()->placeholderText(),
              "Your name");
    auto* hint = t.control<QLabel>("starthint");
    EXPECT_FALSE(hint->isVisible());  // the About view is shown
    t.click("btngameline");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "Enter a nickname in Settings to enable Start game.");
    // geometry() is relative to the parent, so this comparison holds only while the hint and the
    // three controls share one. Moving any of them into a container of its own would make the test
    // meaningless without making it fail.
    for (const char* name : {"redparty", "btnStartg", "btnpause"}) {
        EXPECT_FALSE(hint->geometry().intersects(t.control<QWidget>(name)->geometry())) << name;
    }
    EXPECT_EQ(t.control<QWidget>("btnStartg")->toolTip(), "Go");

    t.set_nickname("Ann");
    EXPECT_FALSE(hint->isVisible());
    // The hint is looked at again with the Gameline view surely in front, since being hidden in
    // another view would say nothing about the nickname.
    t.click("btngameline");
    EXPECT_TRUE(t.control<QWidget>("btnStartg")->isEnabled());
    EXPECT_FALSE(hint->isVisible());

    // A nickname from the settings file enables Start from the beginning: no hint at all.
    t.window->close();
    t.make_window();
    t.click("btngameline");
    EXPECT_TRUE(t.control<QWidget>("btnStartg")->isEnabled());
    // The label is looked up anew, because the pointer in hint belongs to the window that was
    // there before make_window.
    EXPECT_FALSE(t.control<QLabel>("starthint")->isVisible());
}

TEST(StartAndStop, StopAtOnceWritesTwoRedLinesAndLeavesTheWinlist) {
    ProgramTable t;
    t.set_nickname("Ann");
    EXPECT_TRUE(t.control<QWidget>("btnStartg")->isEnabled());
    // This is a copy, not a reference, so it keeps the list as it was before the game and can be
    // compared entry by entry at the end.
    const Winlist before = t.session->winlist();
    t.click("btngameline");
    t.click("btnStartg");
    EXPECT_TRUE(t.game_window().isVisible());
    EXPECT_EQ(t.state().game_running, 1);
    EXPECT_EQ(t.control<QPushButton>("btnStartg")->text(), "Stop game");
    EXPECT_TRUE(t.control<QWidget>("btnpause")->isEnabled());
    EXPECT_EQ(t.game_window().findChild<QLabel*>("pllab")->text(), "Ann");

    // The same button starts and stops: its caption and its effect depend on whether a game is
    // running, so this second click ends the game begun by the first.
    t.click("btnStartg");
    EXPECT_EQ(t.gameline(), "* The game has started *\n* The game has ended *\n");
    EXPECT_EQ(t.line_colour(0), QColor(255, 0, 0));
    EXPECT_EQ(t.line_colour(1), QColor(255, 0, 0));
    EXPECT_EQ(t.control<QPushButton>("btnStartg")->text(), "Start game");
    EXPECT_FALSE(t.control<QWidget>("btnpause")->isEnabled());
    // A game stopped by hand leaves its window open with both timers off. A game that ends by
    // itself hides the window instead, which is what sets the hand-over to the main window going.
    EXPECT_TRUE(t.game_window().isVisible());
    EXPECT_FALSE(t.game_window().timer1().enabled());
    EXPECT_FALSE(t.game_window().timer2().enabled());
    EXPECT_EQ(t.state().game_running, 0);
    // Places in the winlist count from 1, so the loop runs from 1 up to and including
    // winlist_size.
    for (int i = 1; i <= winlist_size; ++i) EXPECT_EQ(t.session->winlist().at(i), before.at(i));
}

TEST(StartAndStop, PauseThenStopLiftsThePause) {
    ProgramTable t;
    t.set_nickname("Ann");
    t.click("btngameline");
    t.click("btnStartg");
    t.click("btnpause");
    EXPECT_EQ(t.control<QPushButton>("btnpause")->text(), "Unpause game");
    EXPECT_TRUE(t.game_window().findChild<QLabel*>("pauselab")->isVisible());
    EXPECT_EQ(t.state().game_paused, 1);
    // Stopping has to undo the pause as well: the label, the button's caption and the flag all go
    // back. A flag left at 1 would carry the pause past the end of the game.
    t.click("btnStartg");
    EXPECT_FALSE(t.game_window().findChild<QLabel*>("pauselab")->isVisible());
    EXPECT_EQ(t.control<QPushButton>("btnpause")->text(), "Pause game");
    EXPECT_FALSE(t.control<QWidget>("btnpause")->isEnabled());
    EXPECT_EQ(t.state().game_paused, 0);
    // The pause key does nothing until the next start.
    t.game_window().game().state().player().piece_in_play = 1;
    // A piece was put in play just above, so that the lack of one cannot be the reason why the key
    // is ignored. What remains is that no game is running.
    QTest::keyClick(&t.game_window(), Qt::Key_P);
    EXPECT_EQ(t.state().game_paused, 0);
}

TEST(HandOver, AGameThatEndsByItselfWritesTheResult) {
    ProgramTable t;
    t.set_nickname("Ann");
    t.click("btngameline");
    t.click("btnStartg");
    // The computer's next piece cannot enter: the player wins with an empty field.
    testing::set_field(t.state().computer(), std::vector<std::string>(22, "#.##########"));
    // Each row set above has one gap in twelve cells, so no row is complete, yet the field is
    // blocked up to the top. Calling the timer's handler directly makes the next step happen now
    // instead of after the timer's interval.
    t.game_window().game().Timer1Timer();
    EXPECT_FALSE(t.game_window().isVisible());
    // The main window comes back and takes the result in.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return t.session->winlist().at(1).totalg == 1; }, 2000));
    // The hand-over has already taken the ended game, so nothing is left that a later start could
    // record a second time.
    EXPECT_FALSE(t.session->game().take_ended_game());
    EXPECT_EQ(t.gameline(),
              "* The game has started *\n"
              "* The game has ended *\n"
              "* Player Ann won! *\n"
              "Player Ann gets 4 points, total=4, rank=1\n"
              "Total games won:Ann 1, Computer 0\n"
              "Today games won:Ann 1, Computer 0\n");
    EXPECT_EQ(t.line_colour(1), QColor(255, 0, 0));
    for (int line = 2; line <= 5; ++line) EXPECT_EQ(t.line_colour(line), QColor(0, 128, 0));
    EXPECT_EQ(t.control<QPushButton>("btnStartg")->text(), "Start game");
    EXPECT_FALSE(t.control<QWidget>("btnpause")->isEnabled());
    EXPECT_EQ(t.session->winlist().at(1).points, 4);
}

TEST(HandOver, AResultStillPendingAtStartIsRecordedFirst) {
    ProgramTable t;
    t.set_nickname("Ann");
    t.click("btngameline");
    t.click("btnStartg");
    // The game ends while this window stays active: the fields are already out of sight, so
    // nothing brings this window up again.
    t.game_window().hide();
    // The computer's side is marked as topped out before end_game runs, which makes the player the
    // winner. The result then waits in the game object, as the zero count in the winlist shows.
    t.state().computer().topped_out = 1;
    rules::end_game(t.state(), t.session->game().context().output);
    EXPECT_EQ(t.session->winlist().at(1).totalg, 0);
    // The handler is called directly, so no event is processed between the end of the old game and
    // this start. Otherwise the window might take the result in by another way and the test would
    // prove nothing about the start.
    t.window->btnStartgClick();
    EXPECT_FALSE(t.session->game().take_ended_game());
    EXPECT_EQ(t.session->winlist().at(1).totalg, 1);
    EXPECT_EQ(t.state().game_running, 1);
    // The start line is the last one, so the old result was written before the new game was
    // announced. With the order reversed, the old game's lines would appear to belong to the new
    // one.
    EXPECT_TRUE(t.gameline().endsWith("* The game has started *"));
}

TEST(Settings, AreWrittenAtCloseAndComeBack) {
    ProgramTable t;
    t.set_nickname("Ann");
    // The box is set through Qt's property system, so the test needs no knowledge of the widget's
    // class. The same goes for chksnd further down.
    t.control<QWidget>("chkqfall")->setProperty("checked", true);
    t.window->close();
    platform::IniFile ini(t.dir.filePath("kubrano.ini"));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(u"Main", u"Nickname"), "Ann");
    // Places without a name are written as empty entries between the semicolons, so the position
    // of a name in this line is its place in the list.
    EXPECT_EQ(ini.value(u"Main", u"Winlist"), "Ann;Computer;;;;;;;;;");
    EXPECT_EQ(ini.value(u"Misc", u"qfall"), "on");
    // The test changes no key, so this line shows that untouched bindings are written too, and by
    // the key's name rather than its code.
    EXPECT_EQ(ini.value(u"Keys", u"3"), "Space");

    t.make_window();
    EXPECT_EQ(t.control<QLineEdit>("Editmid")->text(), "");
    // The tick set before the close comes back as no_block_delay in the session, which shows that
    // the "qfall" entry is both written and read.
    EXPECT_TRUE(t.session->no_block_delay());
    EXPECT_EQ(t.session->entry_name(Side::player), "Ann");
    EXPECT_TRUE(t.control<QWidget>("btnStartg")->isEnabled());
}

TEST(Escape, ClosesOnlyWhenTheWindowItselfHasTheFocus) {
    ProgramTable t;
    t.control<QPushButton>("btnabout")->setFocus();
    // Qt passes a key that the focused widget does not use on to its parent, so this Escape can
    // reach the window as well. The window therefore has to look at where the focus is, not merely
    // at the key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(t.window->isVisible());
    t.window->setFocus();
    QTest::keyClick(t.window.get(), Qt::Key_Escape);
    EXPECT_FALSE(t.window->isVisible());
    // Closing with Escape goes through the same saving as any other close.
    EXPECT_TRUE(QFile::exists(t.dir.filePath("kubrano.ini")));
}

TEST(MidiPath, AbsoluteOrDriveNamesStayAndBareNamesLieInTheStartFolder) {
    EXPECT_EQ(midi_path("/music/tune.mid", "/home/ann"), "/music/tune.mid");
    EXPECT_EQ(midi_path("C:\\music\\tune.mid", "/home/ann"), "C:\\music\\tune.mid");
    EXPECT_EQ(midi_path("tune.mid", "/home/ann"), "/home/ann/tune.mid");
    // Backslashes become slashes when the name is joined to the folder, while the drive name above
    // keeps its own because it is returned as it stands.
    EXPECT_EQ(midi_path("music\\tune.mid", "/home/ann"), "/home/ann/music/tune.mid");
}

TEST(Themes, ReadingFollowsTheFileAndLaterThemesOverrideByName) {
    ProgramTable t({}, false);
    QDir folder(t.dir.path());
    folder.mkpath("elsewhere/sfx");
    write_wave(t.dir.filePath("elsewhere/sfx/start.wav"));
    write_wave(t.dir.filePath("elsewhere/sfx/won.wav"));
    write_picture(t.dir.filePath("elsewhere/pic.bmp"));
    // Capital names, backslashes, a relative folder, a missing file that is skipped silently.
    write_text(t.dir.filePath("elsewhere/first.zth"),
               "[GRAPHICS]\nBitmaps_File=pic.bmp\n[sounds]\nGAME_START=sfx\\start.wav\n"
               "you_won=sfx/won.wav\nyou_lost=sfx/missing.wav\n[Music]\nmidifile=tune.mid\n");
    const platform::Result<Theme> read =
        read_theme_file(t.dir.filePath("elsewhere/first.zth"), t.dir.path());
    // A fatal check is needed here, since the next line takes the value out of the result.
    ASSERT_TRUE(read) << read.message();
    const Theme& first = read.value();
    EXPECT_EQ(first.tile_sheet_file, t.dir.filePath("elsewhere/pic.bmp"));
    // Three sounds are listed and the file of one is missing, so two remain. The check is fatal
    // because the next lines index both entries.
    ASSERT_EQ(first.sounds.size(), 2u);
    EXPECT_EQ(first.sounds[0].name, "you_won");  // in the order of the sound names
    EXPECT_EQ(first.sounds[1].name, "game_start");
    // A theme kept elsewhere names its music beside it, whatever the start folder.
    EXPECT_EQ(first.midi_field, t.dir.filePath("elsewhere/tune.mid"));

    // loadtheme takes its file from chosen_file, so the path has to be set before each call.
    t.chosen_file = t.dir.filePath("elsewhere/first.zth");
    t.window->loadtheme();
    EXPECT_EQ(t.control<QLineEdit>("Edittheme")->text(), t.chosen_file);
    EXPECT_TRUE(t.session->sound_device().contains("you_won"));

    // A second theme without "you_won" and with an empty midifile.
    write_wave(t.dir.filePath("start2.wav"));
    write_text(t.dir.filePath("second.zth"),
               "[Sounds]\ngame_start=start2.wav\n[Music]\nmidifile=\n");
    t.chosen_file = t.dir.filePath("second.zth");
    t.window->loadtheme();
    // The first theme gave two sounds and the second adds one, which makes three: the new
    // game_start is counted beside the old one, and you_won stays available although the second
    // theme does not name it.
    EXPECT_EQ(t.session->sound_device().size(), 3u);
    EXPECT_TRUE(t.session->sound_device().contains("you_won"));
    // An empty midifile clears the music, unlike a sound or a picture that a theme leaves out,
    // which stays from the theme before.
    EXPECT_EQ(t.control<QLineEdit>("Editmid")->text(), "");
    EXPECT_FALSE(t.session->music_chosen());
    // The picture of the first theme stays: the second names none.
    EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join("\n").toStdString();
}

TEST(Themes, AThemeInTheStartFolderKeepsItsMidiNameAsWritten) {
    ProgramTable t;
    write_text(t.dir.filePath("music.zth"), "[Music]\nmidifile=songs\\tune.mid\n");
    // The theme is held by value because the result is a temporary that ends with this statement.
    // A reference into it could be left dangling.
    const Theme theme = read_theme_file(t.dir.filePath("music.zth"), t.dir.path()).value();
    // The name stays relative and only its backslash is turned. The start folder is added later by
    // midi_path, as the next check does.
    EXPECT_EQ(theme.midi_field, "songs/tune.mid");
    EXPECT_EQ(midi_path(theme.midi_field, t.dir.path()), t.dir.filePath("songs/tune.mid"));
}

TEST(Themes, AMissingThemeEmptiesTheMusicAndNamesNoPicture) {
    ProgramTable t;
    const platform::Result<Theme> read =
        read_theme_file(t.dir.filePath("nowhere.zth"), t.dir.path());
    // A theme file that does not exist counts as an empty theme, not as a failure, so callers
    // cannot use the result to find out whether the file was there.
    ASSERT_TRUE(read) << read.message();
    const Theme& theme = read.value();
    EXPECT_TRUE(theme.midi_field.isEmpty());
    EXPECT_TRUE(theme.tile_sheet_file.isEmpty());
    EXPECT_TRUE(theme.sounds.empty());
}

TEST(Sounds, OnlyWhenTickedAndOnlyWhatTheThemeHas) {
    ProgramTable t({}, false);
    write_wave(t.dir.filePath("start.wav"));
    write_text(t.dir.filePath("only_start.zth"), "[Sounds]\ngame_start=start.wav\n");
    t.chosen_file = t.dir.filePath("only_start.zth");
    t.window->loadtheme();
    t.set_nickname("Ann");
    t.click("btngameline");
    t.click("btnStartg");
    EXPECT_EQ(t.session->sound_device().sounding(), std::vector<std::string>{"game_start"});
    t.session->play_sound("you_won");  // the theme has none: silence
    EXPECT_EQ(t.session->sound_device().sounding(), std::vector<std::string>{"game_start"});
    t.click("btnStartg");

    t.control<QWidget>("chksnd")->setProperty("checked", false);
    // No theme is loaded after the tick is removed, so the setting has to be consulted when a
    // sound is asked for, not when the theme is read.
    t.session->play_sound("game_start");
    EXPECT_EQ(t.session->sound_device().sounding().size(), 1u);  // still only the first one
}

TEST(Music, AMidiFileThatCannotBeOpenedIsReportedAndTheGameStartsWithoutIt) {
    ProgramTable t;
    write_text(t.dir.filePath("broken.mid"), "not a tune at all");
    t.control<QLineEdit>("Editmid")->setText("broken.mid");
    t.set_nickname("Ann");
    t.click("btngameline");
    t.click("btnStartg");
    // Exactly one message is expected, and the game runs in spite of it: music that fails must
    // neither stop the start nor be reported twice.
    ASSERT_EQ(t.messages.size(), 1);
    EXPECT_EQ(t.state().game_running, 1);
    EXPECT_FALSE(t.session->music_player().playing());
}

// One quarter note at 300 bpm: a tune of 200 ms.
void write_short_tune(const QString& file) {
    using namespace kubrano::test;
    // The header sets 480 ticks to a quarter note and the tempo is 200,000 microseconds for each.
    // The note ends 480 ticks after it begins, which is one quarter or 200 ms, and the end of the
    // track follows with no delay, so nothing lengthens a pass.
    const Bytes tune =
        midi_file({midi_header(0, 1, 480),
                   midi_track({tempo(0, 200'000), event(0, {0xC0, 0}), event(0, {0x90, 72, 90}),
                               event(480, {0x80, 72, 0}), end_of_track(0)})});
    QFile out(file);
    // A fatal check leaves only this helper, not the test that called it, so the test goes on
    // without its tune and fails at its own checks.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file is closed and flushed when out goes out of scope at the end of the helper, so the
    // caller can have it read straight away.
    out.write(reinterpret_cast<const char*>(tune.data()), static_cast<qint64>(tune.size()));
}

TEST(Music, TheTuneRepeatsWhileTheGameRunsAndFallsSilentWhenItStops) {
    ProgramTable t;
    write_short_tune(t.dir.filePath("tune.mid"));
    t.control<QLineEdit>("Editmid")->setText("tune.mid");  // a bare name lies in the start folder
    t.set_nickname("Ann");
    t.click("btngameline");
    t.click("btnStartg");
    platform::MusicPlayer& music = t.session->music_player();
    EXPECT_EQ(QString::fromStdString(music.file_name()), t.dir.filePath("tune.mid"));
    EXPECT_TRUE(music.playing());
    // Several passes of the 200 ms tune later it still plays: each end started it again.
    QTest::qWait(700);
    // The 700 ms waited are three and a half passes of 200 ms. A tune played just once would have
    // been silent for about half a second by now.
    EXPECT_TRUE(music.playing());
    t.click("btnStartg");
    EXPECT_FALSE(music.playing());

    // Paused, the tune plays to its end and then stays silent.
    t.click("btnStartg");
    EXPECT_TRUE(music.playing());
    t.click("btnpause");
    // Pausing does not cut the tune off, so the test waits for the running pass to end. The
    // further 300 ms, longer than a whole pass, give an unwanted repeat time to show itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !music.playing(); }, 2000));
    QTest::qWait(300);
    EXPECT_FALSE(music.playing());
    EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join("\n").toStdString();
}

// The table's theme with its sounds and picture, and a short tune in the folder as its music.
void write_theme_with_tune(const QTemporaryDir& dir) {
    // The theme has to be written before the session that should use it is made. This replaces
    // default.zth but refers to the sounds and the picture already in the default folder, so the
    // folder must have been filled beforehand.
    write_short_tune(dir.filePath("tune.mid"));
    QString sounds;
    for (std::string_view name : sound_names) {
        // A string_view need not end in a null character, so its length is passed along.
        const QString n = QString::fromLatin1(name.data(), qsizetype(name.size()));
        sounds += n + "=default\\" + n + ".wav\n";
    }
    write_text(dir.filePath("default.zth"),
               "[Graphics]\nbitmaps_file=default\\tiles.bmp\n[Sounds]\n" + sounds +
                   "[Music]\nmidifile=tune.mid\n");
}

TEST(StagedStart, SoundAndPadsComeAfterTheWindowAndAGameBegunMeanwhileGetsItsMusic) {
    // The last argument keeps the table from making its window at once. That leaves room to write
    // the theme and set staged, both of which must be in place before make_window.
    ProgramTable t({}, true, false);
    write_theme_with_tune(t.dir);
    t.staged = true;
    t.make_window();
    Session& session = *t.session;
    platform::SoundDevice& sound = session.sound_device();
    platform::MusicPlayer& music = session.music_player();

    // The window is up and SDL untouched: the theme's sounds wait, nothing plays, no pad is
    // watched, and a game can start all the same.
    EXPECT_FALSE(session.sound_ready());
    // The count is already complete although nothing can sound yet: the names are held by the
    // device object before it is opened, and play answers false until then.
    EXPECT_EQ(sound.size(), sound_names.size());
    EXPECT_FALSE(sound.play("game_start"));
    EXPECT_FALSE(session.gamepads().pads().available());
    t.set_nickname("Ann");
    t.click("btngameline");
    t.click("btnStartg");
    ASSERT_TRUE(session.game_on());
    EXPECT_FALSE(music.playing());

    bool ready = false;
    session.open_sound_later([&ready] { ready = true; });
    // The callback arrives through the event loop, which qWaitFor keeps running. It writes to
    // ready by reference, so the test must not end before it has come.
    ASSERT_TRUE(QTest::qWaitFor([&ready] { return ready; }, 10'000));
    EXPECT_TRUE(session.sound_ready());
    EXPECT_TRUE(sound.is_open());
    EXPECT_EQ(sound.size(), sound_names.size());
    EXPECT_TRUE(sound.play("game_start"));
    // The game under way gets its tune at once.
    EXPECT_EQ(QString::fromStdString(music.file_name()), t.dir.filePath("tune.mid"));
    EXPECT_TRUE(music.playing());
    EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join("\n").toStdString();
}

TEST(StagedStart, AProgramClosedBeforeTheSoundArrivesEndsWithoutTheHandOver) {
    ProgramTable t("[Main]\nNickname=Ann\n", true, false);
    t.staged = true;
    t.make_window();
    t.session->open_sound_later([] { ADD_FAILURE() << "a hand-over after the end"; });
    // The window uses the session, so it has to go first.
    t.window.reset();
    t.session.reset();  // waits for the worker and closes what it opened
    // A hand-over still queued from the worker would be delivered during this wait and report the
    // failure set above. Without the wait the test could end before noticing it.
    QTest::qWait(100);
}

// The program's own start: a staged session and a window that builds only its first view.
struct FirstViewOnly {
    // The table is declared first and so destroyed last, which keeps its temporary folder and its
    // list of messages alive for the session and window below.
    ProgramTable table{{}, true, false};
    QByteArray settings;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
    FirstViewOnly() {
        // The table's own window and session give way to the pair made here over the same folder.
        // They go before the files are written, so that nothing they save can overwrite the
        // settings.
        table.window.reset();
        table.session.reset();
        write_theme_with_tune(table.dir);
        settings =
            "[Main]\nNickname=Ann\ntheme=" + table.dir.filePath("default.zth").toUtf8() + "\n";
        write_text(table.dir.filePath("kubrano.ini"), QString::fromUtf8(settings));
        session = std::make_unique<Session>(test_session_hooks(table.dir.path(), table.messages),
                                            Session::StagedStart{});
        window = std::make_unique<MainWindow>(*session, default_main_window_hooks(),
                                              MainWindowStart::first_view_only);
    }
    ~FirstViewOnly() {
        window.reset();
        session.reset();
    }
    // The result is null for a control that has not been built, and the tests use this to tell a
    // missing view from a hidden one.
    template <class T>
    T* find(const char* name) {
        return window->findChild<T*>(name);
    }
};

TEST(StagedStart, TheFirstFrameHasTheButtonsAndAboutAndTheRestComesAfterIt) {
    FirstViewOnly t;
    EXPECT_FALSE(t.session->start_finished());
    for (const char* button :
         {"btnShowf", "btngameline", "btnset", "btnwinlist", "btnabout", "btnExit"})
        EXPECT_NE(t.find<QPushButton>(button), nullptr) << button;
    EXPECT_NE(t.find<QLabel>("labver"), nullptr);
    EXPECT_EQ(t.find<QTextEdit>("redparty"), nullptr);
    EXPECT_EQ(t.find<QGroupBox>("setGrup"), nullptr);

    bool painted_first = false;
    bool finished = false;
    // A local class cannot use the variables of the function around it, so the flag is handed in
    // as a pointer. The filter returns false to let each event go on to the window; otherwise it
    // would swallow the paint it is watching for.
    struct PaintSeen : QObject {
        bool* seen;
        explicit PaintSeen(bool* s) : seen(s) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) *seen = true;
            return false;
        }
    } paint_seen(&painted_first);
    // The filter is installed before show(), so the first paint cannot slip past it.
    t.window->installEventFilter(&paint_seen);
    new AfterFirstPaint(*t.window, [&] {
        EXPECT_TRUE(painted_first) << "the rest came before the first frame";
        t.window->finish_start();
        finished = true;
    });
    t.window->show();
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 5000));
    t.window->removeEventFilter(&paint_seen);
    EXPECT_TRUE(t.session->start_finished());
    EXPECT_NE(t.find<QTextEdit>("redparty"), nullptr);
    // The other views are made hidden, and About stays in front.
    EXPECT_TRUE(t.find<QLabel>("labver")->isVisible());
    EXPECT_FALSE(t.find<QGroupBox>("setGrup")->isVisible());
    EXPECT_EQ(t.session->sound_device().size(), sound_names.size())
        << t.table.messages.join("\n").toStdString();
}

TEST(StagedStart, AWindowThatIsNotPaintedGetsTheRestAllTheSame) {
    FirstViewOnly t;
    bool finished = false;
    // With no paint to wait for, the callback has to come by the time limit instead. The wait
    // below allows that limit plus 5 seconds for a slow machine.
    new AfterFirstPaint(*t.window, [&] {
        t.window->finish_start();
        finished = true;
    });
    // Never shown, so never painted: as a window started minimised.
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; },
                                AfterFirstPaint::unpainted_wait_ms + 5000));
    EXPECT_TRUE(t.session->start_finished());
}

TEST(StagedStart, AButtonPressedBeforeTheRestIsBuiltBuildsItFirst) {
    FirstViewOnly t;
    t.window->show();
    // This test never calls finish_start itself, so if the start is finished afterwards, the click
    // has done it, before switching to a view that did not exist yet.
    QTest::mouseClick(t.find<QPushButton>("btnset"), Qt::LeftButton);
    ASSERT_TRUE(t.session->start_finished());
    EXPECT_EQ(t.window->main_view(), MainView::settings);
    EXPECT_TRUE(t.find<QGroupBox>("setGrup")->isVisible());
    EXPECT_FALSE(t.find<QLabel>("labver")->isVisible());
}

TEST(StagedStart, AProgramClosedBeforeTheRestIsBuiltSavesAsAnyClose) {
    FirstViewOnly t;
    t.window->show();
    EXPECT_TRUE(t.window->close());
    // The close has to finish the start before it saves. Otherwise the controls holding most
    // settings would not exist, and the file would lose what it held.
    EXPECT_TRUE(t.session->start_finished());
    // Saved with the theme read: the same lines a close after the start would write.
    QFile file(t.table.dir.filePath("kubrano.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.contains("Nickname=Ann")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("theme=" + t.table.dir.filePath("default.zth").toUtf8()))
        << saved.toStdString();
    // The settings written by the fixture have no Midifile line. The name comes from the theme
    // alone, so finding it here proves that the theme was read before the save.
    EXPECT_TRUE(saved.contains("Midifile=tune.mid")) << saved.toStdString();
}

TEST(About, TheContactLinkTurnsRedUnderTheMouseAndBlueBesideIt) {
    ProgramTable t;
    auto* link = t.control<QLabel>("labemail");
    EXPECT_EQ(link->text(), contact_address);
    // Plain move events, as the pointer makes them without a button down.
    const auto move_over = [](QWidget* widget, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the colour can be checked directly
        // afterwards.
        QApplication::sendEvent(widget, &move);
    };
    move_over(link, {5, 5});
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // This move goes to the window and not to the link, so it is the window that has to turn the
    // colour back.
    move_over(t.window.get(), {600, 50});
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST(Gamepad, TheSettingsFileRemapsButtonsAndNamesWhatItCannotUse) {
    ProgramTable t("[Main]\nNickname=Ann\n[Gamepad]\na=drop\nc=drop\nstart=jump\n");
    const game::GamepadMapping& mapping = t.session->gamepads().keys().mapping();
    EXPECT_EQ(mapping.slot(platform::PadButton::a), play::KeySlot::drop);
    // "jump" names no action, so the line is dropped and the button keeps the pause it had, while
    // the valid line for "a" still takes effect. Both faults arrive in one message.
    EXPECT_EQ(mapping.slot(platform::PadButton::start), play::KeySlot::pause);
    ASSERT_EQ(t.messages.size(), 1);
    EXPECT_TRUE(t.messages[0].contains("[Gamepad]"));
    EXPECT_TRUE(t.messages[0].contains("\"c\" is not a gamepad button"));
    EXPECT_TRUE(t.messages[0].contains("\"jump\""));
}

// Thousands of faulty lines once made a message box taller than the screen.
TEST(Gamepad, AMessageListsAFewFaultyEntriesAndCountsTheRest) {
    QString settings = QStringLiteral("[Main]\nNickname=Ann\n[Gamepad]\n");
    for (int i = 0; i < 20'000; ++i) settings += QStringLiteral("pedal%1=drop\n").arg(i);
    // The one valid line comes after all the faulty ones, so it takes effect only if reading goes
    // on past the point where the message stops listing them.
    settings += QStringLiteral("a=pause\n");
    ProgramTable t(settings);
    EXPECT_EQ(t.session->gamepads().keys().mapping().slot(platform::PadButton::a),
              play::KeySlot::pause);
    ASSERT_EQ(t.messages.size(), 1);
    const QStringList lines = t.messages[0].split(u'\n');
    // One heading, five entries and one closing count make seven lines, and 20,000 - 5 leaves the
    // 19,995 named in the last. The check is fatal because the lines are indexed below.
    ASSERT_EQ(lines.size(), 7) << t.messages[0].left(500).toStdString();
    EXPECT_TRUE(lines[0].contains("[Gamepad]"));
    EXPECT_EQ(lines[1], u"\"pedal0\" is not a gamepad button");
    EXPECT_EQ(lines[5], u"\"pedal4\" is not a gamepad button");
    EXPECT_EQ(lines[6], u"... and 19995 more.");
}

}  // namespace
}  // namespace kubrano::frontend
