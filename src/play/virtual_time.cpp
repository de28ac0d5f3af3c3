// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/virtual_time.h"

#include <algorithm>
#include <utility>

namespace kubrano::play {

namespace {
// Runs clocks without waiting: time jumps from one due tick to the next. VirtualTime picks the
// earliest enabled clock, moves the time there and lets it tick. The choice is made anew after
// each tick, so a callback may change or stop clocks.
constexpr std::uint64_t day_ms = 24ULL * 60 * 60 * 1000;
}

VirtualClock::VirtualClock(VirtualTime& time, int interval_ms, std::function<void()> on_tick)
    : time_(time), phase_(interval_ms), on_tick_(std::move(on_tick)) {}

void VirtualClock::set_interval(int ms) {
    apply(phase_.set_interval(ms));
}

void VirtualClock::set_enabled(bool enabled) {
    apply(phase_.set_enabled(enabled));
}

void VirtualClock::apply(base::ClockPhase::Change change) {
    // A stopped clock is passed over by VirtualTime until it is enabled again.
    if (change == base::ClockPhase::Change::restart) due_ = time_.now() + period();
}

std::uint64_t VirtualClock::period() const {
    // A zero interval still lets time move on, as a message-driven timer does.
    return static_cast<std::uint64_t>(std::max(phase_.interval(), 1));
}

void VirtualClock::tick() {
    // Moved on before the callback, so that a restart made there, counted from now, has the last
    // word.
    due_ += period();
    if (on_tick_) on_tick_();
}

VirtualClock& VirtualTime::add_clock(int interval_ms, std::function<void()> on_tick) {
    // Growing a deque at its end leaves references to earlier clocks valid.
    return clocks_.emplace_back(*this, interval_ms, std::move(on_tick));
}

std::uint32_t VirtualTime::milliseconds_of_day() {
    return static_cast<std::uint32_t>(now_ % day_ms);
}

VirtualClock* VirtualTime::next_due() {
    VirtualClock* next = nullptr;
    for (VirtualClock& clock : clocks_) {
        if (clock.enabled() && (!next || clock.due_ < next->due_)) next = &clock;
    }
    return next;
}

bool VirtualTime::step() {
    VirtualClock* next = next_due();
    if (!next) return false;
    // A tick that is already overdue must not turn time back.
    now_ = std::max(now_, next->due_);
    next->tick();
    return true;
}

void VirtualTime::run_until(std::uint64_t until) {
    // The limit is included: a 100 ms clock first due at 100 ticks three times up to 300.
    for (VirtualClock* next = next_due(); next && next->due_ <= until; next = next_due()) {
        now_ = std::max(now_, next->due_);
        next->tick();
    }
    now_ = std::max(now_, until);
}

}  // namespace kubrano::play
