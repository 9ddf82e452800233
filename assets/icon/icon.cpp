#include "icon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "lib/color.h"

namespace icon {
namespace {
// Every output pixel averages a grid of this many samples a side.
constexpr int kSamples = 4;
constexpr double kCorner = 0.19;   // the tile's corner radius, of its side
constexpr double kHorizon = 0.66;  // where the sky meets the grid floor
constexpr double kOutline = 0.035;

struct Colour {
    double r = 0, g = 0, b = 0, a = 0;
};

Colour dac(int r, int g, int b) {
    return {r / 63.0, g / 63.0, b / 63.0, 1.0};
}

Colour mix(Colour x, Colour y, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

struct P {
    double x, y;
};

bool in_polygon(const P* points, int count, P p) {
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        if ((points[i].y > p.y) != (points[j].y > p.y) &&
            p.x < (points[j].x - points[i].x) * (p.y - points[i].y) / (points[j].y - points[i].y) +
                      points[i].x) {
            inside = !inside;
        }
    }
    return inside;
}

// The letter: a stem and two arms meeting at its waist.
bool in_k(P p) {
    static constexpr P kStem[] = {{0.25, 0.17}, {0.41, 0.17}, {0.41, 0.83}, {0.25, 0.83}};
    static constexpr P kUpper[] = {{0.39, 0.47}, {0.60, 0.17}, {0.80, 0.17}, {0.39, 0.70}};
    static constexpr P kLower[] = {{0.50, 0.44}, {0.81, 0.83}, {0.61, 0.83}, {0.42, 0.59}};
    return in_polygon(kStem, 4, p) || in_polygon(kUpper, 4, p) || in_polygon(kLower, 4, p);
}

bool near_k(P p, double reach) {
    for (int i = 0; i < 12; ++i) {
        const double angle = i * 3.14159265358979 / 6;
        if (in_k({p.x + reach * std::cos(angle), p.y + reach * std::sin(angle)})) {
            return true;
        }
    }
    return in_k(p);
}

bool in_tile(P p) {
    const double cx = std::clamp(p.x, kCorner, 1 - kCorner);
    const double cy = std::clamp(p.y, kCorner, 1 - kCorner);
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= kCorner * kCorner && p.x >= 0 &&
           p.y >= 0 && p.x <= 1 && p.y <= 1;
}

// Sky from night blue to a magenta glow at the horizon, a setting sun with its bars cut out,
// and a floor of cyan lines running to the vanishing point.
Colour backdrop(P p) {
    if (p.y < kHorizon) {
        const double t = p.y / kHorizon;
        Colour sky = t < 0.6 ? mix(dac(2, 1, 12), dac(22, 4, 30), t / 0.6)
                             : mix(dac(22, 4, 30), dac(58, 16, 34), (t - 0.6) / 0.4);
        const double dx = p.x - 0.5, dy = p.y - kHorizon;
        const double sun = std::sqrt(dx * dx + dy * dy);
        const bool bar = p.y > 0.5 && std::fmod((kHorizon - p.y) * 40.0, 1.7) < 0.45;
        if (sun < 0.30 && !bar) {
            sky = mix(dac(63, 58, 20), dac(63, 22, 28), (p.y - (kHorizon - 0.30)) / 0.30);
        }
        return sky;
    }
    const double depth = (p.y - kHorizon) / (1 - kHorizon);  // 0 at the horizon
    Colour floor = mix(dac(10, 0, 20), dac(4, 0, 10), depth);
    const double across = (p.x - 0.5) / std::max(depth, 0.02);
    const double line_x = std::fabs(across * 4 - std::round(across * 4));
    const double row = std::log(std::max(depth, 1e-3)) * 3.0;
    const double line_y = std::fabs(row - std::round(row));
    const double width = 0.08 + 0.12 * (1 - depth);
    if (line_x < width * 1.5 || line_y < width) {
        floor = mix(dac(8, 50, 63), floor, depth * 0.3);
    }
    return floor;
}

// The letter in chrome: white at the top, gold at the waist, fire at the foot.
Colour letter(P p) {
    const double t = (p.y - 0.17) / 0.66;
    if (t < 0.45) {
        return mix(dac(63, 63, 63), dac(63, 52, 12), t / 0.45);
    }
    return mix(dac(63, 44, 8), dac(54, 10, 4), (t - 0.45) / 0.55);
}

Colour sample(P p) {
    if (!in_tile(p)) {
        return {};
    }
    const double rim = std::min({p.x, p.y, 1 - p.x, 1 - p.y});
    Colour c = backdrop(p);
    if (in_k(p)) {
        c = letter(p);
    } else if (near_k(p, kOutline)) {
        c = dac(2, 0, 6);
    } else if (near_k({p.x - 0.04, p.y - 0.05}, kOutline)) {
        c = mix(c, dac(0, 0, 0), 0.6);  // the letter's shadow, down and to the right
    }
    if (rim < 0.02) {
        c = mix(c, dac(40, 40, 63), 0.5);  // a lit edge round the tile
    }
    return c;
}

uint8_t dac_byte(double v) {
    // Every colour is one the VGA DAC shows: six bits, widened as the card widens them.
    const int six =
        std::clamp(static_cast<int>(std::lround(v * assetlib::kDacMax)), 0, assetlib::kDacMax);
    return assetlib::to_rgb8(assetlib::rgb(six, 0, 0))[0];
}
}  // namespace

std::vector<uint8_t> draw_icon(int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Colour sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const P p{(x + (sx + 0.5) / kSamples) / size,
                              (y + (sy + 0.5) / kSamples) / size};
                    const Colour c = sample(p);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            }
            uint8_t* out = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            const double alpha = sum.a / (kSamples * kSamples);
            out[0] = sum.a > 0 ? dac_byte(sum.r / sum.a) : 0;
            out[1] = sum.a > 0 ? dac_byte(sum.g / sum.a) : 0;
            out[2] = sum.a > 0 ? dac_byte(sum.b / sum.a) : 0;
            out[3] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    }
    return pixels;
}

}  // namespace icon
