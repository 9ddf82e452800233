/*
 * Provides the arithmetic for making samples: waves, envelopes, noise, filtering and the final
 * conversion to bytes. decay_factor builds on exp_approx, and BandPass::tune on sine_cycles. Noise
 * and BandPass keep state between calls, so their output depends on call order.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace music {

double sine_cycles(double x) {
    x -= std::floor(x);  // [0, 1)
    if (x >= 0.5) {
        // Recurses once at most: 0.75 becomes -sine_cycles(0.25), which is -1.
        return -sine_cycles(x - 0.5);
    }
    double t = x * 2.0 * kPi;  // [0, pi)
    if (t > kPi / 2.0) {
        t = kPi - t;
    }
    // Taylor series to t^15: error below 1e-9 on [0, pi/2].
    const double t2 = t * t;
    double term = t;
    double sum = t;
    for (int n = 1; n <= 7; ++n) {
        term *= -t2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double exp_approx(double x) {
    // e^x = 2^k * e^r with |r| <= ln2/2.
    constexpr double kLn2 = 0.69314718055994530942;
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 14; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double soft_clip(double x) {
    // The curve reaches exactly 1 at x = 3 (108 / 108), so the cut-off makes no jump.
    if (x > 3.0) {
        return 1.0;
    }
    if (x < -3.0) {
        return -1.0;
    }
    const double x2 = x * x;
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

double decay_factor(double seconds, double rate) {
    return exp_approx(-1.0 / (seconds * rate));
}

double Noise::next() {
    // The state must start nonzero, since zero stays zero and would give -1 forever.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
}

void BandPass::tune(double centre_fraction, double q) {
    const double alpha = sine_cycles(centre_fraction) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0 = alpha / a0;
    // A quarter cycle ahead, the sine is the cosine.
    a1 = -2.0 * sine_cycles(centre_fraction + 0.25) / a0;
    a2 = (1.0 - alpha) / a0;
}

double BandPass::step(double in) {
    const double out = b0 * (in - x2) - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = out;
    return out;
}

std::vector<int8_t> to_8bit(const std::vector<double>& wave) {
    double peak = 0.0;
    for (double v : wave) {
        peak = std::max(peak, std::fabs(v));
    }
    // A peak of 0.5 gives a scale of 254. Silence takes 0 to avoid dividing by zero.
    const double scale = peak > 0.0 ? 127.0 / peak : 0.0;
    std::vector<int8_t> out(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) {
        const double v = std::clamp(std::round(wave[i] * scale), -127.0, 127.0);
        out[i] = static_cast<int8_t>(v);
    }
    return out;
}

}  // namespace music
