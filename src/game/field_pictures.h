// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of both fields and both next-piece previews, built from the theme's tile sheet:
// five cell tiles side by side in its top strip and the field background below them. Each side
// keeps its settled cells in a stack layer that changes only by small steps (a cell painted in,
// rows cut out, rows pushed in) and is never rebuilt from the grid; a field on screen is always
// composed afresh from the background, the falling piece and that layer.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/surface.h"
#include "rules/field.h"
#include "rules/game_output.h"

namespace kubrano::game {

inline constexpr int cell_size = 16;
inline constexpr int field_width = 192;   // 12 cells
inline constexpr int field_height = 352;  // 22 cells
inline constexpr int preview_width = 82;
inline constexpr int preview_height = 78;
// The preview's 4 x 4 box starts this far in from its top-left corner.
inline constexpr int preview_margin = 10;

// Where the field background lies on the tile sheet; the sheet's rows 16 to 23 are unused.
inline constexpr platform::Rect background_rect{0, 24, field_width, 24 + field_height};
inline constexpr int tile_count = 5;
// Tile t (1 to 5) of the tile sheet's top strip; empty for any other number, so that a bad tile
// draws nothing rather than some other part of the sheet.
constexpr platform::Rect tile_rect(int tile) {
    if (tile < 1 || tile > tile_count) return {};
    return {cell_size * (tile - 1), 0, cell_size * tile, cell_size};
}

// The colour of a flashing row.
inline constexpr platform::Pixel flash_pixel = platform::device_value({255, 255, 255});

// A tile pixel as the ghost piece shows it: each channel dimmed to two fifths, so the landing
// place reads as a shadow of the piece rather than as a piece of its own.
constexpr platform::Pixel ghost_pixel(platform::Pixel tile_pixel) {
    const auto dim = [&](int shift) { return (((tile_pixel >> shift) & 0xffu) * 2 / 5) << shift; };
    return dim(16) | dim(8) | dim(0);
}

enum class View : std::uint8_t { field, preview };
enum class WithLayer : bool { no, yes };

// Called when a surface is finished and should reach the screen.
using Present = std::function<void(rules::Side, View)>;

class FieldPictures {
  public:
    // Both fields and both previews exist from the start, black; the tile sheet and the layers
    // wait for initialize_surfaces.
    explicit FieldPictures(Present present);

    // A new, empty tile sheet, and both stack layers black at field size with black as their
    // colour key.
    void initialize_surfaces();
    // Loads the tile sheet from the theme picture. On failure (a picture that cannot be read,
    // or one too small to hold the tiles and the field) the old sheet stays and the result
    // tells why.
    platform::Result<> restore_surfaces(const std::string& tile_sheet_file);
    // Plain tiles in five hues and a dark background with a faint cell grid, drawn here, for
    // when no theme picture can be loaded: the game stays playable.
    void use_plain_tile_sheet();

    // Background, then the ghost piece (dimmed tiles where the falling piece would land) when
    // given, then the falling piece when given, then the settled cells when asked for; then the
    // field is presented. The layer goes on last, so settled cells cover a piece that overlaps
    // them.
    void redraw_field(rules::Side side, std::optional<rules::PiecePlace> falling,
                      WithLayer with_layer, std::optional<rules::PiecePlace> ghost = std::nullopt);
    // The flash on cleared rows: rows first .. first+n-1, about to be removed, show bright over
    // the settled cells as they were before the removal, on every redraw until end_flash. Called
    // before remove_layer_rows; several removals of one lock join one flash. Any other change to
    // the layer ends the flash, so a redraw never shows settled cells that are out of date.
    void start_flash(rules::Side side, int first, int n);
    // The field shows its settled cells as they are now; nothing is presented.
    void end_flash(rules::Side side);
    bool flashing(rules::Side side) const { return of(side).flash_layer.has_value(); }

    // One settled cell, drawn with tile 1..5, into the side's layer; nothing is presented.
    void paint_layer_cell(rules::Side side, int col, int row, int tile);
    // Rows first .. first+n-1 are cut out: the cells above them, from stack_top_before down,
    // move down n rows and the rows left free at the top turn black. The caller redraws.
    void remove_layer_rows(rules::Side side, int first, int n, int stack_top_before);
    // k rows come in at the bottom: the cells from stack_top_before down move up k rows (those
    // pushed above the top are lost) and the bottom k rows turn black for the caller to paint.
    void raise_layer_rows(rules::Side side, int k, int stack_top_before);
    // The orientation in its box on a black preview, presented.
    void draw_preview(rules::Side side, int orientation);
    // Both fields show the background only, both layers and previews are black; all four are
    // presented.
    void show_game_start();

    const platform::Surface& tile_sheet() const { return tile_sheet_; }
    const platform::Surface& stack_layer(rules::Side side) const { return of(side).stack_layer; }
    const platform::Surface& field(rules::Side side) const { return of(side).field; }
    const platform::Surface& preview(rules::Side side) const { return of(side).preview; }

  private:
    struct SidePictures {
        platform::Surface stack_layer;
        // While a flash lasts: the layer as it was before the rows went, and the flashing rows
        // as first and count.
        std::optional<platform::Surface> flash_layer;
        std::vector<std::pair<int, int>> flash_rows;
        platform::Surface field;
        platform::Surface preview;
    };

    SidePictures& of(rules::Side side);
    const SidePictures& of(rules::Side side) const;
    // The tiles of an orientation's cells, opaque, with its box's top-left corner at (x, y),
    // taken from `tiles` (the tile sheet or the ghost tiles, laid out alike).
    void draw_piece(platform::Surface& target, const platform::Surface& tiles, int orientation,
                    int x, int y) const;
    // The ghost tiles anew from the tile sheet's tiles; after every change of the sheet.
    void make_ghost_tiles();
    void present(rules::Side side, View view) const;

    platform::Surface tile_sheet_;
    // The tile sheet's strip of tiles, dimmed: dimmed once per sheet, not on every redraw.
    platform::Surface ghost_tiles_;
    std::array<SidePictures, 2> sides_;
    Present present_;
};

}  // namespace kubrano::game
