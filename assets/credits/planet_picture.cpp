// Picture 2: a banded gas giant with rings rising over a cratered moonscape, a small moon.
// One sun, off the picture to the upper left, lights everything.
#include <algorithm>
#include <array>
#include <cmath>

#include "credits_palette.h"
#include "credits_pictures.h"
#include "lib/noise.h"
#include "lib/shade.h"
#include "lib/shapes.h"

namespace credits_art {
namespace {

using assetlib::Dither;
using assetlib::Image;

constexpr double kPi = 3.14159265358979;
const assetlib::Light kSun = assetlib::normalised({-1.0, -0.55, 0.75});

constexpr double kPlanetX = 214;
constexpr double kPlanetY = 84;
constexpr double kPlanetRadius = 74;
constexpr double kTilt = -0.32;      // radians, the rings' and the bands' slant
constexpr double kRingInner = 1.28;  // in planet radii
constexpr double kRingOuter = 2.05;
constexpr double kRingFlatten = 0.2;

double Lambert(double nx, double ny, double nz) {
    return std::max(0.0, nx * kSun.x + ny * kSun.y + nz * kSun.z);
}

// Brightness of the rings at a distance (in planet radii): bands and a dark gap.
double RingDensity(double r) {
    if (r < kRingInner || r > kRingOuter) {
        return 0.0;
    }
    const double u = (r - kRingInner) / (kRingOuter - kRingInner);
    if (u > 0.62 && u < 0.68) {
        return 0.0;  // the gap
    }
    return 0.55 + 0.3 * std::sin(u * 31.0) * std::sin(u * 7.0 + 1.0) + 0.15 * (1.0 - u);
}

// Planet coordinates of a screen pixel: (along the rings, across them).
void ToPlanet(double x, double y, double& u, double& v) {
    const double dx = (x - kPlanetX) / kPlanetRadius;
    const double dy = (y - kPlanetY) / kPlanetRadius;
    u = dx * std::cos(kTilt) + dy * std::sin(kTilt);
    v = -dx * std::sin(kTilt) + dy * std::cos(kTilt);
}

void DrawRings(Image& image, bool front) {
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            double u, v;
            ToPlanet(x + 0.5, y + 0.5, u, v);
            // The ring plane seen almost edge-on: v / flatten is the depth direction.
            const double depth = v / kRingFlatten;
            const double r = std::sqrt(u * u + depth * depth);
            const double density = RingDensity(r);
            if (density <= 0.0) {
                continue;
            }
            const bool near_half = v > 0.0;
            if (near_half != front) {
                continue;
            }
            // The planet's shadow falls on the far side of the rings behind it.
            const bool shadowed = !front && u > 0.15 && std::abs(u) < 1.0;
            const double light = shadowed ? 0.12 : 0.35 + 0.65 * (0.5 - 0.5 * u / kRingOuter);
            const double shade = std::clamp(density * light, 0.0, 1.0);
            image(x, y) =
                static_cast<uint8_t>(assetlib::Ramp{kWarm.first + 4, kWarm.last - 2}.dithered(
                    shade, x, y, Dither::Bayer4));
        }
    }
}

void DrawPlanet(Image& image) {
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const double nx = (x + 0.5 - kPlanetX) / kPlanetRadius;
            const double ny = (y + 0.5 - kPlanetY) / kPlanetRadius;
            const double rr = nx * nx + ny * ny;
            if (rr >= 1.0) {
                continue;
            }
            const double nz = std::sqrt(1.0 - rr);
            double u, v;
            ToPlanet(x + 0.5, y + 0.5, u, v);
            // Bands follow latitude, wavy from storms; a great oval spot below the equator.
            const double wobble =
                0.05 * assetlib::fractal_noise(u * 3.0 + 9.0, v * 9.0, 4, 0.55, 77);
            const double lat = v / std::sqrt(std::max(0.05, 1.0 - u * u)) + wobble;
            double band = 0.5 + 0.28 * std::sin(lat * 11.0) + 0.14 * std::sin(lat * 23.0 + 1.3);
            const double sx = (u + 0.28) / 0.16;
            const double sy = (lat - 0.33) / 0.08;
            const double spot = sx * sx + sy * sy;
            if (spot < 1.0) {
                band = 0.35 + 0.5 * spot;
            }
            const double lit = Lambert(nx, ny, nz);
            const double limb = 0.75 + 0.25 * nz;
            const double shade =
                std::clamp((0.04 + 0.96 * lit) * (0.45 + 0.6 * band) * limb, 0.0, 1.0);
            image(x, y) = static_cast<uint8_t>(kWarm.dithered(shade, x, y, Dither::Bayer4));
        }
    }
}

