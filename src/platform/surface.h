// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An off-screen picture for the fields, the previews and the tile sheet. Every copy and fill
// clips to both surfaces, so no caller can make it read or write outside a picture.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "base/rgb.h"
#include "platform/result.h"

namespace kubrano::platform {

using base::black;
using base::Rgb;

// A rectangle of pixels. The right and bottom edges are exclusive, so {0, 0, 16, 16} is one
// cell; a rectangle whose right or bottom edge does not lie beyond its left or top is empty.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A pixel as a surface holds it: 0xRRGGBB, so black is 0.
using Pixel = std::uint32_t;

constexpr Pixel device_value(Rgb colour) {
    return (Pixel{colour.r} << 16) | (Pixel{colour.g} << 8) | Pixel{colour.b};
}

class Surface {
  public:
    // Empty: 0 x 0 pixels, no colour key.
    Surface() = default;

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    bool empty() const { return image_.isNull(); }
    Rect bounds() const { return {0, 0, width(), height()}; }

    // The pixels both sizes share keep their value; all others become black. A size that is not
    // positive in both directions leaves the surface empty.
    void set_size(int width, int height);

    // Pixels of this value are transparent when the surface is the source of copy_keyed.
    void set_colour_key(Pixel key);
    std::optional<Pixel> colour_key() const { return colour_key_; }

    // Loads a picture file; the surface takes the picture's size. On failure (no name, a missing,
    // unreadable or undecodable file) the surface keeps what it held and the result says what
    // went wrong.
    Result<> load(const std::string& file);

    // Copies source_rect of source, opaque, so that its top-left corner lands on (x, y). The
    // source may be this surface: overlapping areas move as one block.
    void copy_rect(const Surface& source, Rect source_rect, int x, int y);
    // Copies all of source onto this surface at (0, 0); pixels equal to the source's colour key
    // are left out. A source without a colour key is copied opaque.
    void copy_keyed(const Surface& source);

    void fill(Pixel value);
    void fill_rect(Rect rect, Pixel value);

    // Black outside the surface.
    Pixel pixel(int x, int y) const;
    // For the widget that shows the surface.
    const QImage& image() const { return image_; }

  private:
    void mark_changed() { keyed_stale_ = true; }
    const QImage& keyed_image() const;

    QImage image_;  // Format_RGB32, or null while empty
    std::optional<Pixel> colour_key_;
    // This surface as a source for copy_keyed: premultiplied ARGB with the key pixels fully
    // transparent. A layer is copied on every redraw but changes far less often, so the image is
    // built when first needed after a change rather than on each copy.
    mutable QImage keyed_;
    mutable bool keyed_stale_ = true;
};

// Decodes a picture held in memory; `suffix`, its file name's, picks the decoder. A BMP is read
// by the toolkit's built-in reader with the content never sniffed: sniffing asks every image
// plugin installed, which loads them and the libraries behind them. On failure the picture is
// null and `error` says why.
QImage decode_picture(const QByteArray& data, const QByteArray& suffix, QString* error = nullptr);

}  // namespace kubrano::platform
