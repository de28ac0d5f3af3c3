// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program at scale 2, as a player with a large screen sees it: every window twice
// the size with the layout unchanged inside, and the pictures enlarged pixel for pixel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include "game/field_pictures.h"
#include "main/display_scale.h"
#include "main/key_dialog.h"
#include "program_table.h"
#include "support/headless.h"

namespace kubrano::frontend {
namespace {

constexpr int scale = 2;

// True when `shown` is `picture` with each pixel repeated `scale` times in each direction.
::testing::AssertionResult crisp(const QImage& shown, const QImage& picture) {
    if (shown.size() != picture.size() * scale)
        return ::testing::AssertionFailure() << "size " << shown.width() << "x" << shown.height();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != picture.pixel(x / scale, y / scale))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(ScaleTwo, EveryWindowIsTwiceTheSizeWithItsLayoutUnchanged) {
    ProgramTable t;
    EXPECT_EQ(t.window->size(), QSize(main_window_width, main_window_height));
    EXPECT_EQ(t.window->grab().size(), QSize(main_window_width, main_window_height) * scale);
    // Positions inside stay those of scale 1.
    EXPECT_EQ(t.control<QPushButton>("btnExit")->geometry(), QRect(532, 428, 100, 25));

    t.game_window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.game_window()));
    EXPECT_EQ(t.game_window().grab().size(), QSize(632, 453) * scale);
    EXPECT_EQ(t.game_window().findChild<QWidget*>("DXDraw1")->geometry(), QRect(-1, 33, 192, 352));

    KeyDialog& dialog = t.window->key_dialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.grab().size(), dialog.size() * scale);
    dialog.hide();
}

TEST(ScaleTwo, ATileOnTheFieldIsABlockOfRepeatedPixels) {
    ProgramTable t;
    // A tile sheet whose first tile has a different colour in every pixel.
    QImage sheet(192, 376, QImage::Format_RGB32);
    sheet.fill(qRgb(30, 40, 90));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) sheet.setPixel(x, y, qRgb(10 + 15 * x, 10 + 15 * y, 120));
    const QString file = t.dir.filePath("pattern.bmp");
    ASSERT_TRUE(sheet.save(file));
    game::GameWindow& fields = t.game_window();
    fields.set_tile_sheet_file(file.toStdString());
    ASSERT_TRUE(fields.DXDraw1RestoreSurface());

    fields.pictures().paint_layer_cell(rules::Side::player, 0, 0, 1);
    fields.pictures().redraw_field(rules::Side::player, std::nullopt, game::WithLayer::yes);
    fields.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fields));
    const QImage shown = fields.findChild<QWidget*>("DXDraw1")->grab().toImage().convertToFormat(
        QImage::Format_RGB32);
    EXPECT_TRUE(crisp(shown.copy(0, 0, 32, 32), sheet.copy(0, 0, 16, 16)));
    // The background beside it is doubled the same way.
    EXPECT_TRUE(crisp(shown.copy(32, 0, 64, 64), fields.pictures()
                                                     .field(rules::Side::player)
                                                     .image()
                                                     .copy(16, 0, 32, 32)
                                                     .convertToFormat(QImage::Format_RGB32)));
}

TEST(ScaleTwo, TheLogoIsEnlargedPixelForPixel) {
    ProgramTable t;
    auto* logo = t.window->findChild<QLabel*>("logo");
    ASSERT_NE(logo, nullptr);
    const QImage picture = QImage(":/kubrano/about_logo.bmp").convertToFormat(QImage::Format_RGB32);
    const QImage shown = logo->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(crisp(shown, picture));
}

}  // namespace
}  // namespace kubrano::frontend

int main(int argc, char** argv) {
    kubrano::testing::use_headless_environment();
    QApplication app(argc, argv);
    // Before the first window, as the program itself does.
    kubrano::frontend::apply_scale(2);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
