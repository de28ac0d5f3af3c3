// SPDX-License-Identifier: GPL-3.0-or-later
// The settings view with its "More settings..." button, at the scale given as --scale=N (1 when
// not given; the build runs it at every scale): the button stands in room the view leaves free,
// shows its whole text, and every other control keeps its place and its pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <cstring>

#include "main/display_scale.h"
#include "program_table.h"
#include "support/headless.h"

namespace kubrano::frontend {
namespace {

int scale = 1;

// The main window's own children that the settings view shows: its two groups, the button,
// and the row of six that every view shows.
std::vector<QWidget*> shown_controls(const MainWindow& window) {
    std::vector<QWidget*> shown;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisible()) shown.push_back(child);
    }
    return shown;
}

QImage picture_of(MainWindow& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect on_screen(const QRect& place) {
    return {place.topLeft() * scale, place.size() * scale};
}

TEST(SettingsView, TheMoreSettingsButtonStandsInFreeRoomAndShowsItsWholeText) {
    ProgramTable t;
    t.window->switch_view(MainView::settings);
    auto* more = t.control<QPushButton>("btnmore");
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isVisible());
    EXPECT_EQ(more->geometry(), more_settings_button_place);
    EXPECT_EQ(more->text(), "More settings...");
    EXPECT_TRUE(t.window->rect().contains(more->geometry()));

    const std::vector<QWidget*> shown = shown_controls(*t.window);
    EXPECT_EQ(shown.size(), 2u + 1u + 6u);
    for (const QWidget* control : shown) {
        if (control == more) continue;
        EXPECT_FALSE(control->geometry().intersects(more->geometry()))
            << control->objectName().toStdString();
    }

    QStyleOptionButton option;
    option.initFrom(more);
    option.text = more->text();
    const QRect room = more->style()->subElementRect(QStyle::SE_PushButtonContents, &option, more);
    const QFontMetrics metrics = more->fontMetrics();
    EXPECT_LE(metrics.horizontalAdvance(more->text()), room.width());
    EXPECT_LE(metrics.height(), room.height());
}

TEST(SettingsView, TheSpecifiedControlsKeepTheirPlacesAndThePixelsAroundTheButton) {
    ProgramTable t;
    t.window->switch_view(MainView::settings);
    const struct {
        const char* name;
        QRect place;
    } specified[] = {
        {"grupkeys", {169, 4, 314, 224}},  {"setGrup", {149, 229, 356, 197}},
        {"btnShowf", {2, 428, 100, 25}},   {"btngameline", {108, 428, 100, 25}},
        {"btnset", {214, 428, 100, 25}},   {"btnwinlist", {320, 428, 100, 25}},
        {"btnabout", {426, 428, 100, 25}}, {"btnExit", {532, 428, 100, 25}},
    };
    for (const auto& control : specified)
        EXPECT_EQ(t.control<QWidget>(control.name)->geometry(), control.place) << control.name;

    auto* more = t.control<QPushButton>("btnmore");
    const QImage with_button = picture_of(*t.window);
    more->hide();
    const QImage without = picture_of(*t.window);
    more->show();
    ASSERT_EQ(with_button.size(), QSize(main_window_width, main_window_height) * scale);

    // Without the button its room, and a margin around it, is the window's bare background:
    // no control of the view draws there.
    const QRgb background = without.pixel(on_screen(more->geometry()).center());
    const QRect room = on_screen(more->geometry().adjusted(-2, -1, 2, 1));
    int foreign = 0;
    for (int y = room.top(); y <= room.bottom(); ++y)
        for (int x = room.left(); x <= room.right(); ++x)
            foreign += without.pixel(x, y) != background;
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(background, t.window->palette().color(QPalette::Window).rgb());

    // The button draws inside its own place and nowhere else.
    const QRect place = on_screen(more->geometry());
    int changed_outside = 0;
    int changed_inside = 0;
    for (int y = 0; y < with_button.height(); ++y) {
        for (int x = 0; x < with_button.width(); ++x) {
            if (with_button.pixel(x, y) == without.pixel(x, y)) continue;
            (place.contains(x, y) ? changed_inside : changed_outside) += 1;
        }
    }
    EXPECT_EQ(changed_outside, 0);
    EXPECT_GT(changed_inside, 0);
}

}  // namespace
}  // namespace kubrano::frontend

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scale=", 8) == 0)
            kubrano::frontend::scale = std::atoi(argv[i] + 8);
    }
    kubrano::testing::use_headless_environment();
    QApplication app(argc, argv);
    // Before the first window, as the program itself does.
    kubrano::frontend::apply_scale(kubrano::frontend::scale);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
