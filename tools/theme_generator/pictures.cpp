// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace kubrano::theme {
namespace {

struct Colour {
    double r, g, b;
};

// Okabe and Ito's palette, chosen so that colour-blind players tell the tiles apart. Tile 1
// (S and I) sky blue, 2 (O and T) yellow, 3 (J) bluish green, 4 (L) orange, 5 (Z) vermillion.
constexpr std::array<Colour, 5> tile_hues{{
    {0x56, 0xB4, 0xE9},
    {0xF0, 0xE4, 0x42},
    {0x00, 0x9E, 0x73},
    {0xE6, 0x9F, 0x00},
    {0xD5, 0x5E, 0x00},
}};

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
constexpr Colour white{255, 255, 255};
constexpr Colour black{0, 0, 0};

QRgb to_rgb(Colour c) {
    auto channel = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
    int r = channel(c.r), g = channel(c.g), b = channel(c.b);
    // Black is the stack layer's transparent colour: a tile must never hold it.
    if (r == 0 && g == 0 && b == 0) r = g = b = 1;
    return qRgb(r, g, b);
}

// The colours of one tile: its lit and shaded edges, and the two ends of its gradient.
struct TileShades {
    Colour light, dark, upper, lower;
};

TileShades tile_shades(int tile) {
    const Colour base = tile_hues[tile - 1];
    return {mix(base, white, 0.55), mix(base, black, 0.45), mix(base, white, 0.2),
            mix(base, black, 0.15)};
}

// The glow near a tile's lit corner: centred at 0.3 of its size, reaching 0.45 of its size, and
// at most this strong.
constexpr double glow_centre = 0.3;
constexpr double glow_reach = 0.45;
constexpr double glow_strength = 0.18;

// A bevelled block: a light edge top and left, a dark edge bottom and right, and a soft
// diagonal gradient with a faint glow near the lit corner between them.
void draw_tile(QImage& image, int left, int top, int size, int tile) {
    const auto [light, dark, upper, lower] = tile_shades(tile);
    const int last = size - 1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Colour c;
            const bool lit_edge = x == 0 || y == 0;
            const bool shaded_edge = x == last || y == last;
            if (lit_edge && shaded_edge) {
                c = mix(light, dark, 0.5);  // the two corners where the edges meet
            } else if (lit_edge) {
                c = light;
            } else if (shaded_edge) {
                c = dark;
            } else {
                const double t = static_cast<double>(x + y - 2) / (2.0 * (size - 3));
                c = mix(upper, lower, t);
                const double dx = x - size * glow_centre, dy = y - size * glow_centre;
                const double glow = 1.0 - std::sqrt(dx * dx + dy * dy) / (size * glow_reach);
                if (glow > 0.0) c = mix(c, white, glow_strength * glow);
            }
            image.setPixel(left + x, top + y, to_rgb(c));
        }
    }
}

constexpr Colour field_top{20, 25, 42};
constexpr Colour field_bottom{11, 14, 26};
constexpr Colour grid_tint{64, 78, 112};

constexpr double grid_strength = 0.22;

// Dark, calm, with a faint grid on the cell lines (16 pixels apart in the fields), measured from
// (left, top) so that it matches the cells of whatever it lies under.
void draw_background(QImage& image, int left, int top, int width, int height, int cell = 16) {
    for (int y = 0; y < height; ++y) {
        const Colour row = mix(field_top, field_bottom, static_cast<double>(y) / (height - 1));
        for (int x = 0; x < width; ++x) {
            const bool on_grid = x % cell == 0 || y % cell == 0;
            image.setPixel(left + x, top + y,
                           to_rgb(on_grid ? mix(row, grid_tint, grid_strength) : row));
        }
    }
}

// The shadow that a block casts on what lies behind it, down and to the right.
constexpr double shadow_strength = 0.55;

void darken(QImage& image, int left, int top, int size, double amount) {
    for (int y = top; y < top + size; ++y) {
        for (int x = left; x < left + size; ++x) {
            if (!image.valid(x, y)) continue;
            const QColor c(image.pixel(x, y));
            image.setPixel(
                x, y,
                to_rgb(mix({double(c.red()), double(c.green()), double(c.blue())}, black, amount)));
        }
    }
}

// Cells as rows of text, '#' filled: letters and pieces alike.
void draw_cells(QImage& image, int left, int top, int cell, int tile,
                std::initializer_list<std::string_view> rows) {
    int y = top;
    for (std::string_view row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i] == '#')
                darken(image, left + int(i) * cell + 2, y + 2, cell, shadow_strength);
        }
        y += cell;
    }
    y = top;
    for (std::string_view row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i] == '#') draw_tile(image, left + int(i) * cell, y, cell, tile);
        }
        y += cell;
    }
}

struct Letter {
    int tile;
    std::array<std::string_view, 5> rows;
};

