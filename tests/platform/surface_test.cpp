// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kubrano::platform {
namespace {

// The low twelve bits of these two colours are 2700 and 2580. A pixel of position_value holds its
// row plus one there, at most 20 in these tests, so neither colour can be mistaken for a patterned
// pixel.
constexpr Pixel paper = device_value({40, 90, 140});
constexpr Pixel ink = device_value({250, 10, 20});

// Every pixel different and none black, so that any misplaced pixel is seen.
Pixel position_value(int x, int y) {
    // The column plus one sits above bit 12 and the row plus one below it: (0, 0) gives 0x1001 and
    // (3, 3) gives 0x4004. Values stay distinct and within 24 bits while both coordinates are
    // below 4095.
    return (static_cast<Pixel>(x + 1) << 12) | static_cast<Pixel>(y + 1);
}

// Draws through fill_rect, one pixel at a time; right and bottom are exclusive, so {x, y, x + 1, y
// + 1} is a single pixel. Many tests build on this, which makes a broken fill_rect show up in them
// too.
Surface patterned(int width, int height) {
    Surface surface;
    surface.set_size(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            surface.fill_rect({x, y, x + 1, y + 1}, position_value(x, y));
    return surface;
}

Surface filled(int width, int height, Pixel value) {
    Surface surface;
    surface.set_size(width, height);
    surface.fill(value);
    return surface;
}

// The pixels of a surface, row by row, as the reference the tests compute their expectations on.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<Pixel> values;

    // Takes a snapshot: later changes to the surface do not reach these values, so a test can keep
    // the state from before an operation.
    explicit Pixels(const Surface& s) : width(s.width()), height(s.height()) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) values.push_back(s.pixel(x, y));
    }
    // The coordinates are 64 bits wide because the extreme cases below compute source positions
    // that do not fit in an int.
    bool contains(std::int64_t x, std::int64_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    // Does no range check, so callers ask contains() first or stay within the loops' bounds. With
    // a width of 20, pixel (3, 2) is at index 2 * 20 + 3 = 43.
    Pixel at(std::int64_t x, std::int64_t y) const {
        return values[static_cast<std::size_t>(y * width + x)];
    }
    Pixel& at(std::int64_t x, std::int64_t y) {
        return values[static_cast<std::size_t>(y * width + x)];
    }
};

testing::AssertionResult same_pixels(const Surface& surface, const Pixels& expected) {
    // The size comes first: a surface of another size fails here, before the loops compare pixels
    // that one side does not have.
    if (surface.width() != expected.width || surface.height() != expected.height) {
        return testing::AssertionFailure()
               << "size " << surface.width() << "x" << surface.height() << ", expected "
               << expected.width << "x" << expected.height;
    }
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            // Stops at the first difference, so a failure names one pixel with both values instead
            // of flooding the log.
            if (surface.pixel(x, y) != expected.at(x, y)) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << surface.pixel(x, y)
                       << ", expected " << expected.at(x, y);
            }
        }
    }
    return testing::AssertionSuccess();
}

// A rectangle copy stated pixel by pixel: a pixel of the target takes the source pixel that lands
// on it, when that pixel lies inside both the rectangle and the source.
Pixels copied(const Pixels& source, Rect rect, int x, int y, Pixels target) {
    for (int ty = 0; ty < target.height; ++ty) {
        for (int tx = 0; tx < target.width; ++tx) {
            // Works backwards from the target: with left = 2 and x = 5, target column 5 takes
            // source column 5 - 5 + 2 = 2. The sum starts in 64 bits because x may be INT_MIN,
            // where 0 - x is already 2^31.
            const std::int64_t sx = std::int64_t{tx} - x + rect.left;
            const std::int64_t sy = std::int64_t{ty} - y + rect.top;
            // Left and top belong to the rectangle, right and bottom do not. An inverted rectangle
            // therefore holds no pixel and needs no case of its own.
            const bool in_rect =
                sx >= rect.left && sx < rect.right && sy >= rect.top && sy < rect.bottom;
            if (in_rect && source.contains(sx, sy)) target.at(tx, ty) = source.at(sx, sy);
        }
    }
    return target;
}

// The keyed copy has no offset, so source and target share coordinates. A target pixel keeps its
// value where the source has the key colour or does not reach.
Pixels keyed_onto(const Pixels& source, Pixel key, Pixels target) {
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x)
            if (source.contains(x, y) && source.at(x, y) != key) target.at(x, y) = source.at(x, y);
    return target;
}

