/*
 * Converts between DAC colours, 8-bit RGB and HSV, and mixes, scales and compares them. Results
 * computed in floating point return through one helper that rounds before it clamps, so values out
 * of range saturate instead of wrapping in a byte.
 */
#include "lib/color.h"

#include <algorithm>
#include <cmath>

namespace assetlib {
namespace {

uint8_t component(double v) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, kDacMax));
}

}  // namespace

Rgb rgb8(int r, int g, int b) {
    return {component(r * kDacMax / 255.0), component(g * kDacMax / 255.0),
            component(b * kDacMax / 255.0)};
}

// For example 32 gives 128 | 2 = 130; a plain shift would turn 63 into 252.
std::array<uint8_t, 3> to_rgb8(Rgb c) {
    // Bit replication maps 0..63 onto 0..255 with both ends exact.
    auto widen = [](uint8_t v) { return static_cast<uint8_t>(v << 2 | v >> 4); };
    return {widen(c.r), widen(c.g), widen(c.b)};
}

Rgb hsv(double hue_degrees, double saturation, double value) {
    // fmod keeps the sign, hence the added turn: -30 becomes 330, which is 5.5 sectors.
    const double h = std::fmod(std::fmod(hue_degrees, 360.0) + 360.0, 360.0) / 60.0;
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double v = std::clamp(value, 0.0, 1.0);
    const int sector = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    // p is the lowest component, q falls and t rises across a sector. Hue 90 at full saturation
    // and value has f = 0.5 in sector 1, giving (32, 63, 0).
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    double r = v, g = t, b = p;
    switch (sector) {
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        case 5:
            r = v, g = p, b = q;
            break;
        default:
            break;
    }
    return {component(r * kDacMax), component(g * kDacMax), component(b * kDacMax)};
}

Hsv to_hsv(Rgb c) {
    const double r = c.r / double(kDacMax);
    const double g = c.g / double(kDacMax);
    const double b = c.b / double(kDacMax);
    const double hi = std::max({r, g, b});
    const double lo = std::min({r, g, b});
    const double span = hi - lo;
    Hsv out;
    out.value = hi;
    out.saturation = hi > 0.0 ? span / hi : 0.0;
    // A grey has no hue and keeps 0, which also avoids dividing by zero.
    if (span > 0.0) {
        double h = 0.0;
        if (hi == r) {
            h = (g - b) / span;
        } else if (hi == g) {
            h = 2.0 + (b - r) / span;
        } else {
            h = 4.0 + (r - g) / span;
        }
        // Magenta has red highest and h = -1, so -60 wraps to 300.
        out.hue = std::fmod(h * 60.0 + 360.0, 360.0);
    }
    return out;
}

Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {component(a.r + (b.r - a.r) * t), component(a.g + (b.g - a.g) * t),
            component(a.b + (b.b - a.b) * t)};
}

Rgb scale(Rgb c, double f) {
    return {component(c.r * f), component(c.g * f), component(c.b * f)};
}

// No root is taken, as it would not change which colour is nearest. The largest result is 9 * 63 *
// 63 = 35721.
int distance2(Rgb a, Rgb b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace assetlib
