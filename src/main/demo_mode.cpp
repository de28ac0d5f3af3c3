// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/demo_mode.h"

#include <QApplication>
#include <QEvent>

#include "game/game_window.h"
#include "game/gamepad_control.h"
#include "main/session.h"

namespace kubrano::frontend {

namespace {

bool stops_demo(const QEvent& event) {
    switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return false;
    }
}

}  // namespace

DemoMode::DemoMode(Session& session, QWidget& home)
    : session_(session),
      home_(home),
      autopilot_clock_(play::PlayerAutopilot::move_period_ms,
                       [this] { autopilot_.on_move_tick(); }),
      autopilot_(session.key_bindings(), autopilot_clock_) {
    autopilot_.set_active(false);
    next_game_.setSingleShot(true);
    connect(&next_game_, &QTimer::timeout, this, [this] { start_game(); });
    session_.game().add_listener(*this);
}

DemoMode::~DemoMode() {
    session_.game().remove_listener(*this);
    if (running_) qApp->removeEventFilter(this);
    session_.gamepads().set_press_filter({});
}

void DemoMode::start() {
    if (running_) return;
    running_ = true;
    session_.set_demo_running(true);
    // Every key and click of the program passes here first, whichever window has it.
    qApp->installEventFilter(this);
    session_.game_window().installEventFilter(this);
    session_.gamepads().set_press_filter([this] {
        if (!running_) return false;
        stop();
        return true;
    });
    takeover_.emplace(session_.game(), rules::Side::player, autopilot_);
    start_game();
}

void DemoMode::start_game() {
    ++games_started_;
    session_.launch_game();
    autopilot_.set_active(true);
}

void DemoMode::on_game_event(const play::GameEvent& event) {
    if (!running_ || !std::holds_alternative<play::GameEnded>(event)) return;
    // The end of a game hides the fields; come back to them once that has run its course.
    QTimer::singleShot(0, this, [this] { game_over(); });
}

void DemoMode::game_over() {
    if (!running_) return;
    // The result is dropped: the winlist never hears of a demo game.
    session_.game().take_ended_game();
    autopilot_.set_active(false);
    // The finished fields stay up, with the winner named, until the next game starts.
    session_.game_window().show();
    next_game_.start(pause_between_games_ms);
}

void DemoMode::stop() {
    if (!running_) return;
    running_ = false;
    qApp->removeEventFilter(this);
    session_.game_window().removeEventFilter(this);
    next_game_.stop();
    autopilot_.set_active(false);
    session_.end_demo();
    takeover_.reset();
    home_.show();
    home_.raise();
    home_.activateWindow();
}

bool DemoMode::eventFilter(QObject* watched, QEvent* event) {
    if (!running_) return false;
    // Closing the fields would leave no window at all: it ends the demo like a key.
    const bool fields_closed = watched == &session_.game_window() && event->type() == QEvent::Close;
    if (stops_demo(*event) || fields_closed) {
        stop();
        return true;  // the key or click that stopped the demo does nothing else
    }
    return false;
}

}  // namespace kubrano::frontend