TEST(Surface, DeviceValueIsRedGreenBlueWithBlackZero) {
    EXPECT_EQ(device_value(black), 0u);
    EXPECT_EQ(device_value({0x12, 0x34, 0x56}), 0x123456u);
    EXPECT_EQ(device_value({255, 255, 255}), 0xffffffu);

    // A colour written reads back as itself, and the picture the widget shows holds it opaque.
    Surface surface = filled(3, 2, device_value({0x12, 0x34, 0x56}));
    EXPECT_EQ(surface.pixel(2, 1), 0x123456u);
    EXPECT_EQ(surface.image().format(), QImage::Format_RGB32);
    // QImage adds the opaque alpha byte on top, while Surface::pixel() gives the bare 24-bit
    // colour.
    EXPECT_EQ(surface.image().pixel(2, 1), 0xff123456u);
}

TEST(Surface, StartsEmptyAndEveryOperationOnAnEmptySurfaceDoesNothing) {
    Surface empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.width(), 0);
    EXPECT_FALSE(empty.colour_key().has_value());
    const Surface source = patterned(4, 4);
    empty.fill(ink);
    empty.fill_rect({0, 0, 4, 4}, ink);
    empty.copy_rect(source, source.bounds(), 0, 0);
    empty.copy_keyed(source);
    EXPECT_TRUE(empty.empty());
    // Reading a pixel that an empty surface does not have gives 0, the value of black.
    EXPECT_EQ(empty.pixel(0, 0), 0u);

    // And an empty source leaves its target as it was.
    Surface target = patterned(4, 4);
    const Pixels before(target);
    target.copy_rect(empty, {0, 0, 4, 4}, 0, 0);
    target.copy_keyed(empty);
    EXPECT_TRUE(same_pixels(target, before));
}

TEST(Surface, SetSizeKeepsSharedPixelsAndMakesNewOnesBlack) {
    Surface surface = patterned(4, 3);
    // Wider and lower at once: columns 4 and 5 are new and must be black, row 2 is lost, and the 4
    // by 2 pixels that both sizes share must stay in place.
    surface.set_size(6, 2);
    Pixels expected = copied(Pixels(patterned(4, 3)), {0, 0, 4, 3}, 0, 0, Pixels(filled(6, 2, 0)));
    EXPECT_TRUE(same_pixels(surface, expected));

    // A side of zero or less empties the surface. {-1, -1} is there because the product of its
    // sides is positive, so looking at the area alone would miss it.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, -1}}) {
        Surface s = patterned(4, 3);
        s.set_size(w, h);
        EXPECT_TRUE(s.empty()) << w << "x" << h;
    }
}

// `rect` is measured in the source; x and y say where its top left corner lands in the target,
// even if that corner lies outside the source.
struct CopyCase {
    const char* what;
    Rect rect;
    int x;
    int y;
};

TEST(Surface, RectangleCopyClipsToBothSurfaces) {
    // Clipping the rectangle's left or top edge has to move the landing point as well: with {-4,
    // -3, 30, 40} landing at (1, 1), source pixel (0, 0) belongs at (5, 4). In the last case the
    // huge offsets cancel, 0 - INT_MIN + INT_MIN = 0, so the whole source must appear at the
    // target's top left corner. Both need sums wider than an int.
    const CopyCase cases[] = {
        {"inside both", {2, 3, 10, 9}, 5, 4},
        {"landing above and left of the target", {0, 0, 20, 15}, -5, -7},
        {"landing past the target's right and bottom edges", {0, 0, 20, 15}, 25, 20},
        {"rectangle larger than the source", {-4, -3, 30, 40}, 1, 1},
        {"rectangle beyond the source", {50, 50, 60, 60}, 0, 0},
        {"landing wholly left of the target", {0, 0, 20, 15}, -100, 0},
        {"landing wholly below the target", {0, 0, 20, 15}, 0, 25},
        {"right edge left of the left edge", {10, 10, 5, 12}, 0, 0},
        {"extreme rectangle", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 3, 2},
        {"extreme landing", {0, 0, INT_MAX, INT_MAX}, INT_MIN, INT_MAX},
        {"extreme negative landing of a huge rectangle", {INT_MIN, 0, INT_MAX, 15}, INT_MIN, 0},
    };
    const Surface source = patterned(20, 15);
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Surface target = filled(30, 25, paper);
        const Pixels expected = copied(Pixels(source), c.rect, c.x, c.y, Pixels(target));
        target.copy_rect(source, c.rect, c.x, c.y);
        EXPECT_TRUE(same_pixels(target, expected));
        // The source must come out of the copy unchanged.
        EXPECT_TRUE(same_pixels(source, Pixels(patterned(20, 15))));
    }
}

