/*
 * Fills ramps of palette entries with blended colours, finds nearest entries and converts palettes
 * to and from raw bytes. Two-colour ramps and evenly spaced colour lists are both turned into
 * positioned stops and handed to one gradient routine, which eases each position and blends
 * between the surrounding stops. Cycles take a separate path because they have to close on
 * themselves. All blending goes through one function that returns the end colours untouched.
 */
#include "lib/palette.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetlib {
namespace {

constexpr double kDisplayGamma = 2.2;

double to_linear(uint8_t v) {
    return std::pow(v / double(kDacMax), kDisplayGamma);
}

// The clamp comes first because pow of a negative base with a fractional exponent is NaN.
int from_linear(double v) {
    return static_cast<int>(
        std::lround(std::pow(std::clamp(v, 0.0, 1.0), 1.0 / kDisplayGamma) * kDacMax));
}

// Blends light intensity instead of stored values: halfway between 0 and full, a channel becomes
// 0.5^(1/2.2), about 0.73 of full rather than half.
Rgb blend_linear(Rgb a, Rgb b, double t) {
    auto one = [t](uint8_t x, uint8_t y) {
        if (x == y) {
            return int(x);  // exact, whatever the rounding of the round trip
        }
        return from_linear(to_linear(x) + (to_linear(y) - to_linear(x)) * t);
    };
    return rgb(one(a.r, b.r), one(a.g, b.g), one(a.b, b.b));
}

Rgb blend_hsv(Rgb a, Rgb b, double t) {
    Hsv ha = to_hsv(a);
    Hsv hb = to_hsv(b);
    // A grey has no hue of its own: borrow the other end's, so the ramp only fades.
    if (ha.saturation == 0.0) {
        ha.hue = hb.hue;
    }
    if (hb.saturation == 0.0) {
        hb.hue = ha.hue;
    }
    // Takes the shorter way round the circle: from 350 to 20 the difference is -330, which becomes
    // +30, so the blend passes through red instead of through every other hue.
    double dh = hb.hue - ha.hue;
    if (dh > 180.0) {
        dh -= 360.0;
    } else if (dh < -180.0) {
        dh += 360.0;
    }
    return hsv(ha.hue + dh * t, ha.saturation + (hb.saturation - ha.saturation) * t,
               ha.value + (hb.value - ha.value) * t);
}

// The colour of a piecewise gradient at position u.
Rgb gradient_at(std::span<const ColourStop> stops, double u, ColourSpace space) {
    // Reads the first stop unconditionally, so callers must pass at least one; set_gradient
    // returns early on an empty list.
    if (u <= stops.front().at) {
        return stops.front().colour;
    }
    for (size_t i = 1; i < stops.size(); ++i) {
        // The first stop at or past u ends the segment, so two stops at one position make a hard
        // edge: with both at 0.5, u = 0.5 takes the first's colour and larger values start from
        // the second's.
        if (u <= stops[i].at) {
            const double span = stops[i].at - stops[i - 1].at;
            const double t = span > 0.0 ? (u - stops[i - 1].at) / span : 1.0;
            return blend_colour(stops[i - 1].colour, stops[i].colour, t, space);
        }
    }
    return stops.back().colour;
}

}  // namespace

Rgb blend_colour(Rgb a, Rgb b, double t, ColourSpace space) {
    t = std::clamp(t, 0.0, 1.0);
    // Returning the ends before any conversion keeps them exact, free of the rounding in the
    // linear and HSV round trips.
    if (t == 0.0) {
        return a;
    }
    if (t == 1.0) {
        return b;
    }
    switch (space) {
        case ColourSpace::Rgb:
            return mix(a, b, t);
        case ColourSpace::LinearLight:
            return blend_linear(a, b, t);
        case ColourSpace::Hsv:
            return blend_hsv(a, b, t);
    }
    return mix(a, b, t);
}

void set_ramp(Palette& palette, Ramp ramp, Rgb from, Rgb to, const RampStyle& style) {
    const ColourStop stops[] = {{0.0, from}, {1.0, to}};
    set_gradient(palette, ramp, std::span<const ColourStop>(stops), style);
}

void set_gradient(Palette& palette, Ramp ramp, std::span<const ColourStop> stops,
                  const RampStyle& style) {
    if (stops.empty()) {
        return;
    }
    const int n = ramp.size();
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last step at exactly 1: five steps sit at 0, 0.25, 0.5, 0.75
        // and 1. A single-step ramp would divide by zero, so it takes position 0.
        const double u = n > 1 ? apply_ease(style.ease, double(i) / (n - 1)) : 0.0;
        palette[ramp.step(i)] = gradient_at(stops, u, style.space);
    }
}

void set_gradient(Palette& palette, Ramp ramp, std::span<const Rgb> colours,
                  const RampStyle& style) {
    if (colours.empty()) {
        return;
    }
    std::vector<ColourStop> stops;
    for (size_t i = 0; i < colours.size(); ++i) {
        // Three colours land at 0, 0.5 and 1; a lone colour sits at 0 and fills the whole ramp.
        const double at = colours.size() > 1 ? double(i) / (colours.size() - 1) : 0.0;
        stops.push_back({at, colours[i]});
    }
    // The explicit span of stops selects the overload above; stops outlives the call, so the view
    // stays valid.
    set_gradient(palette, ramp, std::span<const ColourStop>(stops), style);
}

void set_cycle(Palette& palette, Ramp ramp, std::span<const Rgb> colours, const RampStyle& style) {
    if (colours.empty()) {
        return;
    }
    const int n = ramp.size();
    const size_t k = colours.size();
    for (int i = 0; i < n; ++i) {
        // Position in colour units: entry i lies between colour floor(p) and the next one.
        const double p = double(i) * k / n;
        const size_t lo = static_cast<size_t>(p) % k;
        const size_t hi = (lo + 1) % k;
        // The ease restarts between each pair of colours, whereas set_gradient bends the whole
        // ramp once.
        const double t = apply_ease(style.ease, p - std::floor(p));
        palette[ramp.step(i)] = blend_colour(colours[lo], colours[hi], t, style.space);
    }
}

void fill_entries(Palette& palette, Ramp ramp, Rgb colour) {
    for (int i = 0; i < ramp.size(); ++i) {
        palette[ramp.step(i)] = colour;
    }
}

int nearest_entry(const Palette& palette, Rgb c, Ramp among) {
    // The search starts from the ramp's first step, so the ramp needs at least one.
    int best = among.step(0);
    int best_distance = distance2(palette[best], c);
    for (int i = 1; i < among.size(); ++i) {
        const int index = among.step(i);
        const int d = distance2(palette[index], c);
        // Comparing indices settles ties by entry number, whatever order the ramp visits them in.
        if (d < best_distance || (d == best_distance && index < best)) {
            best = index;
            best_distance = d;
        }
    }
    return best;
}

// Channels are stored as the palette holds them, without scaling to 8 bits; entry 2 occupies bytes
// 6..8.
std::array<uint8_t, kPaletteBytes> palette_bytes(const Palette& palette) {
    std::array<uint8_t, kPaletteBytes> bytes{};
    for (int i = 0; i < kPaletteEntries; ++i) {
        bytes[3 * i] = palette[i].r;
        bytes[3 * i + 1] = palette[i].g;
        bytes[3 * i + 2] = palette[i].b;
    }
    return bytes;
}

Palette palette_from_bytes(std::span<const uint8_t, kPaletteBytes> bytes) {
    Palette palette;
    for (int i = 0; i < kPaletteEntries; ++i) {
        palette[i] = rgb(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    }
    return palette;
}

}  // namespace assetlib
