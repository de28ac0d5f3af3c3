// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/field_pictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kubrano::game {
namespace {

using platform::device_value;
using platform::Pixel;
using platform::Surface;
using rules::PiecePlace;
using rules::Side;

constexpr Pixel black = device_value(platform::black);

// The generated theme pictures. Every tile pixel differs from its neighbours and from every
// background pixel, and each tile holds one black pixel, so that a tile drawn from the wrong
// place, opaque where it should be keyed or keyed where it should be opaque shows at once.
constexpr int black_dot_x = 5;
constexpr int black_dot_y = 7;

Pixel tile_pixel(int theme, int tile, int dx, int dy) {
    if (dx == black_dot_x && dy == black_dot_y) return black;
    return device_value({static_cast<std::uint8_t>(40 * tile + dx),
                         static_cast<std::uint8_t>(16 * dy + 5 * theme),
                         static_cast<std::uint8_t>(60 + 30 * theme)});
}

// Field pixel (x, y) of the background, that is sheet pixel (x, y + 24).
Pixel background_pixel(int theme, int x, int y) {
    return device_value({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y % 256),
                         static_cast<std::uint8_t>(200 + 20 * theme + y / 256)});
}

QImage theme_picture(int theme) {
    QImage sheet(field_width, 376, QImage::Format_RGB32);
    sheet.fill(0xff070707u);  // the strip beside the tiles and the unused rows 16 to 23
    for (int tile = 1; tile <= tile_count; ++tile)
        for (int dy = 0; dy < cell_size; ++dy)
            for (int dx = 0; dx < cell_size; ++dx)
                sheet.setPixel(cell_size * (tile - 1) + dx, dy,
                               0xff000000u | tile_pixel(theme, tile, dx, dy));
    for (int y = 0; y < field_height; ++y)
        for (int x = 0; x < field_width; ++x)
            sheet.setPixel(x, y + 24, 0xff000000u | background_pixel(theme, x, y));
    return sheet;
}

struct Cell {
    int col;
    int row;
    int tile;
};

// The picture a surface should show, drawn pixel by pixel from the theme's colours.
class Expected {
  public:
    Expected(int width, int height) : width_(width), height_(height), pixels_(width * height) {}

    Expected& background(int theme) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) set(x, y, background_pixel(theme, x, y));
        return *this;
    }
    // A tile with its top-left corner at (x, y); keyed, its black pixel leaves what lies below.
    Expected& tile(int x, int y, int tile, int theme, bool keyed) {
        for (int dy = 0; dy < cell_size; ++dy) {
            for (int dx = 0; dx < cell_size; ++dx) {
                const Pixel p = tile_pixel(theme, tile, dx, dy);
                if (!(keyed && p == black)) set(x + dx, y + dy, p);
            }
        }
        return *this;
    }
    Expected& cells(const std::vector<Cell>& cells, int theme, bool keyed) {
        for (const Cell& c : cells)
            tile(cell_size * c.col, cell_size * c.row, c.tile, theme, keyed);
        return *this;
    }
    Expected& rows(int first, int n, Pixel p) {
        for (int y = cell_size * first; y < cell_size * (first + n); ++y)
            for (int x = 0; x < width_; ++x) set(x, y, p);
        return *this;
    }
    // Ghost cells: the tile's pixels dimmed, opaque.
    Expected& ghost_cells(const std::vector<Cell>& cells, int theme) {
        for (const Cell& c : cells) {
            for (int dy = 0; dy < cell_size; ++dy) {
                for (int dx = 0; dx < cell_size; ++dx) {
                    set(cell_size * c.col + dx, cell_size * c.row + dy,
                        ghost_pixel(tile_pixel(theme, c.tile, dx, dy)));
                }
            }
        }
        return *this;
    }

    testing::AssertionResult shown_by(const Surface& surface) const {
        if (surface.width() != width_ || surface.height() != height_) {
            return testing::AssertionFailure()
                   << "size " << surface.width() << "x" << surface.height();
        }
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (surface.pixel(x, y) != at(x, y)) {
                    return testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is " << std::hex
                           << surface.pixel(x, y) << ", expected " << at(x, y);
                }
            }
        }
        return testing::AssertionSuccess();
    }

  private:
    void set(int x, int y, Pixel p) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = p;
    }
    Pixel at(int x, int y) const { return pixels_[y * width_ + x]; }

    int width_;
    int height_;
    std::vector<Pixel> pixels_;
};

