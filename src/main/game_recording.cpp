// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/game_recording.h"

#include <QDateTime>

namespace kubrano::frontend {

// recorder_ is declared last, so store_, hooks_ and clock_ already exist when recorder_hooks()
// builds callbacks that reach them through `this`.
GameRecording::GameRecording(play::Game& game, const play::KeyBindings& keys,
                             const play::ComputerController& computer, ReplayStore& store,
                             RecordingHooks hooks)
    : store_(store), hooks_(std::move(hooks)), recorder_(game, keys, computer, recorder_hooks()) {
    clock_.start();
}

GameRecording::~GameRecording() {
    // The program is closing, and the windows a message would stand over are gone.
    failure_told_ = true;
    recorder_.finish_now();
}

play::RecorderHooks GameRecording::recorder_hooks() {
    play::RecorderHooks h;
    h.now_ms = [this] { return static_cast<std::uint64_t>(clock_.elapsed()); };
    h.header = [this] {
        // Noted when the header is asked for and kept until finished() reads it, since the demo
        // may no longer be running by then. An unset hook counts as no demo.
        demo_game_ = hooks_.demo_running && hooks_.demo_running();
        return hooks_.header();
    };
    h.finished = [this](play::Replay&& replay) { finished(std::move(replay)); };
    return h;
}

void GameRecording::finished(play::Replay&& replay) {
    if (demo_game_) return;
    // Each later game is still offered to the store after a failure; failure_told_ silences only
    // the message, and it is set even when no show_message hook exists.
    const std::optional<QString> problem = store_.keep(replay);
    if (!problem || failure_told_) return;
    failure_told_ = true;
    if (hooks_.show_message)
        hooks_.show_message(
            *problem + QStringLiteral("\nThe games go on without replays; this is told once."));
}

play::ReplayHeader header_now(const play::GameHost& host, computer::Strength strength,
                              bool no_block_delay) {
    play::ReplayHeader header;
    header.program = play::program_version();
    // Nineteen characters hold the local date and time to the second, as in "2026-12-16T20:30:15";
    // anything after them is cut off.
    header.date = QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toStdString();
    header.player_name = host.entry_name(rules::Side::player);
    header.computer_name = host.entry_name(rules::Side::computer);
    header.strength = computer::strength_name(strength);
    header.swiftfall = no_block_delay;
    return header;
}

}  // namespace kubrano::frontend
