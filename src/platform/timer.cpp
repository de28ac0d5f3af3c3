// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/timer.h"

#include <algorithm>
#include <utility>

namespace kubrano::platform {

Timer::Timer(int interval_ms, std::function<void()> on_tick)
    : timer_(std::make_unique<QTimer>()), interval_(std::max(interval_ms, 0)) {
    // The game clocks need millisecond accuracy; a coarse timer would drift by up to 5%.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [tick = std::move(on_tick)] {
        if (tick) tick();
    });
}

void Timer::set_interval(int ms) {
    ms = std::max(ms, 0);
    if (ms == interval_) return;
    interval_ = ms;
    if (enabled_) restart();
}

void Timer::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled_) {
        restart();
    } else {
        timer_->stop();
    }
}

void Timer::sleep() {
    timer_->stop();
}

void Timer::wake() {
    if (enabled_ && !timer_->isActive()) restart();
}

void Timer::restart() {
    ++restarts_;
    timer_->start(interval_);
}

}  // namespace kubrano::platform