Expected field_picture() {
    return Expected(field_width, field_height);
}
Expected preview_picture() {
    return Expected(preview_width, preview_height);
}

class FieldPicturesTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (int theme : {0, 1}) {
            theme_files_[theme] = dir_.filePath(QString("theme%1.bmp").arg(theme)).toStdString();
            ASSERT_TRUE(theme_picture(theme).save(QString::fromStdString(theme_files_[theme])));
        }
        pictures_ = make_pictures();
    }

    // Surfaces initialised and the tile sheet of theme 0 loaded, as when the game window is made.
    std::unique_ptr<FieldPictures> make_pictures() {
        presented_.clear();
        auto pictures = std::make_unique<FieldPictures>(
            [this](Side side, View view) { presented_.emplace_back(side, view); });
        pictures->initialize_surfaces();
        const platform::Result<> restored = pictures->restore_surfaces(theme_files_[0]);
        EXPECT_TRUE(restored) << restored.message();
        return pictures;
    }

    void paint(Side side, const std::vector<Cell>& cells) {
        for (const Cell& c : cells) pictures_->paint_layer_cell(side, c.col, c.row, c.tile);
    }

    // The layer shown alone on a field: what is settled and nothing else.
    const Surface& settled_on_field(Side side) {
        pictures_->redraw_field(side, std::nullopt, WithLayer::yes);
        return pictures_->field(side);
    }

    QTemporaryDir dir_;
    std::string theme_files_[2];
    std::vector<std::pair<Side, View>> presented_;
    std::unique_ptr<FieldPictures> pictures_;
};

TEST_F(FieldPicturesTest, InitialisedLayersAreBlackFieldSizedAndKeyedOnBlack) {
    for (Side side : {Side::player, Side::computer}) {
        const Surface& layer = pictures_->stack_layer(side);
        EXPECT_EQ(layer.colour_key(), black);
        EXPECT_TRUE(field_picture().shown_by(layer));
        // Fields and previews are black until something is drawn.
        EXPECT_TRUE(field_picture().shown_by(pictures_->field(side)));
        EXPECT_TRUE(preview_picture().shown_by(pictures_->preview(side)));
    }
    EXPECT_EQ(pictures_->tile_sheet().width(), field_width);
    EXPECT_EQ(pictures_->tile_sheet().height(), 376);
    EXPECT_TRUE(presented_.empty());
}

struct RedrawCase {
    const char* what;
    Side side;
    std::optional<PiecePlace> falling;
    std::vector<Cell> piece_cells;  // the field cells the falling piece covers, with its tile
    std::vector<Cell> settled;
    WithLayer with_layer;
};

// Background, then the piece opaque (its tiles' black pixels stay black), then the settled cells
// keyed (their black pixels show what lies below).
TEST_F(FieldPicturesTest, RedrawComposesBackgroundPieceAndLayerInThatOrder) {
    const RedrawCase cases[] = {
        {"background only, settled cells hidden",
         Side::player,
         std::nullopt,
         {},
         {{0, 21, 3}},
         WithLayer::no},
        {"square entering",
         Side::player,
         PiecePlace{0, 5, 0},
         {{5, 0, 2}, {6, 0, 2}, {5, 1, 2}, {6, 1, 2}},
         {},
         WithLayer::yes},
        {"lying bar against the right wall on the floor",
         Side::computer,
         PiecePlace{18, 8, 21},
         {{8, 21, 1}, {9, 21, 1}, {10, 21, 1}, {11, 21, 1}},
         {},
         WithLayer::yes},
        {"T pointing up",
         Side::player,
         PiecePlace{5, 3, 10},
         {{4, 10, 2}, {3, 11, 2}, {4, 11, 2}, {5, 11, 2}},
         {},
         WithLayer::no},
        {"standing Z at the left wall",
         Side::computer,
         PiecePlace{2, 0, 19},
         {{1, 19, 5}, {0, 20, 5}, {1, 20, 5}, {0, 21, 5}},
         {},
         WithLayer::yes},
        {"settled cells show the background through their black pixels",
         Side::player,
         std::nullopt,
         {},
         {{0, 21, 1}, {11, 21, 5}, {6, 0, 4}, {7, 12, 3}},
         WithLayer::yes},
        {"settled cells cover a piece entering over them",
         Side::computer,
         PiecePlace{0, 5, 0},
         {{5, 0, 2}, {6, 0, 2}, {5, 1, 2}, {6, 1, 2}},
         {{5, 0, 3}, {6, 1, 4}, {2, 21, 1}},
         WithLayer::yes},
    };
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(c.what);
        pictures_ = make_pictures();
        paint(c.side, c.settled);
        pictures_->redraw_field(c.side, c.falling, c.with_layer);

        Expected expected = field_picture();
        expected.background(0).cells(c.piece_cells, 0, false);
        if (c.with_layer == WithLayer::yes) expected.cells(c.settled, 0, true);
        EXPECT_TRUE(expected.shown_by(pictures_->field(c.side)));
        EXPECT_TRUE(field_picture().shown_by(pictures_->field(rules::other(c.side))));
        EXPECT_EQ(presented_, (std::vector{std::pair{c.side, View::field}}));
    }
}

