/*
 * Turns a shade between 0 and 1 into a palette index. A shade may first be bent by apply_ease;
 * at() then rounds it to the nearest step, while dithered() compares the fraction between two
 * steps with a threshold that depends on the pixel. Both end in step(), which keeps the result
 * inside the ramp and handles descending ramps.
 */
#include "lib/ramp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assetlib {
namespace {

// Bayer matrix entry by bit interleaving: the classic recursive construction.
int bayer_value(int bits, int x, int y) {
    int value = 0;
    for (int bit = bits - 1; bit >= 0; --bit) {
        const int xb = (x >> (bits - 1 - bit)) & 1;
        const int yb = (y >> (bits - 1 - bit)) & 1;
        // Low coordinate bits land in the high value bits, so neighbouring pixels get widely
        // different values: with one bit, row 0 is 0 2 and row 1 is 3 1.
        value |= ((xb ^ yb) << 1 | yb) << (2 * bit);
    }
    return value;
}

int dither_bits(Dither dither) {
    switch (dither) {
        case Dither::Bayer2:
            return 1;
        case Dither::Bayer4:
            return 2;
        case Dither::Bayer8:
            return 3;
        case Dither::None:
            break;
    }
    return 0;
}

}  // namespace

double bayer_threshold(Dither dither, int x, int y) {
    const int bits = dither_bits(dither);
    if (bits == 0) {
        return 0.5;
    }
    const int n = 1 << bits;
    // The remainder of a negative coordinate can be negative, so n is added: with n = 4, x = -1
    // gives 3.
    const int mx = ((x % n) + n) % n;
    const int my = ((y % n) + n) % n;
    return (bayer_value(bits, mx, my) + 0.5) / (n * n);
}

double apply_ease(const Ease& ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease.curve) {
        case Curve::Linear:
            return t;
        case Curve::Gamma:
            return std::pow(t, ease.gamma);
        case Curve::SmoothStep:
            return t * t * (3.0 - 2.0 * t);
        case Curve::EaseIn:
            return t * t;
        case Curve::EaseOut:
            return 1.0 - (1.0 - t) * (1.0 - t);
    }
    return t;
}

int Ramp::size() const {
    return std::abs(last - first) + 1;
}

bool Ramp::contains(int index) const {
    return index >= std::min(first, last) && index <= std::max(first, last);
}

int Ramp::step(int i) const {
    i = std::clamp(i, 0, size() - 1);
    return last >= first ? first + i : first - i;
}

int Ramp::at(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    return step(static_cast<int>(std::floor(t * (size() - 1) + 0.5)));
}

int Ramp::dithered(double t, int x, int y, Dither dither) const {
    if (dither == Dither::None) {
        return at(t);
    }
    const double position = std::clamp(t, 0.0, 1.0) * (size() - 1);
    const double base = std::floor(position);
    // For Ramp{10, 13} and shade 0.5 the position is 1.5, so thresholds below 0.5 give 12 and the
    // others 11.
    const bool up = position - base > bayer_threshold(dither, x, y);
    return step(static_cast<int>(base) + (up ? 1 : 0));
}

}  // namespace assetlib
