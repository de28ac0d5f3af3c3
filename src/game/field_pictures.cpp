// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/field_pictures.h"

#include <algorithm>
#include <string>
#include <utility>

#include "rules/piece_catalogue.h"

namespace kubrano::game {

using platform::device_value;
using platform::Rect;
using rules::Side;

namespace {

// Composes each side's field and preview from the tile sheet and hands finished pictures to the
// present callback. initialize_surfaces comes first, because it gives the stack layers their size
// and colour key; restore_surfaces or use_plain_tile_sheet then fills the sheet and derives the
// ghost tiles from it. Painting, cutting and raising edit the stack layer alone, and the change
// shows only after redraw_field. While a flash lasts, a saved copy of the layer stands in for the
// current one.
constexpr platform::Pixel black = device_value(platform::black);

// The pixel offset of a cell count. Counts far beyond a field are cut down first: they land
// outside every surface either way, and the product must not overflow.
constexpr int pixels(int cells) {
    // 70000 cells are cut to 65536, which makes 1048576 pixels and fits an int easily; 1 << 28
    // cells times 16 would not fit in 32 bits.
    constexpr int far_beyond = 1 << 16;
    return cell_size * std::clamp(cells, -far_beyond, far_beyond);
}

// The bottom pixel is exclusive: cell rows 3 and 4 are layer_rows(48, 80).
constexpr Rect layer_rows(int top_pixel, int bottom_pixel) {
    return {0, top_pixel, field_width, bottom_pixel};
}

}  // namespace

FieldPictures::FieldPictures(Present present) : present_(std::move(present)) {
    for (SidePictures& side : sides_) {
        side.field.set_size(field_width, field_height);
        side.preview.set_size(preview_width, preview_height);
    }
}

void FieldPictures::initialize_surfaces() {
    // GameWindow checks for an empty sheet when a picture fails to load, and draws the plain tiles
    // in that case.
    tile_sheet_ = platform::Surface();
    for (SidePictures& side : sides_) {
        side.stack_layer = platform::Surface();
        side.stack_layer.set_colour_key(black);
        side.stack_layer.set_size(field_width, field_height);
    }
}

platform::Result<> FieldPictures::restore_surfaces(const std::string& tile_sheet_file) {
    platform::Surface sheet;
    if (platform::Result<> loaded = sheet.load(tile_sheet_file); !loaded) return loaded;
    // Copies clip, so a smaller picture would draw parts of the fields black, and black cells
    // vanish in the stack layer.
    if (sheet.width() < background_rect.right || sheet.height() < background_rect.bottom) {
        // The sheet needs at least 192 x 376 pixels: the background's 352 rows start at row 24.
        return platform::Failure{"The picture \"" + tile_sheet_file + "\" is " +
                                 std::to_string(sheet.width()) + " x " +
                                 std::to_string(sheet.height()) + " pixels, smaller than " +
                                 std::to_string(background_rect.right) + " x " +
                                 std::to_string(background_rect.bottom) + "."};
    }
    // Both failure returns lie above this point, so the sheet and the ghost tiles made from it
    // change together or not at all.
    tile_sheet_ = std::move(sheet);
    make_ghost_tiles();
    return {};
}

void FieldPictures::use_plain_tile_sheet() {
    constexpr platform::Rgb hues[tile_count] = {
        {86, 180, 233}, {230, 159, 0}, {0, 114, 178}, {240, 228, 66}, {213, 94, 0}};
    constexpr platform::Rgb background{27, 31, 42};
    constexpr platform::Rgb grid_line{38, 43, 56};
    platform::Surface sheet;
    sheet.set_size(background_rect.right, background_rect.bottom);
    sheet.fill_rect(background_rect, device_value(background));
    // Lines sit on the first pixel column of a cell, at 0, 16, 32 and so on, so the grid matches
    // cells placed by pixels().
    for (int i = 0; i <= field_width; i += cell_size) {
        sheet.fill_rect({i, background_rect.top, i + 1, background_rect.bottom},
                        device_value(grid_line));
    }
    for (int j = 0; j <= field_height; j += cell_size) {
        sheet.fill_rect({0, background_rect.top + j, field_width, background_rect.top + j + 1},
                        device_value(grid_line));
    }
    for (int t = 1; t <= tile_count; ++t) {
        const Rect r = tile_rect(t);
        const platform::Rgb hue = hues[t - 1];
        // Multiplies before dividing, then caps: at 5/4 a channel of 230 gives 287 and is stored
        // as 255. Without the cap it would wrap to 31 in eight bits.
        const auto shade = [](platform::Rgb c, int num, int den) {
            const auto part = [&](int v) {
                return static_cast<std::uint8_t>(std::min(255, v * num / den));
            };
            return device_value({part(c.r), part(c.g), part(c.b)});
        };
        // A light edge top and left, a dark one bottom and right; never pure black, which the
        // stack layer treats as transparent.
        sheet.fill_rect(r, shade(hue, 1, 2));
        // Each fill leaves a one-pixel rim of the one before: the dark shade survives in the right
        // column and bottom row, the light one in the left column and top row.
        sheet.fill_rect({r.left, r.top, r.right - 1, r.bottom - 1}, shade(hue, 5, 4));
        sheet.fill_rect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, device_value(hue));
    }
    tile_sheet_ = std::move(sheet);
    make_ghost_tiles();
}