constexpr std::array<Letter, 7> name_letters{{
    {4, {"#..#", "#.#.", "##..", "#.#.", "#..#"}},  // K
    {1, {"#..#", "#..#", "#..#", "#..#", ".##."}},  // U
    {3, {"###.", "#..#", "###.", "#..#", "###."}},  // B
    {2, {"###.", "#..#", "###.", "#.#.", "#..#"}},  // R
    {5, {".##.", "#..#", "####", "#..#", "#..#"}},  // A
    {1, {"#..#", "##.#", "#.##", "#..#", "#..#"}},  // N
    {4, {".##.", "#..#", "#..#", "#..#", ".##."}},  // O
}};

// The icon's cells, top row first: a tile number, or '.' for the background. The K is the
// logo's first letter.
constexpr int icon_grid = 8;
constexpr std::array<std::string_view, icon_grid> icon_cells{
    "4..4....",  //
    "4.4.....",  //
    "44...222",  //
    "4.4...2.",  //
    "4..4....",  //
    "........",  //
    "315.2413",  //
    "15243.21",  //
};

// The freedesktop guidelines and the desktops' own application icons keep a margin around the
// body of an icon: here about a sixteenth of the canvas on each side, with the cells kept whole.
struct IconFrame {
    int cell;    // pixels per cell
    int margin;  // clear pixels around the field
};

IconFrame icon_frame(int size) {
    const int cell = size * 7 / (8 * icon_grid);
    return {cell, (size - icon_grid * cell) / 2};
}

// The field's corners are rounded by this share of a cell.
constexpr double icon_corner = 0.5;

template <class Visit>
void for_each_icon_block(Visit visit) {
    for (int r = 0; r < icon_grid; ++r) {
        for (int c = 0; c < icon_grid; ++c) {
            const char cell = icon_cells[r][c];
            if (cell != '.') visit(c, r, cell - '0');
        }
    }
}

QString hex(Colour c) {
    const QRgb rgb = to_rgb(c);
    return QString::asprintf("#%02x%02x%02x", qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// SVG fragments, so that the vector icon reads as its pixel twin does.
QString svg_rect(double x, double y, double width, double height, const QString& fill,
                 const QString& extra = {}) {
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"%6/>\n")
        .arg(x)
        .arg(y)
        .arg(width)
        .arg(height)
        .arg(fill, extra);
}

QString svg_gradient_stop(double offset, const QString& colour, double opacity = 1.0) {
    return QStringLiteral("<stop offset=\"%1\" stop-color=\"%2\" stop-opacity=\"%3\"/>\n")
        .arg(offset)
        .arg(colour)
        .arg(opacity);
}

// One tile of `cell` units in the defs, to be placed with <use>: the same edges, gradient and
// glow as draw_tile.
QString svg_tile(int tile, int cell) {
    const auto [light, dark, upper, lower] = tile_shades(tile);
    const QString fill = QStringLiteral("fill%1").arg(tile);
    QString svg = QStringLiteral("<linearGradient id=\"%1\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">\n")
                      .arg(fill);
    svg += svg_gradient_stop(0, hex(upper)) + svg_gradient_stop(1, hex(lower));
    svg += QStringLiteral("</linearGradient>\n<g id=\"tile%1\">\n").arg(tile);
    svg += svg_rect(0, 0, cell, cell, QStringLiteral("url(#%1)").arg(fill));
    svg += svg_rect(0, 0, cell, cell, QStringLiteral("url(#glow)"));
    svg += svg_rect(0, 0, cell, 1, hex(light)) + svg_rect(0, 0, 1, cell, hex(light));
    svg += svg_rect(0, cell - 1, cell, 1, hex(dark)) + svg_rect(cell - 1, 0, 1, cell, hex(dark));
    const QString corner = hex(mix(light, dark, 0.5));
    svg += svg_rect(cell - 1, 0, 1, 1, corner) + svg_rect(0, cell - 1, 1, 1, corner);
    svg += QStringLiteral("</g>\n");
    return svg;
}

}  // namespace

QImage tile_sheet() {
    QImage image(192, 376, QImage::Format_RGB32);
    draw_background(image, 0, 0, 192, 24);  // the unused strip around the tiles
    for (int t = 1; t <= 5; ++t) draw_tile(image, 16 * (t - 1), 0, 16, t);
    draw_background(image, 0, 24, 192, 352);
    return image;
}

QImage about_logo() {
    constexpr int width = 337, height = 201, cell = 9;
    QImage image(width, height, QImage::Format_RGB32);
    draw_background(image, 0, 0, width, height);

    // Pieces on their way down, one of each colour.
    draw_cells(image, 22, 10, cell, 2, {"###", ".#."});        // T
    draw_cells(image, 92, 34, cell, 1, {".##", "##."});        // S
    draw_cells(image, 186, 4, cell, 3, {"#..", "###"});        // J
    draw_cells(image, 262, 26, cell, 4, {"#", "#", "##"});     // L
    draw_cells(image, 308, 2, cell, 1, {"#", "#", "#", "#"});  // I

    // The name: seven letters four cells wide with a cell between them.
    const int name_width = (7 * 5 - 1) * cell;
    const int name_left = (width - name_width) / 2;
    for (std::size_t i = 0; i < name_letters.size(); ++i) {
        const Letter& letter = name_letters[i];
        draw_cells(
            image, name_left + int(i) * 5 * cell, 80, cell, letter.tile,
            {letter.rows[0], letter.rows[1], letter.rows[2], letter.rows[3], letter.rows[4]});
    }

    // A settled stack along the floor, ragged at its top and with the holes of past attacks.
    const std::array<std::string_view, 3> stack{
        "##...###.....##.#...####....###....##",
        "####.########.#####.#####.####.######",
        "###########.##########.#######.######",
    };
    const int stack_top = height - 3 * cell - 2;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < int(stack[r].size()); ++c) {
            if (stack[r][c] == '#') {
                draw_tile(image, 1 + c * cell, stack_top + r * cell, cell, 1 + (c * 7 + r * 3) % 5);
            }
        }
    }
    return image;
}

