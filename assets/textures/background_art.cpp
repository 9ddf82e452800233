#include "background_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lib/noise.h"
#include "lib/ramp.h"
#include "title_palette.h"

namespace textures {

namespace {

using assetlib::Dither;
using assetlib::Image;

constexpr int kWidth = assetlib::kScreenWidth;
constexpr int kHeight = assetlib::kScreenHeight;
constexpr int kHorizon = 96;        // last sky row; the plain starts below
constexpr int kLastShownRow = 148;  // the lowest picture row the programs show moved down
constexpr double kSunX = 160.0;
constexpr double kSunY = 78.0;
constexpr double kSunRadius = 34.0;
constexpr double kFloorDepth = 140.0;  // depth times rows below the horizon
constexpr double kGridScale = 80.0;    // pixels per grid cell at depth 1
constexpr double kLastLine = 14.0;     // the farthest line across the plain
constexpr double kFogDepth = 18.0;     // where the lines have sunk into the glow
constexpr uint32_t kRidgeSeed = 0x5EA50A1u;
constexpr uint32_t kStarSeed = 0x57A25u;

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Distance to the nearest whole number.
double off_line(double v) {
    return std::abs(v - std::round(v));
}

// Height profile of a ridge: fractal noise along x, in rows.
std::vector<double> ridge(double base, double amplitude, double scale, uint32_t seed) {
    std::vector<double> crest(kWidth);
    for (int x = 0; x < kWidth; ++x) {
        crest[x] = base - amplitude * assetlib::fractal_noise(x / scale, 0.5, 5, 0.55, seed);
    }
    return crest;
}

double sky_shade(int x, int y) {
    const double t = static_cast<double>(y) / kHorizon;
    const double dx = (x + 0.5 - kSunX) / 95.0;
    const double dy = (y + 0.5 - kSunY) / 48.0;
    const double glow = 0.32 * std::exp(-(dx * dx + dy * dy));
    return clamp01(std::pow(t, 1.35) + glow);
}

void paint_sky(Image& img) {
    for (int y = 0; y <= kHorizon; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            img(x, y) = static_cast<uint8_t>(kSky.dithered(sky_shade(x, y), x, y, Dither::Bayer4));
        }
    }
}

void paint_stars(Image& img) {
    assetlib::Xorshift32 rng(kStarSeed);
    for (int i = 0; i < 90; ++i) {
        const int x = rng.below(kWidth);
        const int y = rng.below(60);
        if (sky_shade(x, y) > 0.42 || rng.unit() < static_cast<double>(y) / 70.0) {
            continue;
        }
        const double brightness = 0.25 + 0.75 * rng.unit() * rng.unit();
        img(x, y) = static_cast<uint8_t>(kStars.at(brightness));
        // The brightest few get a small cross.
        if (brightness > 0.8) {
            const uint8_t dim = static_cast<uint8_t>(kStars.at(brightness * 0.45));
            img.set(x - 1, y, dim);
            img.set(x + 1, y, dim);
            img.set(x, y - 1, dim);
            img.set(x, y + 1, dim);
        }
    }
}

// The sun, its lower half cut by widening bands of sky.
void paint_sun(Image& img) {
    for (int y = static_cast<int>(kSunY - kSunRadius); y <= kHorizon; ++y) {
        const double below = y + 0.5 - kSunY;
        if (below > 0.0) {
            const int band = static_cast<int>(below) % 9;
            const int gap = 1 + static_cast<int>(below / 9.0);
            if (band < gap) {
                continue;
            }
        }
        for (int x = 0; x < kWidth; ++x) {
            const double dx = x + 0.5 - kSunX;
            if (dx * dx + below * below > kSunRadius * kSunRadius) {
                continue;
            }
            const double t = (y - (kSunY - kSunRadius)) / (2.0 * kSunRadius);
            img(x, y) = static_cast<uint8_t>(kSun.dithered(t, x, y, Dither::Bayer4));
        }
    }
}

// A ridge lit from behind by the sun: the crest glows, more on the slopes facing it.
void paint_ridge(Image& img, const std::vector<double>& crest, assetlib::Ramp ramp, double rim_rows,
                 double shadow) {
    for (int x = 0; x < kWidth; ++x) {
        const double slope = crest[std::min(x + 1, kWidth - 1)] - crest[std::max(x - 1, 0)];
        // Rising toward the sun: the slope faces it.
        const double facing = clamp01(0.5 + (x < kSunX ? slope : -slope) * 0.35);
        const double towards_sun = 1.0 - clamp01(std::abs(x - kSunX) / 220.0);
        for (int y = static_cast<int>(std::ceil(crest[x])); y <= kHorizon; ++y) {
            const double depth = y - crest[x];
            const double rim =
                std::exp(-depth / rim_rows) * (0.45 + 0.55 * facing) * (0.5 + 0.5 * towards_sun);
            const double t = clamp01(shadow + rim * (1.0 - shadow));
            img(x, y) = static_cast<uint8_t>(ramp.dithered(t, x, y, Dither::Bayer4));
        }
    }
}

// The near ranges rise at both sides and leave the middle open toward the sun.
std::vector<double> near_crest() {
    std::vector<double> crest = ridge(kHorizon + 4.0, 22.0, 26.0, kRidgeSeed + 7);
    for (int x = 0; x < kWidth; ++x) {
        const double from_middle = std::abs(x + 0.5 - kSunX) / kSunX;  // 0 middle, 1 edges
        const double lift = 62.0 * std::pow(clamp01((from_middle - 0.38) / 0.62), 1.4);
        crest[x] -= lift;
    }
    return crest;
}

// How much of pixel (x, y) the grid lines cover, from 4 x 4 samples: far off the lines
// crowd into an even haze instead of a moire.
double grid_coverage(int x, int y) {
    constexpr int kSamples = 4;
    int hits = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            const double px = x + (sx + 0.5) / kSamples;
            const double rows = y + (sy + 0.5) / kSamples - (kHorizon + 1);
            const double z = kFloorDepth / std::max(rows, 0.05);
            const double px_per_unit_x = kGridScale / z;
            const double px_per_unit_z = rows * rows / kFloorDepth;
            const double across = off_line((px - kSunX) / px_per_unit_x) * px_per_unit_x;
            const double along = z <= kLastLine + 0.5 ? off_line(z) * px_per_unit_z : 1.0;
            if (across < 0.6 || along < 0.6) {
                ++hits;
            }
        }
    }
    return static_cast<double>(hits) / (kSamples * kSamples);
}