void FieldPictures::redraw_field(Side side, std::optional<rules::PiecePlace> falling,
                                 WithLayer with_layer, std::optional<rules::PiecePlace> ghost) {
    SidePictures& pictures = of(side);
    // The background covers the whole field picture, so nothing of the previous frame remains and
    // no piece has to be erased.
    pictures.field.copy_rect(tile_sheet_, background_rect, 0, 0);
    if (ghost) {
        draw_piece(pictures.field, ghost_tiles_, ghost->piece, pixels(ghost->col),
                   pixels(ghost->row));
    }
    if (falling) {
        draw_piece(pictures.field, tile_sheet_, falling->piece, pixels(falling->col),
                   pixels(falling->row));
    }
    if (with_layer == WithLayer::yes) {
        // Black is the layer's colour key, so the background and the pieces show through its empty
        // cells.
        pictures.field.copy_keyed(pictures.flash_layer ? *pictures.flash_layer
                                                       : pictures.stack_layer);
        // These row numbers refer to the saved layer. They are filled after it is copied, or the
        // cells would cover the flash.
        for (const auto& [first, n] : pictures.flash_rows)
            pictures.field.fill_rect(layer_rows(pixels(first), pixels(first + n)), flash_pixel);
    }
    present(side, View::field);
}

void FieldPictures::start_flash(Side side, int first, int n) {
    SidePictures& pictures = of(side);
    // Removals of one lock go from the top down, so the rows below a removal keep their place in
    // the layer kept from before the first.
    if (!pictures.flash_layer) pictures.flash_layer = pictures.stack_layer;
    // If row 5 is cut and then row 8, the first cut moves only the cells above row 5, so 8 still
    // names the right row in the saved layer.
    pictures.flash_rows.emplace_back(first, n);
}

// Harmless when no flash is running, so callers need not check. The rows must be cleared along
// with the layer, because redraw_field paints them whether or not a saved layer exists.
void FieldPictures::end_flash(Side side) {
    SidePictures& pictures = of(side);
    pictures.flash_layer.reset();
    pictures.flash_rows.clear();
}

void FieldPictures::paint_layer_cell(Side side, int col, int row, int tile) {
    end_flash(side);
    of(side).stack_layer.copy_rect(tile_sheet_, tile_rect(tile), pixels(col), pixels(row));
}