QImage icon(int size) {
    const IconFrame frame = icon_frame(size);
    const int cell = frame.cell, body = icon_grid * cell;
    QImage field(body, body, QImage::Format_RGB32);
    draw_background(field, 0, 0, body, body, cell);
    const int shadow = std::max(1, cell / 8);
    for_each_icon_block([&](int c, int r, int) {
        darken(field, c * cell + shadow, r * cell + shadow, cell, shadow_strength);
    });
    for_each_icon_block(
        [&](int c, int r, int tile) { draw_tile(field, c * cell, r * cell, cell, tile); });

    // The field with rounded corners in the middle of a clear canvas.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(field));
    painter.setBrushOrigin(frame.margin, frame.margin);
    const double radius = icon_corner * cell;
    painter.drawRoundedRect(QRectF(frame.margin, frame.margin, body, body), radius, radius);
    painter.end();
    return image;
}

QString icon_svg() {
    // Drawn on the 128-pixel canvas, so that it scales onto every pixel size's cells.
    constexpr int size = 128;
    const IconFrame frame = icon_frame(size);
    const int cell = frame.cell, body = icon_grid * cell;
    const double shadow = cell / 8.0, radius = icon_corner * cell;
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg += QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" height=\"%1\" "
               "viewBox=\"0 0 %1 %1\">\n<defs>\n")
               .arg(size);
    svg += QStringLiteral("<linearGradient id=\"field\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n");
    svg += svg_gradient_stop(0, hex(field_top)) + svg_gradient_stop(1, hex(field_bottom));
    svg += QStringLiteral("</linearGradient>\n");
    svg += QStringLiteral("<radialGradient id=\"glow\" cx=\"%1\" cy=\"%1\" r=\"%2\">\n")
               .arg(glow_centre)
               .arg(glow_reach);
    svg += svg_gradient_stop(0, hex(white), glow_strength) + svg_gradient_stop(1, hex(white), 0);
    svg += QStringLiteral("</radialGradient>\n");
    svg += QStringLiteral("<clipPath id=\"body\">\n") +
           svg_rect(0, 0, body, body, QStringLiteral("#000000"),
                    QStringLiteral(" rx=\"%1\" ry=\"%1\"").arg(radius)) +
           QStringLiteral("</clipPath>\n");
    for (int tile = 1; tile <= int(tile_hues.size()); ++tile) svg += svg_tile(tile, cell);
    svg += QStringLiteral("</defs>\n");

    svg += QStringLiteral("<g transform=\"translate(%1 %1)\" clip-path=\"url(#body)\">\n")
               .arg(frame.margin);
    svg += svg_rect(0, 0, body, body, QStringLiteral("url(#field)"));
    // The grid as one path, so that its crossings are painted once, as in the pixel icon.
    QString grid;
    for (int k = 0; k < icon_grid; ++k) {
        grid += QStringLiteral("M%1 0h1v%2h-1z").arg(k * cell).arg(body);
        grid += QStringLiteral("M0 %1h%2v1h-%2z").arg(k * cell).arg(body);
    }
    svg += QStringLiteral("<path d=\"%1\" fill=\"%2\" fill-opacity=\"%3\"/>\n")
               .arg(grid, hex(grid_tint))
               .arg(grid_strength);
    for_each_icon_block([&](int c, int r, int) {
        svg += svg_rect(c * cell + shadow, r * cell + shadow, cell, cell, QStringLiteral("#000000"),
                        QStringLiteral(" fill-opacity=\"%1\"").arg(shadow_strength));
    });
    for_each_icon_block([&](int c, int r, int tile) {
        svg += QStringLiteral("<use xlink:href=\"#tile%1\" x=\"%2\" y=\"%3\"/>\n")
                   .arg(tile)
                   .arg(c * cell)
                   .arg(r * cell);
    });
    svg += QStringLiteral("</g>\n</svg>\n");
    return svg;
}

}  // namespace kubrano::theme
