// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a settings file whose [Gamepad] section holds many thousand distinct keys, as a
// generated or damaged file may: the load and the list of the section's keys must grow with the
// number of keys, not with its square (100,000 keys once took minutes).
// Run: build/bin/settings_file_benchmark --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/ini_file.h"

namespace kubrano::platform {
namespace {

void BM_LoadAndListAGamepadSection(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kubrano.ini"));
    QByteArray text = "[Main]\nNickname=Anna\n[Gamepad]\n";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += "pedal" + QByteArray::number(i) + "=drop\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    file.close();
    for (auto _ : state) {
        IniFile ini(path);
        if (!ini.load()) {
            state.SkipWithError("cannot read the settings file");
            return;
        }
        benchmark::DoNotOptimize(ini.pairs(u"Gamepad"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadAndListAGamepadSection)
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace kubrano::platform
