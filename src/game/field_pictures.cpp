#include "game/field_pictures.h"

#include <algorithm>
#include <utility>

#include "rules/piece_catalogue.h"

namespace kubrano::game {

using platform::device_value;
using platform::Rect;
using rules::Side;

namespace {

constexpr platform::Pixel black = device_value(platform::black);

// The pixel offset of a cell count. Counts far beyond a field are cut down first: they land
// outside every surface either way, and the product must not overflow.
constexpr int pixels(int cells) {
    constexpr int far_beyond = 1 << 16;
    return cell_size * std::clamp(cells, -far_beyond, far_beyond);
}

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
    tile_sheet_ = platform::Surface();
    for (SidePictures& side : sides_) {
        side.stack_layer = platform::Surface();
        side.stack_layer.set_colour_key(black);
        side.stack_layer.set_size(field_width, field_height);
    }
}

bool FieldPictures::restore_surfaces(const std::string& tile_sheet_file) {
    return tile_sheet_.load(tile_sheet_file);
}

void FieldPictures::redraw_field(Side side, std::optional<rules::PiecePlace> falling,
                                 WithLayer with_layer) {
    SidePictures& pictures = of(side);
    pictures.field.copy_rect(tile_sheet_, background_rect, 0, 0);
    if (falling) {
        draw_piece(pictures.field, falling->piece, pixels(falling->col), pixels(falling->row));
    }
    if (with_layer == WithLayer::yes) pictures.field.copy_keyed(pictures.stack_layer);
    present(side, View::field);
}

void FieldPictures::paint_layer_cell(Side side, int col, int row, int tile) {
    of(side).stack_layer.copy_rect(tile_sheet_, tile_rect(tile), pixels(col), pixels(row));
}

void FieldPictures::remove_layer_rows(Side side, int first, int n, int stack_top_before) {
    platform::Surface& layer = of(side).stack_layer;
    const int stack_top_pixel = pixels(stack_top_before);
    const int drop = pixels(n);
    layer.copy_rect(layer, layer_rows(stack_top_pixel, pixels(first)), 0, stack_top_pixel + drop);
    layer.fill_rect(layer_rows(0, stack_top_pixel + drop), black);
}

void FieldPictures::raise_layer_rows(Side side, int k, int stack_top_before) {
    platform::Surface& layer = of(side).stack_layer;
    const int stack_top_pixel = pixels(stack_top_before);
    const int rise = pixels(k);
    // On an overflow the block reaches above the layer; the copy drops what lands there.
    layer.copy_rect(layer, layer_rows(stack_top_pixel, field_height), 0, stack_top_pixel - rise);
    layer.fill_rect(layer_rows(field_height - rise, field_height), black);
}

void FieldPictures::draw_preview(Side side, int orientation) {
    platform::Surface& preview = of(side).preview;
    preview.fill(black);
    draw_piece(preview, orientation, preview_margin, preview_margin);
    present(side, View::preview);
}

void FieldPictures::show_game_start() {
    for (Side side : {Side::player, Side::computer}) {
        SidePictures& pictures = of(side);
        pictures.stack_layer.fill(black);
        redraw_field(side, std::nullopt, WithLayer::no);
        pictures.preview.fill(black);
        present(side, View::preview);
    }
}

FieldPictures::SidePictures& FieldPictures::of(Side side) {
    return sides_[side == Side::player ? 0 : 1];
}

const FieldPictures::SidePictures& FieldPictures::of(Side side) const {
    return sides_[side == Side::player ? 0 : 1];
}

void FieldPictures::draw_piece(platform::Surface& target, int orientation, int x, int y) const {
    const rules::piece_shape& shape = rules::shape(orientation);
    const Rect tile = tile_rect(shape.tile);
    for (int c = 1; c <= shape.width; ++c) {
        for (int r = 1; r <= shape.height; ++r) {
            if (shape.mask(c, r)) {
                target.copy_rect(tile_sheet_, tile, x + cell_size * (c - 1),
                                 y + cell_size * (r - 1));
            }
        }
    }
}

void FieldPictures::present(Side side, View view) const {
    if (present_) present_(side, view);
}

}  // namespace kubrano::game
