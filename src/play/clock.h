// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One of the game window's three clocks, as the game's flow sees it. The window backs it with a
// real timer, the simulator with virtual time. Setting the interval it already has keeps its
// phase; a new interval, enabling or disabling restarts its period.

namespace kubrano::play {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual void set_interval(int ms) = 0;
    virtual void set_enabled(bool enabled) = 0;
    virtual int interval() const = 0;
    virtual bool enabled() const = 0;
};

// Timer1 is the game clock, Timer2 the computer's move timer, Timer3 the player's entry timer.
struct Clocks {
    Clock& timer1;
    Clock& timer2;
    Clock& timer3;
};

inline constexpr int game_clock_start_ms = 1000;
inline constexpr int move_timer_ms = 1500;
inline constexpr int block_delay_ms = 1000;
inline constexpr int no_block_delay_ms = 1;

}  // namespace kubrano::play
