// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/virtual_time.h"

#include <algorithm>
#include <utility>

namespace kubrano::play {

namespace {
constexpr std::uint64_t day_ms = 24ULL * 60 * 60 * 1000;
}

VirtualClock::VirtualClock(VirtualTime& time, int interval_ms, std::function<void()> on_tick)
    : time_(time), interval_(std::max(interval_ms, 0)), on_tick_(std::move(on_tick)) {}

void VirtualClock::set_interval(int ms) {
    ms = std::max(ms, 0);
    if (ms == interval_) return;
    interval_ = ms;
    if (enabled_) restart();
}

void VirtualClock::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled_) restart();
}

void VirtualClock::restart() {
    // A zero interval still lets time move on, as a message-driven timer does.
    due_ = time_.now() + static_cast<std::uint64_t>(std::max(interval_, 1));
    ++restarts_;
}

void VirtualClock::tick() {
    due_ += static_cast<std::uint64_t>(std::max(interval_, 1));
    if (on_tick_) on_tick_();
}

VirtualClock& VirtualTime::add_clock(int interval_ms, std::function<void()> on_tick) {
    return clocks_.emplace_back(*this, interval_ms, std::move(on_tick));
}

std::uint32_t VirtualTime::milliseconds_of_day() {
    return static_cast<std::uint32_t>(now_ % day_ms);
}

VirtualClock* VirtualTime::next_due() {
    VirtualClock* next = nullptr;
    for (VirtualClock& clock : clocks_) {
        if (clock.enabled_ && (!next || clock.due_ < next->due_)) next = &clock;
    }
    return next;
}

bool VirtualTime::step() {
    VirtualClock* next = next_due();
    if (!next) return false;
    now_ = std::max(now_, next->due_);
    next->tick();
    return true;
}

void VirtualTime::run_until(std::uint64_t until) {
    for (VirtualClock* next = next_due(); next && next->due_ <= until; next = next_due()) {
        now_ = std::max(now_, next->due_);
        next->tick();
    }
    now_ = std::max(now_, until);
}

}  // namespace kubrano::play
