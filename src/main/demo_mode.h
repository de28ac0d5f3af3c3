// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo: the computer plays both sides in the real windows, game after game. The player's
// side is played by the autopilot, through the player's own keys, with the placement rules the
// computer uses for its own side. Nothing of it reaches the winlist or the settings file. Any
// key, click or gamepad button stops it and brings up the main window; so does closing the
// fields.

#include <QObject>
#include <QTimer>
#include <optional>

#include "game/qt_clock.h"
#include "play/game_events.h"
#include "play/player_autopilot.h"

class QWidget;

namespace kubrano::frontend {

class Session;

class DemoMode final : public QObject, private play::GameListener {
  public:
    // How long a finished game stays on the screen before the next one starts.
    static constexpr int pause_between_games_ms = 3000;

    // `home` is the window that comes up when the demo stops.
    DemoMode(Session& session, QWidget& home);
    ~DemoMode() override;

    // Starts the first game; the main window stays hidden until the demo stops.
    void start();
    // Ends the running game unrecorded and shows the main window.
    void stop();
    bool running() const { return running_; }
    int games_started() const { return games_started_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void on_game_event(const play::GameEvent& event) override;
    void start_game();
    void game_over();

    Session& session_;
    QWidget& home_;
    game::QtClock autopilot_clock_;
    play::PlayerAutopilot autopilot_;
    // The autopilot plays the player's side while the demo runs.
    std::optional<play::SideTakeover> takeover_;
    QTimer next_game_;
    bool running_ = false;
    int games_started_ = 0;
};

}  // namespace kubrano::frontend