TEST_F(FieldPicturesTest, RemovedRowsLetTheCellsAboveFallAsOneBlock) {
    struct Case {
        int first;
        int n;
        int stack_top;
    };
    const Case cases[] = {
        {21, 1, 15}, {18, 4, 10}, {12, 2, 12}, {20, 2, 20}, {2, 3, 0}, {19, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rows " << c.first << "+" << c.n << ", stack top " << c.stack_top);
        pictures_ = make_pictures();
        // Rows from the stack top down, each with its own tiles and one hole.
        std::vector<std::vector<Cell>> rows(rules::field_rows);
        for (int row = c.stack_top; row < rules::field_rows; ++row)
            for (int col = 0; col < rules::field_cols; ++col)
                if (col != row % rules::field_cols)
                    rows[row].push_back({col, row, 1 + (col + row) % 5});
        for (const auto& row : rows) paint(Side::computer, row);

        pictures_->remove_layer_rows(Side::computer, c.first, c.n, c.stack_top);

        // Each row above the removed ones now shows n rows lower; the rows below them stay.
        Expected expected = field_picture();
        expected.background(0);
        for (int row = 0; row < rules::field_rows; ++row) {
            const int was = row < c.first + c.n ? row - c.n : row;
            if (was < 0) continue;
            for (const Cell& cell : rows[was])
                expected.tile(16 * cell.col, 16 * row, cell.tile, 0, true);
        }
        EXPECT_TRUE(expected.shown_by(settled_on_field(Side::computer)));
        EXPECT_TRUE(field_picture().shown_by(pictures_->stack_layer(Side::player)));
    }
}

TEST_F(FieldPicturesTest, ReceivedRowsPushTheStackUpAndArriveWithOneHole) {
    struct Case {
        int k;
        int stack_top;
    };
    // The last three overflow: the stack is pushed above the top, and what goes there is lost.
    const Case cases[] = {{1, 15}, {2, 10}, {4, 4}, {1, 22}, {3, 1}, {4, 0}, {4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << " rows, stack top " << c.stack_top);
        pictures_ = make_pictures();
        std::vector<std::vector<Cell>> rows(rules::field_rows);
        for (int row = c.stack_top; row < rules::field_rows; ++row)
            for (int col = 0; col < rules::field_cols; ++col)
                if (col != (row * 5) % rules::field_cols)
                    rows[row].push_back({col, row, 1 + (col + row) % 5});
        for (const auto& row : rows) paint(Side::player, row);

        pictures_->raise_layer_rows(Side::player, c.k, c.stack_top);
        // The new rows, bottom first, each with 11 cells around its hole.
        std::vector<std::vector<Cell>> received(c.k);
        for (int i = 1; i <= c.k; ++i) {
            const int row = rules::field_rows - i;
            const int hole = (3 * i) % rules::field_cols;
            for (int col = 0; col < rules::field_cols; ++col)
                if (col != hole) received[i - 1].push_back({col, row, 1 + (col + i) % 5});
            paint(Side::player, received[i - 1]);
        }

        Expected expected = field_picture();
        expected.background(0);
        for (int row = 0; row < rules::field_rows - c.k; ++row)
            for (const Cell& cell : rows[row + c.k])
                expected.tile(16 * cell.col, 16 * row, cell.tile, 0, true);
        for (const auto& row : received) expected.cells(row, 0, true);
        EXPECT_TRUE(expected.shown_by(settled_on_field(Side::player)));
    }
}

TEST_F(FieldPicturesTest, PreviewShowsTheOrientationTenPixelsInOnBlack) {
    struct Case {
        int orientation;
        std::vector<Cell> cells;  // box cells, from 0
    };
    const Case cases[] = {
        {0, {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2}}},
        {17, {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}}},
        {18, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}}},
        {10, {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}, {2, 1, 3}}},
        {15, {{0, 0, 4}, {1, 0, 4}, {1, 1, 4}, {1, 2, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
        pictures_ = make_pictures();
        // Something else first: the preview is cleared before each piece.
        pictures_->draw_preview(Side::computer, 17);
        pictures_->draw_preview(Side::computer, c.orientation);

        Expected expected = preview_picture();
        for (const Cell& cell : c.cells)
            expected.tile(preview_margin + 16 * cell.col, preview_margin + 16 * cell.row, cell.tile,
                          0, false);
        EXPECT_TRUE(expected.shown_by(pictures_->preview(Side::computer)));
        EXPECT_TRUE(preview_picture().shown_by(pictures_->preview(Side::player)));
        EXPECT_EQ(presented_, (std::vector{std::pair{Side::computer, View::preview},
                                           std::pair{Side::computer, View::preview}}));
    }
}

TEST_F(FieldPicturesTest, GameStartShowsBackgroundsAndClearsLayersAndPreviews) {
    for (Side side : {Side::player, Side::computer}) {
        paint(side, {{3, 21, 1}, {4, 20, 2}});
        pictures_->draw_preview(side, 5);
        pictures_->redraw_field(side, PiecePlace{5, 5, 3}, WithLayer::yes);
    }
    presented_.clear();

    pictures_->show_game_start();

    for (Side side : {Side::player, Side::computer}) {
        Expected background = field_picture();
        background.background(0);
        EXPECT_TRUE(background.shown_by(pictures_->field(side)));
        EXPECT_TRUE(field_picture().shown_by(pictures_->stack_layer(side)));
        EXPECT_TRUE(preview_picture().shown_by(pictures_->preview(side)));
    }
    const std::vector<std::pair<Side, View>> all_four{{Side::player, View::field},
                                                      {Side::player, View::preview},
                                                      {Side::computer, View::field},
                                                      {Side::computer, View::preview}};
    EXPECT_EQ(presented_, all_four);
}

TEST_F(FieldPicturesTest, AFailedRestoreKeepsTheTileSheetAndSaysWhy) {
    const std::string missing = dir_.filePath("no-such-theme.bmp").toStdString();
    const std::string broken = dir_.filePath("broken.bmp").toStdString();
    QFile file(QString::fromStdString(broken));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM but not a bitmap");
    file.close();
    // A real picture, but too small for the tiles and the field: parts would be drawn black.
    const std::string small = dir_.filePath("small.bmp").toStdString();
    QImage(191, 376, QImage::Format_RGB32).save(QString::fromStdString(small));

    for (const std::string& name : {std::string(), missing, broken, small}) {
        SCOPED_TRACE(name);
        pictures_ = make_pictures();
        const platform::Result<> restored = pictures_->restore_surfaces(name);
        EXPECT_FALSE(restored);
        EXPECT_FALSE(restored.message().empty());
        EXPECT_NE(restored.message().find(name), std::string::npos) << restored.message();

        paint(Side::player, {{2, 21, 4}});
        Expected expected = field_picture();
        expected.background(0).cells({{2, 21, 4}}, 0, true);
        EXPECT_TRUE(expected.shown_by(settled_on_field(Side::player)));
    }
}

// The ghost lies on the background, under the falling piece and under the settled cells, in the
// current theme's tiles dimmed.
TEST_F(FieldPicturesTest, TheGhostLiesOverTheBackgroundAndUnderThePieceAndTheSettledCells) {
    const platform::Result<> restored = pictures_->restore_surfaces(theme_files_[1]);
    ASSERT_TRUE(restored) << restored.message();
    const std::vector<Cell> settled{{5, 21, 3}, {6, 20, 4}};
    paint(Side::player, settled);
    pictures_->redraw_field(Side::player, PiecePlace{0, 5, 18}, WithLayer::yes,
                            PiecePlace{0, 5, 19});

    Expected expected = field_picture();
    expected.background(1)
        .ghost_cells({{5, 19, 2}, {6, 19, 2}, {5, 20, 2}, {6, 20, 2}}, 1)
        .cells({{5, 18, 2}, {6, 18, 2}, {5, 19, 2}, {6, 19, 2}}, 1, false)
        .cells(settled, 1, true);
    EXPECT_TRUE(expected.shown_by(pictures_->field(Side::player)));
    EXPECT_TRUE(field_picture().shown_by(pictures_->field(Side::computer)));
}

// Two removals of one lock, top down: the flash shows both rows bright over the cells as they
// were, until it ends and the field shows the cells as they are.
TEST_F(FieldPicturesTest, AFlashShowsTheClearedRowsOverTheOldCellsUntilItEnds) {
    const std::vector<Cell> before{{0, 21, 1}, {3, 20, 2}, {5, 19, 3}, {7, 18, 4}};
    paint(Side::player, before);
    pictures_->start_flash(Side::player, 19, 1);
    pictures_->remove_layer_rows(Side::player, 19, 1, 18);
    pictures_->start_flash(Side::player, 21, 1);
    pictures_->remove_layer_rows(Side::player, 21, 1, 19);

    Expected flashing = field_picture();
    flashing.background(0).cells(before, 0, true).rows(19, 1, flash_pixel).rows(21, 1, flash_pixel);
    EXPECT_TRUE(flashing.shown_by(settled_on_field(Side::player)));
    EXPECT_TRUE(pictures_->flashing(Side::player));
    EXPECT_FALSE(pictures_->flashing(Side::computer));

    pictures_->end_flash(Side::player);
    Expected after = field_picture();
    after.background(0).cells({{3, 21, 2}, {7, 20, 4}}, 0, true);
    EXPECT_TRUE(after.shown_by(settled_on_field(Side::player)));

    // A cell painted during a flash ends it: the old cells would hide the new one.
    pictures_->start_flash(Side::player, 21, 1);
    pictures_->remove_layer_rows(Side::player, 21, 1, 20);
    pictures_->paint_layer_cell(Side::player, 0, 21, 5);
    EXPECT_FALSE(pictures_->flashing(Side::player));
    Expected painted = field_picture();
    painted.background(0).cells({{7, 21, 4}, {0, 21, 5}}, 0, true);
    EXPECT_TRUE(painted.shown_by(settled_on_field(Side::player)));
}

// A new theme replaces the tile sheet only: settled cells keep the tiles they were painted with.
TEST_F(FieldPicturesTest, ThemeChangeKeepsSettledCellsInTheirOldTiles) {
    paint(Side::player, {{0, 21, 1}});
    const platform::Result<> restored = pictures_->restore_surfaces(theme_files_[1]);
    ASSERT_TRUE(restored) << restored.message();
    paint(Side::player, {{1, 21, 1}});
    pictures_->redraw_field(Side::player, PiecePlace{0, 5, 0}, WithLayer::yes);

    Expected expected = field_picture();
    expected.background(1)
        .cells({{5, 0, 2}, {6, 0, 2}, {5, 1, 2}, {6, 1, 2}}, 1, false)
        .cells({{0, 21, 1}}, 0, true)
        .cells({{1, 21, 1}}, 1, true);
    EXPECT_TRUE(expected.shown_by(pictures_->field(Side::player)));
}

// Requests beyond the field or with a tile that does not exist draw nothing, and never outside
// the layer.
TEST_F(FieldPicturesTest, RequestsOutsideTheFieldDrawNothing) {
    paint(Side::player, {{-1, 5, 1},
                         {12, 5, 1},
                         {3, -1, 1},
                         {3, 22, 1},
                         {3, 5, 0},
                         {3, 5, 6},
                         {INT_MIN, INT_MAX, 2}});
    pictures_->remove_layer_rows(Side::player, INT_MAX, INT_MAX, INT_MIN);
    pictures_->remove_layer_rows(Side::player, INT_MIN, -5, INT_MAX);
    pictures_->raise_layer_rows(Side::player, INT_MAX, INT_MIN);
    pictures_->raise_layer_rows(Side::player, INT_MIN, INT_MAX);
    EXPECT_TRUE(field_picture().shown_by(pictures_->stack_layer(Side::player)));
}

}  // namespace
}  // namespace kubrano::game
