// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the three windows stands whole in its control, at its own size, in the game's
// font: none is cut off, none runs into the control beside it, and none had to be made smaller.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "main/key_dialog.h"
#include "platform/fonts.h"
#include "program_table.h"

namespace kubrano::frontend {
namespace {

// A text's size as its control was given it: points in the main window, pixels elsewhere.
struct Size {
    int points = 0;
    int pixels = 0;
};
constexpr Size main_font{8, 0};
Size pixels(int n) {
    return {0, n};
}

::testing::AssertionResult sized(const QWidget& control, Size size) {
    const QFont font = control.font();
    if (size.points && font.pointSize() != size.points)
        return ::testing::AssertionFailure() << "is " << font.pointSize() << " pt";
    if (size.pixels && font.pixelSize() != size.pixels)
        return ::testing::AssertionFailure() << "is " << font.pixelSize() << " px";
    if (QFontInfo(font).family() != QString::fromLatin1(platform::text_family))
        return ::testing::AssertionFailure()
               << "is set in " << QFontInfo(font).family().toStdString();
    return ::testing::AssertionSuccess();
}

// The width a control needs for its text on one line.
int needed_width(const QWidget& control) {
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        const QStyle* style = button->style();
        const int padding = style->pixelMetric(QStyle::PM_ButtonMargin) +
                            2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
        return button->fontMetrics().horizontalAdvance(button->text()) + padding;
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&control))
        return group->fontMetrics().horizontalAdvance(group->title()) + 16;
    return control.sizeHint().width();  // labels and check boxes
}

struct Text {
    const char* what;
    QWidget* control;
    int room;  // pixels from the control's left edge to the next control or the edge
    Size size;
};

void expect_fits(const Text& t) {
    ASSERT_NE(t.control, nullptr) << t.what;
    EXPECT_TRUE(sized(*t.control, t.size)) << t.what;
    EXPECT_LE(needed_width(*t.control), t.room) << t.what;
}

// A word-wrapped label: its words stand within its box, and all its lines within its height.
void expect_wrapped_fits(const char* what, const QLabel* label, Size size) {
    ASSERT_NE(label, nullptr) << what;
    EXPECT_TRUE(sized(*label, size)) << what;
    const QFontMetrics metrics(label->font());
    const QRect need =
        metrics.boundingRect(QRect(0, 0, label->width(), 10'000), Qt::TextWordWrap, label->text());
    EXPECT_LE(need.width(), label->width()) << what;
    EXPECT_LE(need.height(), label->height()) << what;
}

QLabel* label_with_text(QWidget& parent, const QString& text) {
    for (QLabel* label : parent.findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

TEST(TextsFit, MainWindow) {
    ProgramTable t;
    QWidget& settings = *t.control<QWidget>("setGrup");
    QWidget& keys = *t.control<QWidget>("grupkeys");
    QWidget& winlist = *t.control<QWidget>("Grpwinl");
    std::vector<Text> texts;
    for (const char* name : {"btnShowf", "btngameline", "btnset", "btnwinlist", "btnabout",
                             "btnExit", "Button3", "Button4"}) {
        auto* button = t.control<QPushButton>(name);
        texts.push_back({name, button, button->width(), main_font});
    }
    texts.insert(
        texts.end(),
        {
            {"Key configuration", &keys, keys.width(), main_font},
            {"Settings", &settings, settings.width(), main_font},
            {"Winlist", &winlist, winlist.width(), main_font},
            // The nickname box starts at x = 90.
            {"Nick Name:", label_with_text(settings, "Nick Name:"), 90 - 12 - 2, main_font},
            {"Midi file", label_with_text(settings, "Midi file to play during game:"), 336,
             main_font},
            {"theme", label_with_text(settings, "Blockwire/Kubrano Graphic/sound/music theme:"),
             336, main_font},
            {"chkqfall", t.control<QCheckBox>("chkqfall"), 336, main_font},
            {"chksnd", t.control<QCheckBox>("chksnd"), 336, main_font},
            // The winlist's column heads, each up to the next one.
            {"Players:", label_with_text(winlist, "Players:"), 108 - 10 - 2, main_font},
            {"Points:", label_with_text(winlist, "Points:"), 184 - 108 - 2, main_font},
            {"Total games won:", label_with_text(winlist, "Total games won:"), 298 - 184 - 2,
             main_font},
            {"Today games won:", label_with_text(winlist, "Today games won:"), 413 - 298 - 8,
             main_font},
            {"labver", t.control<QLabel>("labver"), 174, pixels(21)},
            // The address stands under the notice, which ends with the logo panel at x = 373.
            {"labemail", t.control<QLabel>("labemail"), 373 - 123, pixels(13)},
        });
    // The key fields start at x = 176.
    for (const char* label :
         {"Rotate piece right:", "Rotate piece left:", "Speed up piece falling:", "Drop pieces:",
          "Move piece left:", "Move piece right:", "Pause game:"}) {
        texts.push_back({label, label_with_text(keys, label), 176 - 29 - 2, main_font});
    }
    for (const Text& text : texts) expect_fits(text);
    // Both captions of the two game buttons.
    for (const auto& [name, captions] :
         {std::pair{"btnStartg", QStringList{"Start game", "Stop game"}},
          std::pair{"btnpause", QStringList{"Pause game", "Unpause game"}}}) {
        auto* button = t.control<QPushButton>(name);
        for (const QString& caption : captions) {
            button->setText(caption);
            expect_fits({name, button, button->width(), main_font});
        }
    }
    expect_wrapped_fits("lablogo", t.control<QLabel>("lablogo"), pixels(13));
    expect_wrapped_fits("starthint", t.control<QLabel>("starthint"), main_font);
}

TEST(TextsFit, KeyDialog) {
    ProgramTable t;
    QLabel* label = t.window->key_dialog().findChild<QLabel*>();
    expect_fits({"Press a key", label, 297 - 42 - 4, pixels(16)});
}

TEST(TextsFit, GameWindowAtTheirWidestValues) {
    ProgramTable t;
    game::GameWindow& fields = t.game_window();
    const auto label = [&](const char* name, const char* widest) {
        auto* l = fields.findChild<QLabel*>(name);
        EXPECT_NE(l, nullptr) << name;
        if (l && widest) {
            l->setText(widest);
            l->adjustSize();
        }
        return l;
    };
    const Text texts[] = {
        // The player's preview caption runs up to the computer's at x = 356.
        {"Label3", label("Label3", nullptr), 356 - 204 - 4, pixels(11)},
        {"Label4", label("Label4", nullptr), 441 - 356 - 2, pixels(11)},
        // The level stands above the counters, between the player's counter and the
        // computer's one at x = 356; the player's counter runs up to the level at x = 299.
        {"levlab", label("levlab", "Level 10"), 356 - 299 - 2, pixels(11)},
        {"lineslab", label("lineslab", "Lines 999"), 299 - 231 - 2, pixels(11)},
        {"lineslab2", label("lineslab2", "Lines 999"), 441 - 356 - 2, pixels(11)},
        {"pauselab", label("pauselab", nullptr), 441 - 281 - 2, pixels(16)},
        {"Label5", label("Label5", nullptr), 438 - 198, pixels(11)},
    };
    for (const Text& text : texts) expect_fits(text);
}

}  // namespace
}  // namespace kubrano::frontend