void DrawMoon(Image& image, double cx, double cy, double radius) {
    const assetlib::Ramp grey{kStars.first + 6, kStars.last - 20};
    for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y) {
        for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x) {
            const double nx = (x + 0.5 - cx) / radius;
            const double ny = (y + 0.5 - cy) / radius;
            const double rr = nx * nx + ny * ny;
            if (rr >= 1.0 || !image.contains(x, y)) {
                continue;
            }
            const double nz = std::sqrt(1.0 - rr);
            const double maria = assetlib::fractal_noise(nx * 2.5 + 3.0, ny * 2.5, 4, 0.5, 5);
            const double albedo = maria > 0.55 ? 0.62 : 0.9;
            const double shade = std::clamp(0.03 + 0.97 * Lambert(nx, ny, nz) * albedo, 0.0, 1.0);
            image(x, y) = static_cast<uint8_t>(grey.dithered(shade, x, y, Dither::Bayer4));
        }
    }
}

// The ground's height above row 199 at column x.
double Ground(double x) {
    return 34.0 + 10.0 * std::sin(x * 0.021 + 0.7) + 7.0 * std::sin(x * 0.057 + 2.0) +
           10.0 * (assetlib::fractal_noise(x * 0.03, 0.5, 4, 0.5, 21) - 0.5);
}

struct Crater {
    double x, y, rx;
};

void DrawMoonscape(Image& image) {
    const std::array<Crater, 6> craters = {{
        {46, 186, 22},
        {128, 178, 12},
        {182, 192, 30},
        {262, 181, 15},
        {300, 195, 20},
        {90, 196, 9},
    }};
    for (int x = 0; x < 320; ++x) {
        const double h = Ground(x + 0.5);
        const double slope = Ground(x + 1.5) - Ground(x - 0.5);
        const int top = static_cast<int>(std::round(199.0 - h));
        for (int y = std::max(0, top); y < 200; ++y) {
            const double below = (y - top) / 40.0;
            // The sun from the left lights slopes that face it; the rim catches the light.
            double shade = 0.45 - 0.07 * slope - 0.35 * std::min(1.0, below);
            if (y - top < 2) {
                shade += 0.3;
            }
            shade += 0.18 * (assetlib::fractal_noise(x * 0.12, y * 0.3, 3, 0.5, 33) - 0.5);
            for (const Crater& c : craters) {
                const double ry = c.rx * 0.28;
                const double dx = (x + 0.5 - c.x) / c.rx;
                const double dy = (y + 0.5 - c.y) / ry;
                const double r = std::sqrt(dx * dx + dy * dy);
                if (r < 1.0) {
                    // Bowl: its left inner wall in shadow, the right one lit.
                    shade = 0.25 + 0.45 * (dx + 1.0) / 2.0 - 0.1 * (1.0 - r);
                } else if (r < 1.18) {
                    shade += dy < 0 ? 0.25 : 0.12;  // the raised rim
                }
            }
            shade = std::clamp(shade, 0.0, 1.0);
            image(x, y) = static_cast<uint8_t>(kRock.dithered(shade, x, y, Dither::Bayer4));
        }
    }
}

}  // namespace

assetlib::Image PlanetPicture() {
    Image image = assetlib::screen_image(kBackground);
    DrawRings(image, false);
    DrawPlanet(image);
    DrawRings(image, true);
    DrawMoon(image, 62, 52, 19);
    DrawMoonscape(image);
    return image;
}

}  // namespace credits_art
