// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/surface.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/checked_file.h"

namespace kubrano::platform {

namespace {

// Format_RGB32 wants the top byte of every pixel set; callers never see it.
constexpr QRgb opaque_bits = 0xff000000u;
constexpr Pixel colour_bits = 0x00ffffffu;
constexpr int bytes_per_pixel = 4;

// A rectangle in 64 bits: clipping adds caller-given positions and sizes, and no sum of two ints
// may overflow on the way to deciding that nothing is to be drawn.
struct Box {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;

    explicit Box(Rect r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
    Box(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
        : left(l), top(t), right(r), bottom(b) {}

    std::int64_t width() const { return std::max<std::int64_t>(0, right - left); }
    std::int64_t height() const { return std::max<std::int64_t>(0, bottom - top); }
    bool empty() const { return width() == 0 || height() == 0; }
};

Box intersect(const Box& a, const Box& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

QRgb stored(Pixel value) {
    return opaque_bits | (value & colour_bits);
}

QRgb* row_of(QImage& image, std::int64_t y) {
    return reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
}

const QRgb* row_of(const QImage& image, std::int64_t y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(y)));
}

Failure load_failure(const std::string& file, const std::string& reason) {
    return Failure{"Cannot load the picture \"" + file + "\": " + reason + "."};
}

// The image reader fills the rows that a cut bitmap lacks and reports no error, so a theme
// picture cut short in a copy or a download would show as a half-black field without a word.
// True when a Windows bitmap (with the usual 40-byte or longer header) ends before the pixel
// data its header announces.
bool bitmap_is_cut_short(const QByteArray& file) {
    const QByteArray head = file.left(54);
    if (head.size() < 54 || !head.startsWith("BM")) return false;
    const auto u16 = [&](int at) {
        return quint32(quint8(head[at])) | quint32(quint8(head[at + 1])) << 8;
    };
    const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    const quint32 header_size = u32(14);
    if (header_size < 40) return false;
    const qint64 width = qint32(u32(18));
    const qint64 height = std::abs(qint64(qint32(u32(22))));
    const qint64 bits_per_pixel = u16(28);
    const quint32 compression = u32(30);
    const qint64 available = file.size() - qint64(u32(10));
    if (available < 0) return true;
    if (compression == 0 || compression == 3 || compression == 6) {  // plain rows
        // A row fits in 45 bits whatever the header says; the product with the height may
        // not, so it is compared by division instead of computed.
        const qint64 row_bytes = (std::abs(width) * bits_per_pixel + 31) / 32 * 4;
        return row_bytes > 0 && height > available / row_bytes;
    }
    if (compression == 1 || compression == 2)  // run lengths: the header says how much
        return available < qint64(u32(34));
    return false;
}

}  // namespace

void Surface::set_size(int width, int height) {
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        mark_changed();
        return;
    }
    Surface resized;
    resized.image_ = QImage(width, height, QImage::Format_RGB32);
    if (resized.empty()) return;  // out of memory: better the old picture than none
    resized.fill(device_value(black));
    resized.copy_rect(*this, bounds(), 0, 0);
    image_ = std::move(resized.image_);
    mark_changed();
}

void Surface::set_colour_key(Pixel key) {
    colour_key_ = key & colour_bits;
    mark_changed();
}

QImage decode_picture(const QByteArray& data, const QByteArray& suffix, QString* error) {
    QBuffer source;
    source.setData(data);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source, suffix.toLower());
    reader.setAutoDetectImageFormat(suffix.compare("bmp", Qt::CaseInsensitive) != 0);
    QImage picture = reader.read();
    if (picture.isNull() && error != nullptr) *error = reader.errorString();
    return picture;
}

Result<> Surface::load(const std::string& file) {
    const Result<Bytes> bytes = read_checked_file(file, file_kind::picture);
    if (!bytes) return Failure{bytes.message()};
    // Decoded from memory: the file has been read once, whole and checked.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()),
                                                    static_cast<qsizetype>(bytes->size()));
    if (bitmap_is_cut_short(data))
        return load_failure(file, "the file ends before its last row of pixels");
    QString error;
    QImage picture = decode_picture(
        data, QFileInfo(QFile::decodeName(file.c_str())).suffix().toLatin1(), &error);
    if (picture.isNull()) return load_failure(file, error.toStdString());
    picture.convertTo(QImage::Format_RGB32);
    if (picture.isNull()) return load_failure(file, "not enough memory");
    image_ = std::move(picture);
    mark_changed();
    return {};
}

