// SPDX-License-Identifier: GPL-3.0-or-later
// One tick of the game clock on a mid-game state, as the game window runs it: the player's piece
// and the computer's piece each fall a row and both fields are redrawn. The state is put back
// before every tick so that each iteration measures the same step.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "game/game_window.h"
#include "game/system_time.h"
#include "play/computer_controller.h"
#include "play/keys_controller.h"
#include "rules/field_text.h"
#include "simulated_window.h"

namespace kubrano::game {
namespace {

void set_mid_game_field(rules::side_rec& side) {
    std::vector<std::string> rows(22, "............");
    for (int r = 12; r < 22; ++r) {
        for (int c = 0; c < 12; ++c)
            rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                (r + 2 * c) % 7 ? '#' : '.';
    }
    std::string text;
    for (const auto& row : rows) text += row + "\n";
    std::string error;
    rules::read_field_text(text, side, error);
}

void BM_GameClockTickMidGame(benchmark::State& state) {
    int argc = 1;
    char name[] = "game_tick_benchmark";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QImage sheet(192, 376, QImage::Format_RGB32);
    sheet.fill(0xff336699u);
    sheet.save(dir.filePath("sheet.bmp"));

    tools::SimulatedHost host(false);
    rules::Pcg32Random random(1);
    SystemTimeOfDay time;
    const play::KeyBindings keys = play::first_start_keys();
    play::KeysController player(keys);
    play::ComputerController computer([] { return computer::Strength::normal; });
    GameWindow window(host, random, time);
    window.game().play_side(rules::Side::player, &player);
    window.game().play_side(rules::Side::computer, &computer);
    window.set_tile_sheet_file(dir.filePath("sheet.bmp").toStdString());
    window.DXDraw1RestoreSurface();
    play::Game& game = window.game();
    game.request_new_game();
    game.FormActivate();
    for (rules::Side side : {rules::Side::player, rules::Side::computer}) {
        rules::side_rec& s = game.state().side(side);
        set_mid_game_field(s);
        s.piece = 5;
        s.col = 4;
        s.row = 3;
        s.piece_in_play = 1;
    }
    computer.plan().plan_ready = 1;
    computer.plan().plan_started = 1;
    const rules::GameState start = game.state();

    for (auto _ : state) {
        game.state() = start;
        game.Timer1Timer();
        benchmark::DoNotOptimize(
            window.pictures().field(rules::Side::computer).image().constBits());
    }
}
BENCHMARK(BM_GameClockTickMidGame);

}  // namespace
}  // namespace kubrano::game
