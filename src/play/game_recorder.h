// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records every game of a Game as a replay: from the request that starts it, every input with
// the values the flow reads on the way, to the end of the input in which the game ended or was
// stopped. It only appends to memory while the game runs; the finished replay goes to its owner,
// who writes it where and when it likes.

#include <cstdint>
#include <functional>

#include "play/computer_controller.h"
#include "play/game.h"
#include "play/game_stats.h"
#include "play/replay.h"
#include "play/replay_limits.h"

namespace kubrano::play {

struct RecorderHooks {
    // Milliseconds from any fixed point; never goes back.
    std::function<std::uint64_t()> now_ms;
    // The header's program, date, names, strength and swiftfall, asked for at each start
    // request; the recorder adds the keys and the carried state.
    std::function<ReplayHeader()> header;
    // A recorded game is over: it ended, was stopped, was left for a new start, or the recording
    // was finished on purpose.
    std::function<void(Replay&& replay)> finished;
};

class GameRecorder final : private InputListener, private GameListener {
  public:
    // A game of more events than a replay may hold (replay_limits.h) is not kept: no reader
    // would take it.
    static constexpr std::size_t max_items = max_events;

    // `keys` are the player's at each start, `computer` the one that plays the right side: the
    // header starts from them.
    GameRecorder(Game& game, const KeyBindings& keys, const ComputerController& computer,
                 RecorderHooks hooks);
    ~GameRecorder() override;
    GameRecorder(const GameRecorder&) = delete;
    GameRecorder& operator=(const GameRecorder&) = delete;

    // A game under way is finished as it stands (the program closes), and its replay ends here.
    // Nothing is finished while an input is being handled, or before the game has started.
    void finish_now();
    bool recording() const { return active_; }

  private:
    void input_begins(InputKind kind, std::uint32_t value) override;
    void input_done() override;
    void value_read(InputKind kind, std::uint32_t value) override;
    void keys_read(const KeyBindings& keys) override;
    void message_opened() override;
    void message_closed() override;
    void on_game_event(const GameEvent& event) override;

    void begin();
    void append(InputKind kind, std::uint32_t value);
    void finish();

    Game& game_;
    const KeyBindings& start_keys_;
    const ComputerController& computer_;
    RecorderHooks hooks_;
    int depth_ = 0;  // inputs begun and not yet done
    bool active_ = false;
    std::uint64_t start_ms_ = 0;
    std::uint64_t input_ms_ = 0;   // the current input's time, since the start
    std::size_t items_at_ms_ = 0;  // items recorded at input_ms_
    KeyBindings keys_;             // as last recorded
    GameStats stats_;
    Replay replay_;
};

}  // namespace kubrano::play
