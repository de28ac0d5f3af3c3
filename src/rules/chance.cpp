// SPDX-License-Identifier: GPL-3.0-or-later
#include "chance.h"

namespace kubrano::rules {

namespace {
// Produces repeatable random numbers: next() advances the state and scrambles its old value, and
// below() narrows the result to a range.
constexpr std::uint64_t multiplier = 6364136223846793005ULL;
constexpr std::uint64_t increment = 1442695040888963407ULL;
}  // namespace

void Pcg32Random::reseed(std::uint32_t seed) {
    state_ = 0;
    next();
    state_ += seed;
    next();
}

std::uint32_t Pcg32Random::next() {
    const std::uint64_t old = state_;
    state_ = old * multiplier + increment;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<std::uint32_t>(old >> 59U);
    // The mask matters when rot is 0, since shifting by 32 is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

std::uint32_t Pcg32Random::below(std::uint32_t n) {
    if (n <= 1) return 0;
    // Rejection of the short last bucket keeps every value equally likely.
    const std::uint32_t threshold = (0U - n) % n;
    for (;;) {
        // For n = 5 the threshold is 1, so only 0 is drawn again.
        const std::uint32_t r = next();
        if (r >= threshold) return r % n;
    }
}

}  // namespace kubrano::rules
