// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every game played in the game window becomes a replay in the replays folder: the recorder
// appends to memory while the game runs, and the finished replay is written when the game ends,
// is stopped, or the program closes in the middle of one. Demo games are not kept. A folder
// that cannot be written is told once, and costs neither the game nor the settings.

#include <QElapsedTimer>
#include <QString>
#include <functional>

#include "main/replay_store.h"
#include "play/game_recorder.h"

namespace kubrano::frontend {

struct RecordingHooks {
    // The header's program, date, names, strength and options, at the start request.
    std::function<play::ReplayHeader()> header;
    // Whether the game that starts is the demo's.
    std::function<bool()> demo_running;
    std::function<void(const QString& message)> show_message;
};

class GameRecording {
  public:
    GameRecording(play::Game& game, const play::KeyBindings& keys,
                  const play::ComputerController& computer, ReplayStore& store,
                  RecordingHooks hooks);
    // A game under way is kept as it stands.
    ~GameRecording();
    GameRecording(const GameRecording&) = delete;
    GameRecording& operator=(const GameRecording&) = delete;

  private:
    play::RecorderHooks recorder_hooks();
    void finished(play::Replay&& replay);

    ReplayStore& store_;
    RecordingHooks hooks_;
    QElapsedTimer clock_;
    bool demo_game_ = false;
    bool failure_told_ = false;
    // Last, so that it is gone before the rest.
    play::GameRecorder recorder_;
};

// The header of a game played now: this program, the local date and time, the names, the
// computer's strength.
play::ReplayHeader header_now(const play::GameHost& host, computer::Strength strength,
                              bool no_block_delay);

}  // namespace kubrano::frontend