void paint_floor(Image& img) {
    for (int y = kHorizon + 1; y < kHeight; ++y) {
        const double rows = y + 0.5 - (kHorizon + 1);
        const double z = kFloorDepth / rows;
        // Fog: lines far off sink into the glow along the horizon.
        const double near = std::pow(clamp01(1.0 - z / kFogDepth), 1.6);
        for (int x = 0; x < kWidth; ++x) {
            const double line = grid_coverage(x, y) * near;
            const double reflection =
                std::exp(-std::pow((x + 0.5 - kSunX) / 26.0, 2.0)) * std::exp(-rows / 30.0);
            const double base = clamp01(0.2 + 0.8 * std::exp(-rows / 10.0) + 0.55 * reflection);
            if (line > 0.1) {
                img(x, y) = static_cast<uint8_t>(kGrid.at(clamp01(1.25 * line)));
            } else {
                img(x, y) = static_cast<uint8_t>(kFloor.dithered(base, x, y, Dither::Bayer4));
            }
        }
    }
}

}  // namespace

Image background_picture() {
    Image img(kWidth, kHeight, 0);
    paint_sky(img);
    paint_stars(img);
    paint_sun(img);
    paint_ridge(img, ridge(82.0, 20.0, 40.0, kRidgeSeed), kFarRidge, 5.0, 0.18);
    paint_ridge(img, near_crest(), kNearRidge, 3.0, 0.05);
    paint_floor(img);
    for (int x = 0; x < kWidth; ++x) {
        img(x, kHeight - 1) = img(x, kLastShownRow);
    }
    return img;
}

Image moved_down(const Image& picture) {
    Image shown(kWidth, kHeight, 0);
    for (int y = kMovedRows; y < kHeight - 1; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            shown(x, y) = picture(x, y - kMovedRows);
        }
    }
    for (int x = 0; x < kWidth; ++x) {
        shown(x, kHeight - 1) = picture(x, kHeight - 1);
    }
    return shown;
}

}  // namespace textures