TEST(Surface, CopyWithinOneSurfaceMovesOverlappingAreasAsOneBlock) {
    // The direction matters because source and target rows overlap. In "down", rows 2 to 13 land
    // on rows 7 to 18: copied from the top, row 7 would be overwritten by row 2 before it was read
    // for row 12. "Up" has the same trouble when copied from the bottom, and the sideways cases
    // have it within each row.
    const CopyCase cases[] = {
        {"down", {0, 2, 24, 14}, 0, 7},
        {"up", {0, 7, 24, 20}, 0, 2},
        {"right", {1, 0, 20, 20}, 4, 0},
        {"left", {4, 0, 24, 20}, 1, 0},
        {"down and right", {2, 2, 18, 15}, 5, 6},
        {"up and left", {5, 6, 24, 20}, 2, 1},
        {"onto itself", {3, 3, 10, 10}, 3, 3},
        {"down past the bottom edge", {0, 0, 24, 20}, 0, 11},
        {"up past the top edge", {0, 0, 24, 20}, 0, -13},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Surface surface = patterned(24, 20);
        const Pixels before(surface);
        surface.copy_rect(surface, c.rect, c.x, c.y);
        // The snapshot serves as both source and target of the reference, which therefore reads
        // old pixels throughout, as if the block had been lifted out first.
        EXPECT_TRUE(same_pixels(surface, copied(before, c.rect, c.x, c.y, before)));
    }
}

TEST(Surface, FillRectClipsToTheSurface) {
    // {-5, 2, 50, 3} crosses both sides and fills just row 2; {6, 6, 2, 2} is inverted and fills
    // nothing. The last one covers the whole surface, though its width, INT_MAX - INT_MIN, does
    // not fit in an int.
    const Rect cases[] = {
        {2, 1, 5, 4},
        {-3, -3, 2, 2},
        {8, 5, 40, 40},
        {-5, 2, 50, 3},
        {6, 6, 2, 2},
        {20, 20, 30, 30},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const Rect& rect : cases) {
        SCOPED_TRACE(testing::Message()
                     << rect.left << "," << rect.top << " - " << rect.right << "," << rect.bottom);
        Surface surface = patterned(10, 8);
        Pixels expected(surface);
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x)
                if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
                    expected.at(x, y) = ink;
        surface.fill_rect(rect, ink);
        EXPECT_TRUE(same_pixels(surface, expected));
    }
}

// A source whose key pixels form a checkerboard, with the key given.
Surface keyed_source(int width, int height, Pixel key) {
    Surface source = patterned(width, height);
    // Row y starts at column y % 2, so the key lies where x + y is even: columns 0, 2, 4 in row 0
    // and 1, 3, 5 in row 1. The other pixels keep their position values.
    for (int y = 0; y < height; ++y)
        for (int x = (y % 2); x < width; x += 2) source.fill_rect({x, y, x + 1, y + 1}, key);
    source.set_colour_key(key);
    return source;
}

