#include "pictures.h"

#include <QColor>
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

// A bevelled block: a light edge top and left, a dark edge bottom and right, and a soft
// diagonal gradient with a faint glow near the lit corner between them.
void draw_tile(QImage& image, int left, int top, int size, int tile) {
    const Colour base = tile_hues[tile - 1];
    const Colour light = mix(base, white, 0.55);
    const Colour dark = mix(base, black, 0.45);
    const Colour upper = mix(base, white, 0.2);
    const Colour lower = mix(base, black, 0.15);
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
                const double dx = x - size * 0.3, dy = y - size * 0.3;
                const double glow = 1.0 - std::sqrt(dx * dx + dy * dy) / (size * 0.45);
                if (glow > 0.0) c = mix(c, white, 0.18 * glow);
            }
            image.setPixel(left + x, top + y, to_rgb(c));
        }
    }
}

constexpr Colour field_top{20, 25, 42};
constexpr Colour field_bottom{11, 14, 26};
constexpr Colour grid_tint{64, 78, 112};

// Dark, calm, with a faint grid on the 16-pixel cell lines. The grid is measured from
// (origin_x, origin_y) so that it matches the cells of whatever it lies under.
void draw_background(QImage& image, int left, int top, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const Colour row = mix(field_top, field_bottom, static_cast<double>(y) / (height - 1));
        for (int x = 0; x < width; ++x) {
            const bool on_grid = x % 16 == 0 || y % 16 == 0;
            image.setPixel(left + x, top + y, to_rgb(on_grid ? mix(row, grid_tint, 0.22) : row));
        }
    }
}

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
            if (row[i] == '#') darken(image, left + int(i) * cell + 2, y + 2, cell, 0.55);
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

}  // namespace kubrano::theme
