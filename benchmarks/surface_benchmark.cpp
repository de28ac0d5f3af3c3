// SPDX-License-Identifier: GPL-3.0-or-later
// What a field redraw costs on the surface level: the opaque background copy and the keyed copy
// of a 192 x 352 stack layer, with the layer unchanged (every move of a piece) and with the layer
// changed since its last copy (a lock, a row removal or received rows).

#include <benchmark/benchmark.h>

#include "platform/surface.h"

namespace kubrano::platform {
namespace {

constexpr int field_width = 192;
constexpr int field_height = 352;
constexpr int cell = 16;

// A layer with its lower half settled in a pattern of tiles and holes.
Surface half_full_layer() {
    Surface layer;
    layer.set_size(field_width, field_height);
    layer.set_colour_key(device_value(black));
    for (int row = 11; row < 22; ++row) {
        for (int col = 0; col < 12; ++col) {
            if ((row * 7 + col * 3) % 5 == 0) continue;
            layer.fill_rect({cell * col, cell * row, cell * (col + 1), cell * (row + 1)},
                            device_value({static_cast<std::uint8_t>(40 * (col % 5 + 1)), 80, 120}));
            layer.fill_rect({cell * col + 5, cell * row + 7, cell * col + 6, cell * row + 8},
                            device_value(black));
        }
    }
    return layer;
}

Surface field_surface() {
    Surface field;
    field.set_size(field_width, field_height);
    field.fill(device_value({10, 20, 30}));
    return field;
}

void BM_KeyedCopyOfAnUnchangedLayer(benchmark::State& state) {
    const Surface layer = half_full_layer();
    Surface field = field_surface();
    for (auto _ : state) {
        field.copy_keyed(layer);
        benchmark::DoNotOptimize(field.image().constBits());
    }
}
BENCHMARK(BM_KeyedCopyOfAnUnchangedLayer);

void BM_KeyedCopyOfALayerChangedSinceTheLastCopy(benchmark::State& state) {
    Surface layer = half_full_layer();
    Surface field = field_surface();
    for (auto _ : state) {
        layer.fill_rect({0, 0, cell, cell}, device_value({200, 100, 50}));
        field.copy_keyed(layer);
        benchmark::DoNotOptimize(field.image().constBits());
    }
}
BENCHMARK(BM_KeyedCopyOfALayerChangedSinceTheLastCopy);

void BM_OpaqueBackgroundCopy(benchmark::State& state) {
    Surface sheet;
    sheet.set_size(field_width, 376);
    sheet.fill(device_value({90, 90, 160}));
    Surface field = field_surface();
    for (auto _ : state) {
        field.copy_rect(sheet, {0, 24, field_width, 376}, 0, 0);
        benchmark::DoNotOptimize(field.image().constBits());
    }
}
BENCHMARK(BM_OpaqueBackgroundCopy);

}  // namespace
}  // namespace kubrano::platform