TEST(Surface, KeyedCopyLeavesKeyPixelsOutAndClipsToTheTarget) {
    struct Case {
        const char* what;
        Pixel key;
        int source_width;
        int source_height;
    };
    // The coloured key shows that pixels are compared with the key and not merely with zero. The
    // two other sizes show that a larger source is cut off at 12 by 9 and that a smaller one
    // leaves the paper around it.
    const Case cases[] = {
        {"black key, same size", device_value(black), 12, 9},
        {"coloured key", ink, 12, 9},
        {"source larger than the target", device_value(black), 20, 14},
        {"source smaller than the target", device_value(black), 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Surface source = keyed_source(c.source_width, c.source_height, c.key);
        Surface target = filled(12, 9, paper);
        const Pixels expected = keyed_onto(Pixels(source), c.key, Pixels(target));
        target.copy_keyed(source);
        EXPECT_TRUE(same_pixels(target, expected));
    }
}

TEST(Surface, KeyedCopyOfASourceWithoutKeyIsOpaque) {
    Surface source = patterned(6, 5);
    // Four black pixels, at columns and rows 1 and 2. If black counted as the key without having
    // been set, paper would show through there.
    source.fill_rect({1, 1, 3, 3}, device_value(black));
    Surface target = filled(6, 5, paper);
    target.copy_keyed(source);
    EXPECT_TRUE(same_pixels(target, Pixels(source)));
}

TEST(Surface, KeyedCopyOntoItselfChangesNothing) {
    Surface surface = keyed_source(8, 6, device_value(black));
    const Pixels before(surface);
    surface.copy_keyed(surface);
    EXPECT_TRUE(same_pixels(surface, before));
}

// The keyed copy reuses what it prepared from its source until the source changes; every kind of
// change must show in the next copy.
TEST(Surface, KeyedCopyFollowsEveryChangeOfItsSource) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string picture_file = dir.filePath("picture.bmp").toStdString();
    QImage picture(12, 9, QImage::Format_RGB32);
    picture.fill(0xff000000u);
    // Black is the key of the source used below, so once this picture is loaded, a right copy
    // paints a single pixel, the green one. At (4, 4) the checkerboard had a key pixel, which
    // shows whether the old preparation was used again.
    picture.setPixel(4, 4, 0xff00ff00u);
    ASSERT_TRUE(picture.save(QString::fromStdString(picture_file)));

    const Surface other = patterned(12, 9);
    struct Change {
        const char* what;
        std::function<void(Surface&)> apply;
    };
    // The new key in "set_colour_key" is the value (3, 3) has in the plain pattern, but the
    // checkerboard holds black there. It thus matches no pixel, and the black ones, left out
    // before, must now be copied. "set_size" leaves a source narrower and taller than the target.
    const Change changes[] = {
        {"fill", [](Surface& s) { s.fill(ink); }},
        {"fill_rect",
         [](Surface& s) {
             s.fill_rect({2, 2, 9, 6}, device_value(black));
         }},
        {"copy_rect from another surface",
         [&](Surface& s) {
             s.copy_rect(other, {0, 0, 6, 9}, 3, 0);
         }},
        {"copy_rect within itself",
         [](Surface& s) {
             s.copy_rect(s, {0, 0, 12, 5}, 0, 4);
         }},
        {"keyed copy onto it", [](Surface& s) { s.copy_keyed(keyed_source(12, 9, ink)); }},
        {"set_size", [](Surface& s) { s.set_size(7, 12); }},
        {"set_colour_key", [](Surface& s) { s.set_colour_key(position_value(3, 3)); }},
        {"load", [&](Surface& s) { ASSERT_TRUE(s.load(picture_file)); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Surface source = keyed_source(12, 9, device_value(black));
        Surface first_target = filled(12, 9, paper);
        // This first copy makes the source prepare what it may reuse. Without it the copy after
        // the change would start afresh and could not show anything stale.
        first_target.copy_keyed(source);

        change.apply(source);
        Surface target = filled(12, 9, paper);
        // The key is read after the change, since one of the changes replaces it. It is
        // dereferenced unchecked, so each change has to leave a key set.
        const Pixels expected = keyed_onto(Pixels(source), *source.colour_key(), Pixels(target));
        target.copy_keyed(source);
        EXPECT_TRUE(same_pixels(target, expected));
    }
}

TEST(Surface, CopiesOfASurfaceAreIndependent) {
    const Surface original = keyed_source(6, 5, device_value(black));
    Surface copy = original;
    copy.fill_rect({0, 0, 3, 3}, ink);
    // The copy is changed by a fill and by a move within itself, two ways of writing that must
    // both leave the original's pixels alone.
    copy.copy_rect(copy, {0, 0, 6, 2}, 0, 3);
    EXPECT_TRUE(same_pixels(original, Pixels(keyed_source(6, 5, device_value(black)))));
}

class SurfaceLoad : public testing::Test {
  protected:
    // Saves the same pattern that patterned() draws, so a loaded picture can be compared with it
    // directly. QImage picks the file format from the name's extension.
    std::string write_picture(const char* name, int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel(x, y, 0xff000000u | position_value(x, y));
        const QString path = dir_.filePath(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function that returns a string.
        EXPECT_TRUE(picture.save(path));
        return path.toStdString();
    }
    std::string write_bytes(const char* name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes reach the disk at the latest when `file` is destroyed on return, which closes
        // it, so the caller can open the path at once.
        file.write(bytes);
        return path.toStdString();
    }

    QTemporaryDir dir_;
};

TEST_F(SurfaceLoad, SurfaceTakesThePicturesSizeAndPixels) {
    for (const char* name : {"sheet.bmp", "sheet.png", "SHEET.BMP"}) {
        SCOPED_TRACE(name);
        const std::string file = write_picture(name, 7, 5);
        // Starts larger than the picture and in another colour, so that an old size or a leftover
        // pixel would be noticed.
        Surface surface = filled(30, 30, ink);
        const Result<> loaded = surface.load(file);
        ASSERT_TRUE(loaded) << loaded.message();
        EXPECT_TRUE(loaded.message().empty());
        EXPECT_TRUE(same_pixels(surface, Pixels(patterned(7, 5))));
        EXPECT_EQ(surface.image().format(), QImage::Format_RGB32);
    }
}

TEST_F(SurfaceLoad, FailureKeepsTheOldPictureAndSaysWhy) {
    // `error_names` is the text the message must contain: the path of the file, or fixed words
    // when no name was given.
    struct Case {
        const char* what;
        std::string file;
        std::string error_names;
    };
    const std::string missing = dir_.filePath("missing.bmp").toStdString();
    const std::string garbage = write_bytes("garbage.bmp", "this is no picture");
    const std::string empty_file = write_bytes("empty.bmp", "");
    const std::string directory = dir_.path().toStdString();
    // Bitmaps whose header promises more than the file holds, down to sizes whose byte count
    // does not fit in 64 bits.
    QFile whole(QString::fromStdString(write_picture("whole.bmp", 16, 16)));
    EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bitmap = whole.readAll();
    // Writes the value at offset `at`, lowest byte first, as bitmap headers store numbers. The
    // bytes are passed by value, so `bitmap` stays intact and calls can be nested to change
    // several fields.
    const auto with_u32 = [](QByteArray bytes, int at, quint32 value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (8 * i));
        return bytes;
    };
    // The header still describes the full 16 by 16 picture, while the last 64 bytes of the file
    // are gone.
    const std::string cut = write_bytes("cut.bmp", bitmap.left(bitmap.size() - 64));
    // Offsets 18, 22 and 28 hold the width, the height and the bits per pixel. About 2^31 by 2^31
    // pixels of 2^16 bits come to 2^75 bytes, far beyond 64 bits. Read as a signed number, the
    // height is INT_MIN, which has no positive counterpart in an int.
    const std::string huge = write_bytes(
        "huge.bmp",
        with_u32(with_u32(with_u32(bitmap, 18, 0x7fffffffu), 22, 0x80000000u), 28, 0xffffu));
    // Offset 10 says where the pixels start, here almost 4 GB into a small file.
    const std::string far_pixels = write_bytes("far.bmp", with_u32(bitmap, 10, 0xfffffff0u));
    const Case cases[] = {
        {"no file name", "", "No picture file"},
        {"missing file", missing, missing},
        {"file that is no picture", garbage, garbage},
        {"empty file", empty_file, empty_file},
        {"directory", directory, directory},
        {"bitmap cut short", cut, cut},
        {"bitmap of impossible size", huge, huge},
        {"bitmap whose pixels start past its end", far_pixels, far_pixels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface surface = patterned(9, 4);
        // A key is set beforehand because a failed load must keep it along with the size and the
        // pixels.
        surface.set_colour_key(ink);
        const Result<> loaded = surface.load(c.file);
        EXPECT_FALSE(loaded);
        EXPECT_NE(loaded.message().find(c.error_names), std::string::npos) << loaded.message();
        EXPECT_TRUE(same_pixels(surface, Pixels(patterned(9, 4))));
        EXPECT_EQ(surface.colour_key(), ink);
    }
}

TEST_F(SurfaceLoad, ASuccessfulLoadAfterAFailedOneSaysNothing) {
    Surface surface;
    // The failure comes first on the same surface, so a message kept from it would turn up in the
    // successful load.
    EXPECT_FALSE(surface.load(""));
    const Result<> loaded = surface.load(write_picture("ok.bmp", 3, 3));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.message(), "");
}

}  // namespace
}  // namespace kubrano::platform
