// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/timer.h"

#include <utility>

namespace kubrano::platform {

// Drives a QTimer by the decisions of a ClockPhase: the setters hand the new value to phase_, and
// apply() turns the Change that comes back into a start or a stop. sleep() goes past phase_ and
// stops the QTimer directly, so enabled() stays true meanwhile; wake() relies on that difference.
Timer::Timer(int interval_ms, std::function<void()> on_tick)
    : timer_(std::make_unique<QTimer>()), phase_(interval_ms) {
    // The game clocks need millisecond accuracy; a coarse timer would drift by up to 5%.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [tick = std::move(on_tick)] {
        if (tick) tick();
    });
}

void Timer::set_interval(int ms) {
    apply(phase_.set_interval(ms));
}

void Timer::set_enabled(bool enabled) {
    apply(phase_.set_enabled(enabled));
}

void Timer::sleep() {
    timer_->stop();
}

void Timer::wake() {
    if (enabled() && !timer_->isActive()) apply(phase_.restart());
}

void Timer::apply(base::ClockPhase::Change change) {
    using Change = base::ClockPhase::Change;
    // Starting a QTimer that already runs begins its period anew. Any other Change leaves it
    // alone.
    if (change == Change::restart) timer_->start(phase_.interval());
    if (change == Change::stop) timer_->stop();
}

}  // namespace kubrano::platform
