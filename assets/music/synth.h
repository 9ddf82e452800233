// Small deterministic building blocks for synthesising instrument samples. Everything here is
// plain arithmetic of our own (no libm, no std::random) so that a build gives the same bytes
// on every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace music {

inline constexpr double kPi = 3.14159265358979323846;

// sin(2 pi x) for x in cycles.
double sine_cycles(double x);

// e^x for the moderate range the envelopes use.
double exp_approx(double x);

// tanh-like saturation: gentle drive without hard edges.
double soft_clip(double x);

// Per-sample decay factor that falls to 1/e after `seconds` at `rate` samples per second.
double decay_factor(double seconds, double rate);

// xorshift32 white noise in [-1, 1).
struct Noise {
    uint32_t state;
    double next();
};

// Two-pole band-pass (constant peak gain); centre as a fraction of the sample rate.
struct BandPass {
    double b0 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    void tune(double centre_fraction, double q);
    double step(double in);
};

// Scales to the full 8-bit range and rounds.
std::vector<int8_t> to_8bit(const std::vector<double>& wave);

}  // namespace music
