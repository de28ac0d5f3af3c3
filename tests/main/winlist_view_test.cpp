// SPDX-License-Identifier: GPL-3.0-or-later
// The winlist as the player sees it: the bands, colours, columns and frame of the still table,
// and a drop-in that ends by itself or when the view is left. The picture is saved as an
// artifact for a look by eye.

#include "main/winlist_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>

#include "support/recording_output.h"

namespace kubrano::frontend {
namespace {

Winlist sample_winlist() {
    Winlist winlist;
    winlist.at(1) = {"Anna", 31, 9, 2};
    winlist.at(2) = {"Computer", 27, 8, 1};
    winlist.at(3) = {"Bert", 12, 4, 0};
    winlist.at(4) = {"Clara", 3, 1, 1};
    return winlist;
}

// Counts the pixels of one colour in a rectangle of the picture.
int count(const QImage& image, const QRect& area, QColor colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

class WinlistViewTest : public ::testing::Test {
  protected:
    WinlistViewTest() : group_(winlist_, random_, clock_) {}

    Winlist winlist_ = sample_winlist();
    testing::ScriptedRandom random_{std::vector<std::uint32_t>(400, 19)};
    testing::FixedTimeOfDay clock_{1000};
    WinlistGroup group_;
};

TEST_F(WinlistViewTest, TheStillTableHasItsBandsColoursColumnsAndFrame) {
    group_.show();
    const QImage picture = group_.grab().toImage();
    QDir().mkpath(QStringLiteral(KUBRANO_ARTIFACT_DIR));
    picture.save(QStringLiteral(KUBRANO_ARTIFACT_DIR "/winlist.png"));

    EXPECT_EQ(group_.size(), QSize(413, 340));
    EXPECT_EQ(group_.title(), u"Winlist");
    EXPECT_EQ(group_.paint_box()->geometry(), QRect(8, 34, 398, 298));
    const QImage box = group_.paint_box()->grab().toImage();

    // Bands of blue from 255 down by 16, the last one cut by the box's height.
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(box.pixelColor(390, 30 * row + 4), QColor(0, 0, 255 - 16 * row)) << row;
    // A black outline on the edge, a white one inside it.
    for (const QPoint corner : {QPoint(0, 0), QPoint(397, 0), QPoint(0, 297), QPoint(397, 297)})
        EXPECT_EQ(box.pixelColor(corner), QColor(Qt::black));
    EXPECT_EQ(box.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(box.pixelColor(396, 296), QColor(Qt::white));

    // The texts in their row colours: red, amber twice, then white; names from x = 5, the
    // numbers at 105, 180 and 300.
    const QColor text_colours[] = {
        {255, 0, 0}, {239, 170, 27}, {239, 170, 27}, Qt::white, Qt::white};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const int top = 30 * row + 7;
        const QColor colour = text_colours[row];
        EXPECT_GT(count(box, QRect(5, top, 90, 19), colour), 20);  // the name, or "None"
        EXPECT_EQ(count(box, QRect(2, top, 3, 19), colour), 0);
        for (const int x : {105, 180, 300}) EXPECT_GT(count(box, QRect(x, top, 20, 19), colour), 5);
        EXPECT_EQ(count(box, QRect(102, top, 3, 19), colour), 0);
    }
    // Only a name is underlined: a line of text colour under "Anna", none under "None".
    const auto underline_row = [&](int row, QColor colour) {
        for (int y = 30 * row + 15; y < 30 * row + 29; ++y)
            if (count(box, QRect(6, y, 30, 1), colour) >= 28) return true;
        return false;
    };
    EXPECT_TRUE(underline_row(0, QColor(255, 0, 0)));
    EXPECT_FALSE(underline_row(4, QColor(Qt::white)));

    QStringList heads;
    for (const QLabel* label : group_.findChildren<QLabel*>()) {
        heads << QStringLiteral("%1@%2").arg(label->text()).arg(label->x());
        EXPECT_TRUE(label->font().bold());
    }
    heads.sort();
    EXPECT_EQ(heads, (QStringList{QStringLiteral("Players:@10"), QStringLiteral("Points:@108"),
                                  QStringLiteral("Today games won:@298"),
                                  QStringLiteral("Total games won:@184")}));
}

TEST_F(WinlistViewTest, TheDropInEndsWhenAllRowsArriveAndLeavesTheFrame) {
    group_.show();
    QSignalSpy finished(&group_, &WinlistGroup::animation_finished);
    group_.animate_winlist();
    EXPECT_TRUE(group_.animating());
    group_.animate_winlist();  // a second press while it runs starts nothing
    EXPECT_EQ(random_.seeds, std::vector<std::uint32_t>{1000});

    const QImage early = group_.paint_box()->grab().toImage();
    QDir().mkpath(QStringLiteral(KUBRANO_ARTIFACT_DIR));
    early.save(QStringLiteral(KUBRANO_ARTIFACT_DIR "/winlist_drop_in.png"));
    EXPECT_NE(early.pixelColor(0, 0), QColor(Qt::black));  // no frame while rows fall
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(group_.animating());
    EXPECT_EQ(random_.bounds.size(), 150U);  // 15 passes of ten rows at 19 pixels a step
    const QImage last = group_.paint_box()->grab().toImage();
    EXPECT_EQ(last.pixelColor(0, 0), QColor(Qt::black));
    // The drop-in writes the last two numbers at 190 and 290.
    EXPECT_GT(count(last, QRect(190, 7, 20, 19), QColor(255, 0, 0)), 5);
    EXPECT_EQ(count(last, QRect(180, 7, 8, 19), QColor(255, 0, 0)), 0);
}

TEST_F(WinlistViewTest, LeavingTheViewEndsTheDropIn) {
    group_.show();
    QSignalSpy finished(&group_, &WinlistGroup::animation_finished);
    group_.animate_winlist();
    group_.hide();
    EXPECT_FALSE(group_.animating());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_LT(random_.bounds.size(), 150U);
}

}  // namespace
}  // namespace kubrano::frontend
