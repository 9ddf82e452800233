// Colours as the VGA DAC takes them: three components of 6 bits (0..63), and conversions
// to and from 8-bit RGB and HSV.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace assetlib {

inline constexpr int kDacMax = 63;

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// 6-bit components, clamped to 0..63.
constexpr Rgb rgb(int r, int g, int b) {
    auto one = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, kDacMax)); };
    return {one(r), one(g), one(b)};
}
// From 8-bit components (0..255), rounded to the nearest DAC step.
Rgb rgb8(int r, int g, int b);
// What the DAC shows, widened to 8 bits (63 becomes 255).
std::array<uint8_t, 3> to_rgb8(Rgb c);

// Hue in degrees (any value, wrapped), saturation and value in 0..1.
Rgb hsv(double hue_degrees, double saturation, double value);

struct Hsv {
    double hue = 0.0;  // degrees, 0..360
    double saturation = 0.0;
    double value = 0.0;
};
Hsv to_hsv(Rgb c);

// Componentwise a + (b - a) * t, rounded; t clamped to 0..1.
Rgb mix(Rgb a, Rgb b, double t);
// Every component times f, rounded and clamped.
Rgb scale(Rgb c, double f);
// Squared distance, weighted for the eye (green counts most); for nearest-colour searches.
int distance2(Rgb a, Rgb b);

}  // namespace assetlib
