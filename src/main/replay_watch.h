// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Watching a replay: a game window of its own plays the recorded game at the pace it was played,
// with the session's theme picture and sounds. Space pauses, 1, 2 and 4 set the speed, S steps
// to the next moment of the game while paused, Escape (or closing the window) ends the watch.
// A line under the fields shows the keys, and at the end the game's statistics. The game is a
// game of its own: the session's game, its winlist and its settings are not touched.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "play/replay.h"
#include "play/replay_player.h"
#include "rules/chance.h"

class QKeyEvent;
class QLabel;

namespace kubrano::game {
class GameWindow;
}

namespace kubrano::frontend {

class Session;

class ReplayWatch final : public QObject {
  public:
    // Events handed to the game in one turn of the event loop at most, and the time one turn
    // may take: the window answers between two, however many events a moment holds.
    static constexpr std::size_t events_per_turn = 250;
    static constexpr int turn_ms = 20;

    // The window is not shown until start().
    ReplayWatch(Session& session, play::Replay replay);
    ~ReplayWatch() override;

    // Shows the window and plays from the start.
    void start();
    // Told once, when the window closes.
    void set_on_closed(std::function<void()> on_closed) { on_closed_ = std::move(on_closed); }

    game::GameWindow& window() { return *window_; }
    const play::ReplayPlayer& player() const { return player_; }
    bool paused() const { return paused_; }
    int speed() const { return speed_; }
    bool at_end() const { return at_end_; }
    // The line under the fields.
    QString status_text() const;
    // The most events handed to the game in one turn of the event loop so far.
    std::size_t largest_turn() const { return largest_turn_; }

    void toggle_pause();
    void set_speed(int speed);
    // Delivers every event of the next moment (the events recorded at the same millisecond, at
    // most play::max_events_at_one_ms); a running replay pauses first.
    void step();
    void close();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Delivering;

    void key_pressed(QKeyEvent* event);
    // Delivers what is due by now, and sets the timer for the next event.
    void advance();
    // Delivers one event; false once nothing more comes.
    bool deliver_one();
    // A turn of the event loop ends here, and the next one begins.
    void begin_turn();
    bool turn_over() const;
    // The game's "no move found": the inputs recorded while it was open are delivered inside
    // it at once, a turn's worth at a time in an event loop of its own.
    void run_message();
    // Told once the outermost delivery is over, so that the watch is never deleted under
    // one of its own calls.
    void tell_closed();
    void reached_end();
    // The replay's time that corresponds to now.
    std::uint64_t replay_now() const;
    // The pace starts again from the replay's current time.
    void restart_pace();
    void show_status();

    Session& session_;
    play::Replay replay_;
    play::ReplayPlayer player_;
    rules::Pcg32Random random_;
    std::unique_ptr<game::GameWindow> window_;
    QLabel* status_ = nullptr;
    QTimer next_event_;
    QElapsedTimer pace_;
    std::uint64_t pace_from_ms_ = 0;
    int speed_ = 1;
    bool paused_ = false;
    bool at_end_ = false;
    bool closed_ = false;
    bool closed_told_ = false;
    int depth_ = 0;  // deliveries under way, nested ones inside the message included
    std::size_t turn_events_ = 0;
    std::size_t largest_turn_ = 0;
    QElapsedTimer turn_;
    std::function<void()> on_closed_;
};

}  // namespace kubrano::frontend
