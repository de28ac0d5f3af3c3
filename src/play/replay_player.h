// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays a replay into a Game: it stands in for the host and the time of day that the game was
// made with, answers each value the flow reads with the one recorded there, and delivers the
// recorded inputs one at a time. Whoever owns it decides the pace: all at once to check a replay,
// at the recorded times to watch one. Where the flow reads something other than what the record
// holds next, the replay no longer fits this program's rules; it stops there and says so.
//
// The game must be made with this player as its host and time of day, then handed to begin().
// Its view calls message_opened() from show_message, and delivers the inputs recorded while the
// message was open (run_message() does that at once).

#include <cstdint>
#include <optional>
#include <string>

#include "play/computer_controller.h"
#include "play/game.h"
#include "play/game_stats.h"
#include "play/keys_controller.h"
#include "play/replay.h"

namespace kubrano::play {

class ReplayPlayer final : public GameHost, public rules::TimeOfDaySource, private GameListener {
  public:
    enum class Step : std::uint8_t {
        delivered,       // an input went to the game
        message_closed,  // the message that was opened last is closed: its inputs are through
        finished,        // every event was delivered
        diverged,        // the game and the record went separate ways (divergence())
    };

    // `replay` must outlive the player. The game's sounds go to `sounds`, when given.
    explicit ReplayPlayer(const Replay& replay, GameHost* sounds = nullptr);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // The window is made, the sides are played by the recorded keys and the computer at the
    // recorded strength, and the state that the recorded start found is put in place.
    void begin(Game& game);

    // Delivers the next input, or takes the close of the open message.
    Step step();
    // The time of the next event; nullopt once all were delivered or the replay diverged.
    std::optional<std::uint64_t> next_ms() const;
    // The time of the event delivered last.
    std::uint64_t now_ms() const { return now_ms_; }
    // The replayed game opened its message: the record must open one here too.
    void message_opened();
    // message_opened(), then every input up to the message's close.
    void run_message();
    int open_messages() const { return open_messages_; }

    // Empty while the replay fits; otherwise where and how it stopped fitting.
    const std::string& divergence() const { return divergence_; }
    // The game as replayed so far.
    ReplaySummary summary() const;
    // Every event delivered, nothing diverged, and the game ended as the summary says: the
    // result, the figures and the end state's digest.
    bool matches() const;

    // GameHost
    bool no_block_delay() const override;
    std::string entry_name(rules::Side side) const override;
    void play_sound(std::string_view name) override;
    bool music_chosen() const override { return false; }
    void rewind_and_play_music() override {}
    void stop_music() override {}
    // What the sides' controllers read: the player's keys at each press, the computer's
    // strength at the start.
    const KeyBindings& key_bindings() const;
    computer::Strength strength() const;

    // rules::TimeOfDaySource
    std::uint32_t milliseconds_of_day() override;

  private:
    void on_game_event(const GameEvent& event) override;
    void deliver(const ReplayItem& item);
    // The value recorded for a reading of this kind, taken from the record; a record that holds
    // something else here diverges, and the fallback is given.
    std::uint32_t take_reading(InputKind kind, std::uint32_t fallback) const;
    void diverge(const std::string& what) const;
    const ReplayItem* peek() const;

    const Replay& replay_;
    GameHost* sounds_;
    Game* game_ = nullptr;
    // The host's answers are const to the game, yet each reading moves the replay on.
    mutable std::size_t next_ = 0;
    mutable KeyBindings keys_;
    mutable std::string divergence_;
    std::uint64_t now_ms_ = 0;
    int open_messages_ = 0;
    GameStats stats_;
    KeysController player_{[this]() -> const KeyBindings& { return key_bindings(); }};
    ComputerController computer_{[this] { return strength(); }};
};

}  // namespace kubrano::play