// Leaves a flash running, unlike the other layer changes, since start_flash has just saved the
// layer. With first 20, n 2 and the stack top at row 15, pixels 240 to 320 move down to 272 and
// everything above 272 turns black. Source and target lie in one surface and can overlap, so
// copy_rect has to cope with that.
void FieldPictures::remove_layer_rows(Side side, int first, int n, int stack_top_before) {
    platform::Surface& layer = of(side).stack_layer;
    const int stack_top_pixel = pixels(stack_top_before);
    const int drop = pixels(n);
    layer.copy_rect(layer, layer_rows(stack_top_pixel, pixels(first)), 0, stack_top_pixel + drop);
    layer.fill_rect(layer_rows(0, stack_top_pixel + drop), black);
}

// With k 2 and the stack top at row 15, pixels 240 to 352 move up to 208. The old cells are still
// in the bottom two rows after the copy, so pixels 320 to 352 are blacked.
void FieldPictures::raise_layer_rows(Side side, int k, int stack_top_before) {
    end_flash(side);
    platform::Surface& layer = of(side).stack_layer;
    const int stack_top_pixel = pixels(stack_top_before);
    const int rise = pixels(k);
    // On an overflow the block reaches above the layer; the copy drops what lands there.
    layer.copy_rect(layer, layer_rows(stack_top_pixel, field_height), 0, stack_top_pixel - rise);
    layer.fill_rect(layer_rows(field_height - rise, field_height), black);
}

void FieldPictures::draw_preview(Side side, int orientation) {
    platform::Surface& preview = of(side).preview;
    // draw_piece touches only the occupied cells, so the previous orientation has to be wiped
    // first.
    preview.fill(black);
    draw_piece(preview, tile_sheet_, orientation, preview_margin, preview_margin);
    present(side, View::preview);
}

void FieldPictures::show_game_start() {
    for (Side side : {Side::player, Side::computer}) {
        SidePictures& pictures = of(side);
        end_flash(side);
        pictures.stack_layer.fill(black);
        // redraw_field presents the field itself; only the preview needs its own present call
        // below.
        redraw_field(side, std::nullopt, WithLayer::no);
        pictures.preview.fill(black);
        present(side, View::preview);
    }
}

// Both overloads must map the sides alike, since constness alone decides which one a caller gets.
FieldPictures::SidePictures& FieldPictures::of(Side side) {
    return sides_[side == Side::player ? 0 : 1];
}

const FieldPictures::SidePictures& FieldPictures::of(Side side) const {
    return sides_[side == Side::player ? 0 : 1];
}

void FieldPictures::draw_piece(platform::Surface& target, const platform::Surface& tiles,
                               int orientation, int x, int y) const {
    const rules::piece_shape& shape = rules::shape(orientation);
    const Rect tile = tile_rect(shape.tile);
    for (int c = 1; c <= shape.width; ++c) {
        for (int r = 1; r <= shape.height; ++r) {
            if (shape.mask(c, r)) {
                // The mask counts columns and rows from 1, hence the subtraction: column 3, row 1
                // lands 32 pixels right of x, level with y.
                target.copy_rect(tiles, tile, x + cell_size * (c - 1), y + cell_size * (r - 1));
            }
        }
    }
}

void FieldPictures::make_ghost_tiles() {
    // 80 pixels for five tiles, placed as on the sheet, so tile_rect finds a tile in either
    // surface.
    const int width = cell_size * tile_count;
    ghost_tiles_.set_size(width, cell_size);
    for (int y = 0; y < cell_size; ++y) {
        for (int x = 0; x < width; ++x)
            ghost_tiles_.fill_rect({x, y, x + 1, y + 1}, ghost_pixel(tile_sheet_.pixel(x, y)));
    }
}

void FieldPictures::present(Side side, View view) const {
    // An empty callback is allowed, and calling an empty std::function would throw.
    if (present_) present_(side, view);
}

}  // namespace kubrano::game
