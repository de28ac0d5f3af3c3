// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Chance and time are injected, so that tests and the simulator are deterministic: the game
// reseeds one generator from a time-of-day source exactly where the rules say so.

#include <cstdint>

namespace kubrano::rules {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual void reseed(std::uint32_t seed) = 0;
    // A uniform integer in 0..n-1; n is at least 1.
    virtual std::uint32_t below(std::uint32_t n) = 0;
};

class TimeOfDaySource {
  public:
    virtual ~TimeOfDaySource() = default;
    virtual std::uint32_t milliseconds_of_day() = 0;
};

// A small, fast generator with well-distributed output (PCG-XSH-RR 64/32) and an unbiased
// bounded draw.
class Pcg32Random final : public RandomSource {
  public:
    explicit Pcg32Random(std::uint32_t seed = 0) { reseed(seed); }
    void reseed(std::uint32_t seed) override;
    std::uint32_t below(std::uint32_t n) override;
    std::uint32_t next();

  private:
    std::uint64_t state_ = 0;
};

}  // namespace kubrano::rules
