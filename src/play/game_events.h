// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What happens in a game, as values: for those who follow a game without drawing it (the main
// window's result, the demo, the simulator's counts, replays and statistics). Each is told at the
// point where the flow or the rules act, in the order they act, and telling it changes nothing.

#include <cstdint>
#include <variant>
#include <vector>

#include "rules/field.h"
#include "rules/game_output.h"

namespace kubrano::play {

// A new game begins; the fields are empty and the counters at zero.
struct GameStarted {
    friend bool operator==(const GameStarted&, const GameStarted&) = default;
};

// A piece entered the side's field at the entry place. The player's entry timer brings pieces
// outside a game too, and one entry may follow the end of a game in the same tick: observers
// that count a game's pieces count between GameStarted and its end.
struct PieceEntered {
    rules::Side side = rules::Side::player;
    std::uint8_t orientation = 0;  // as in the piece catalogue
    friend bool operator==(const PieceEntered&, const PieceEntered&) = default;
};

// The side's piece settled where it stood and completed rows_cleared rows (0..4).
struct PieceLocked {
    rules::Side side = rules::Side::player;
    rules::PiecePlace place;
    int rows_cleared = 0;
    friend bool operator==(const PieceLocked&, const PieceLocked&) = default;
};

// Rows with a hole pushed into the other side's field.
struct AttackSent {
    rules::Side from = rules::Side::player;
    int rows = 0;
    friend bool operator==(const AttackSent&, const AttackSent&) = default;
};

struct LevelChanged {
    int level = 0;
    friend bool operator==(const LevelChanged&, const LevelChanged&) = default;
};

// The game is over with a winner; its result waits for Game::take_ended_game.
struct GameEnded {
    rules::Side winner = rules::Side::player;
    friend bool operator==(const GameEnded&, const GameEnded&) = default;
};

// Paused or resumed, from the pause key or the main window's button.
struct PauseChanged {
    bool paused = false;
    friend bool operator==(const PauseChanged&, const PauseChanged&) = default;
};

// The game was stopped before anyone won: no result.
struct GameStopped {
    friend bool operator==(const GameStopped&, const GameStopped&) = default;
};

using GameEvent = std::variant<GameStarted, PieceEntered, PieceLocked, AttackSent, LevelChanged,
                               GameEnded, PauseChanged, GameStopped>;

class GameListener {
  public:
    virtual ~GameListener() = default;
    // Called synchronously, inside the event that caused it: a listener reads the game but does
    // not act on it from here.
    virtual void on_game_event(const GameEvent& event) = 0;
};

// The listeners of one game, told in the order they were added.
class GameListeners {
  public:
    void add(GameListener& listener);
    void remove(GameListener& listener);
    void tell(const GameEvent& event) const;

  private:
    std::vector<GameListener*> listeners_;
};

}  // namespace kubrano::play
