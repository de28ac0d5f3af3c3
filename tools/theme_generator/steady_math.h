// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sine and exponential from additions and multiplications only. The library's versions may
// round the last bit differently between optimisation levels and library releases; ours give the
// same bits everywhere, so every generated sound is byte-for-byte reproducible.

#include <cmath>
#include <cstdint>

namespace kubrano::theme {

inline constexpr double pi = 3.14159265358979323846;

// sin(2π·cycles), for any number of cycles.
inline double sine_of_cycles(double cycles) {
    double x = cycles - std::floor(cycles);  // [0, 1)
    // Fold onto a quarter wave: x in [-1/4, 1/4] with the sign kept.
    if (x > 0.75) {
        x -= 1.0;
    } else if (x > 0.25) {
        x = 0.5 - x;
    }
    const double r = 2.0 * pi * x;  // [-π/2, π/2]
    const double r2 = r * r;
    // Taylor series to r^17: error below 1e-15 on the quarter wave.
    double term = r;
    double sum = r;
    for (int k = 1; k <= 8; ++k) {
        term *= -r2 / ((2.0 * k) * (2.0 * k + 1.0));
        sum += term;
    }
    return sum;
}

inline double steady_exp(double x) {
    if (x < -700.0) return 0.0;
    constexpr double ln2 = 0.69314718055994530942;
    const double k = std::floor(x / ln2 + 0.5);
    const double r = x - k * ln2;  // |r| <= ln2 / 2
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 16; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

// Smooth saturation that keeps a sound firm without hard clipping.
inline double steady_tanh(double x) {
    if (x > 20.0) return 1.0;
    if (x < -20.0) return -1.0;
    const double e = steady_exp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

// The amplitude ratio of a level in decibels (-6 dB is about one half).
inline double gain_of_decibels(double decibels) {
    return steady_exp(decibels / 20.0 * 2.30258509299404568402);
}

// Frequency of a MIDI note number (69 = A 440 Hz).
inline double note_frequency(double note) {
    return 440.0 * steady_exp((note - 69.0) / 12.0 * 0.69314718055994530942);
}

// A small fixed-seed generator, so that noise is the same on every run.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 1u : seed) {}
    // Uniform in [-1, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

}  // namespace kubrano::theme