void Surface::copy_rect(const Surface& source, Rect source_rect, int x, int y) {
    // Clip the source rectangle to the source, then the place it lands to this surface; each cut
    // moves the corner of the other rectangle by as much.
    const Box wanted(source_rect);
    Box from = intersect(wanted, Box(source.bounds()));
    const std::int64_t landing_x = std::int64_t{x} + (from.left - wanted.left);
    const std::int64_t landing_y = std::int64_t{y} + (from.top - wanted.top);
    const Box landing{landing_x, landing_y, landing_x + from.width(), landing_y + from.height()};
    const Box to = intersect(landing, Box(bounds()));
    if (to.empty()) return;
    from.left += to.left - landing_x;
    from.top += to.top - landing_y;

    // Detach this picture from any copy sharing it before the source is read: when the source is
    // this surface, the reads must see the same pixels as the writes.
    image_.bits();
    const QImage& pixels = source.image_;
    const std::size_t row_bytes = static_cast<std::size_t>(to.width()) * bytes_per_pixel;
    // Within one surface a block moving down is copied from its bottom row up, so that no row is
    // overwritten before it has been moved; memmove takes care of overlaps within a row.
    const bool bottom_up = &source == this && to.top > from.top;
    for (std::int64_t i = 0; i < to.height(); ++i) {
        const std::int64_t dy = bottom_up ? to.height() - 1 - i : i;
        std::memmove(row_of(image_, to.top + dy) + to.left,
                     row_of(pixels, from.top + dy) + from.left, row_bytes);
    }
    mark_changed();
}

void Surface::copy_keyed(const Surface& source) {
    // Onto itself every pixel that is not transparent lands where it already is.
    if (&source == this || empty() || source.empty()) return;
    if (!source.colour_key_) {
        copy_rect(source, source.bounds(), 0, 0);
        return;
    }
    const QImage& keyed = source.keyed_image();
    if (keyed.isNull()) return;
    // Every source pixel is either fully opaque or fully transparent, so blending copies exactly;
    // the painter clips to this surface.
    QPainter painter(&image_);
    painter.drawImage(0, 0, keyed);
    painter.end();
    mark_changed();
}

void Surface::fill(Pixel value) {
    if (empty()) return;
    image_.fill(stored(value));
    mark_changed();
}

void Surface::fill_rect(Rect rect, Pixel value) {
    const Box to = intersect(Box(rect), Box(bounds()));
    if (to.empty()) return;
    for (std::int64_t y = to.top; y < to.bottom; ++y) {
        QRgb* row = row_of(image_, y);
        std::fill(row + to.left, row + to.right, stored(value));
    }
    mark_changed();
}

Pixel Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return device_value(black);
    return row_of(image_, y)[x] & colour_bits;
}

const QImage& Surface::keyed_image() const {
    if (!keyed_stale_) return keyed_;
    // The old buffer is reused when the size has not changed: a fresh one of a layer's size
    // comes from the system each time and costs more than the rebuild itself.
    if (keyed_.size() != image_.size()) {
        keyed_ = QImage(width(), height(), QImage::Format_ARGB32_Premultiplied);
        if (keyed_.isNull()) return keyed_;  // out of memory: the copy is skipped
    }
    const Pixel key = colour_key_.value_or(0) & colour_bits;
    const int w = width();
    for (int y = 0; y < height(); ++y) {
        const QRgb* in = row_of(image_, y);
        QRgb* out = row_of(keyed_, y);
        for (int x = 0; x < w; ++x) {
            // All bits set for a pixel that shows, none for a key pixel: no branch per pixel.
            const QRgb shows = 0u - static_cast<QRgb>((in[x] & colour_bits) != key);
            out[x] = (in[x] | opaque_bits) & shows;
        }
    }
    keyed_stale_ = false;
    return keyed_;
}

}  // namespace kubrano::platform
