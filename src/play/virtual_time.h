// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clocks that tick in virtual time, for playing whole games without a window: the simulator,
// the demo's tests and the game's own tests. Each clock keeps the same phase rule as the
// window's timers (base/clock_phase.h).

#include <cstdint>
#include <deque>
#include <functional>

#include "base/clock_phase.h"
#include "play/clock.h"
#include "rules/chance.h"

namespace kubrano::play {

class VirtualTime;

class VirtualClock final : public Clock {
  public:
    VirtualClock(VirtualTime& time, int interval_ms, std::function<void()> on_tick);

    void set_interval(int ms) override;
    void set_enabled(bool enabled) override;
    int interval() const override { return phase_.interval(); }
    bool enabled() const override { return phase_.enabled(); }

    std::uint64_t due() const { return due_; }
    // How often the period restarted; for tests of the phase rule.
    int restarts() const { return phase_.restarts(); }

  private:
    friend class VirtualTime;
    void apply(base::ClockPhase::Change change);
    std::uint64_t period() const;
    void tick();

    VirtualTime& time_;
    base::ClockPhase phase_;
    std::uint64_t due_ = 0;
    std::function<void()> on_tick_;
};

// The virtual clock of a whole run; also the time of day that reseeds the generator, so the
// same start gives the same games.
class VirtualTime final : public rules::TimeOfDaySource {
  public:
    explicit VirtualTime(std::uint64_t start_ms = 0) : now_(start_ms) {}

    // The clock lives as long as this object; ticks are delivered in due order, clocks that
    // fall due together in the order they were added.
    VirtualClock& add_clock(int interval_ms, std::function<void()> on_tick);

    std::uint64_t now() const { return now_; }
    std::uint32_t milliseconds_of_day() override;

    // Moves time to the earliest due tick and delivers it. False when no clock is enabled.
    bool step();
    // Delivers every tick due up to `until` and leaves the time there.
    void run_until(std::uint64_t until);

  private:
    VirtualClock* next_due();

    std::uint64_t now_;
    std::deque<VirtualClock> clocks_;
};

}  // namespace kubrano::play
