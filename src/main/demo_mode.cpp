// SPDX-License-Identifier: GPL-3.0-or-later
#include "main/demo_mode.h"

#include <QApplication>
#include <QEvent>

#include "game/game_window.h"
#include "game/gamepad_control.h"
#include "main/main_window.h"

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

DemoMode::DemoMode(MainWindow& window)
    : window_(window),
      autopilot_clock_(play::PlayerAutopilot::move_period_ms,
                       [this] { autopilot_.on_move_tick(); }),
      autopilot_(window.game_window().game(), window.key_bindings(), autopilot_clock_) {
    autopilot_.set_active(false);
    next_game_.setSingleShot(true);
    connect(&next_game_, &QTimer::timeout, this, [this] { start_game(); });
}

DemoMode::~DemoMode() {
    if (running_) qApp->removeEventFilter(this);
    window_.gamepads().set_press_filter({});
}

void DemoMode::start() {
    if (running_) return;
    running_ = true;
    window_.set_demo_running(true);
    // Every key and click of the program passes here first, whichever window has it.
    qApp->installEventFilter(this);
    window_.game_window().installEventFilter(this);
    window_.gamepads().set_press_filter([this] {
        if (!running_) return false;
        stop();
        return true;
    });
    start_game();
}

void DemoMode::start_game() {
    ++games_started_;
    window_.launch_game();
    autopilot_.set_active(true);
}

void DemoMode::game_over() {
    if (!running_) return;
    // The result is dropped: the winlist never hears of a demo game.
    window_.game_window().game().state().game_ended = 0;
    autopilot_.set_active(false);
    // The finished fields stay up, with the winner named, until the next game starts.
    window_.game_window().show();
    next_game_.start(pause_between_games_ms);
}

void DemoMode::stop() {
    if (!running_) return;
    running_ = false;
    qApp->removeEventFilter(this);
    window_.game_window().removeEventFilter(this);
    next_game_.stop();
    autopilot_.set_active(false);
    window_.end_demo();
}

bool DemoMode::eventFilter(QObject* watched, QEvent* event) {
    if (!running_) return false;
    if (watched == &window_.game_window() && event->type() == QEvent::Hide) {
        // The end of a game hides the fields; come back to them once that has run its course.
        QTimer::singleShot(0, this, [this] {
            if (window_.game_window().game().state().game_ended) game_over();
        });
        return false;
    }
    // Closing the fields would leave no window at all: it ends the demo like a key.
    const bool fields_closed = watched == &window_.game_window() && event->type() == QEvent::Close;
    if (stops_demo(*event) || fields_closed) {
        stop();
        return true;  // the key or click that stopped the demo does nothing else
    }
    return false;
}

}  // namespace kubrano::frontend
