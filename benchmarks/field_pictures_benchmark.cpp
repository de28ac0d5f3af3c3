// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one field redraw as every move of a falling piece pays it: background, four tiles,
// the keyed stack layer; and the same with the ghost piece's four dimmed tiles under the piece.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <optional>

#include "game/field_pictures.h"

namespace kubrano::game {
namespace {

void redraw_field(benchmark::State& state, std::optional<rules::PiecePlace> ghost) {
    QTemporaryDir dir;
    const QString sheet_file = dir.filePath("sheet.bmp");
    QImage sheet(field_width, 376, QImage::Format_RGB32);
    sheet.fill(0xff336699u);
    sheet.save(sheet_file);

    FieldPictures pictures([](rules::Side, View) {});
    pictures.initialize_surfaces();
    if (const platform::Result<> restored = pictures.restore_surfaces(sheet_file.toStdString());
        !restored) {
        state.SkipWithError(restored.message().c_str());
        return;
    }
    for (int row = 11; row < rules::field_rows; ++row)
        for (int col = 0; col < rules::field_cols; ++col)
            if ((row + col) % 4 != 0) pictures.paint_layer_cell(rules::Side::player, col, row, 3);

    const rules::PiecePlace piece{5, 5, 3};
    for (auto _ : state) {
        pictures.redraw_field(rules::Side::player, piece, WithLayer::yes, ghost);
        benchmark::DoNotOptimize(pictures.field(rules::Side::player).image().constBits());
    }
}

void BM_RedrawFieldWithPieceAndLayer(benchmark::State& state) {
    redraw_field(state, std::nullopt);
}
BENCHMARK(BM_RedrawFieldWithPieceAndLayer);

void BM_RedrawFieldWithGhostPieceAndLayer(benchmark::State& state) {
    redraw_field(state, rules::PiecePlace{5, 5, 9});
}
BENCHMARK(BM_RedrawFieldWithGhostPieceAndLayer);

}  // namespace
}  // namespace kubrano::game
