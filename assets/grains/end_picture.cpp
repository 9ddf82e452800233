// A retro sunset: a striped sun sinking behind a horizon over a gridded floor, "THE END"
// across the floor. Everything is a shade on the one ramp, dark blue up to white.
#include "end_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "lib/font.h"
#include "lib/shapes.h"
#include "logo_art.h"

namespace grains_art {

using assetlib::Image;
using assetlib::Mask;

namespace {

constexpr int kHorizon = 64;
constexpr double kSunX = 51.0;
constexpr double kSunY = 54.0;
constexpr double kSunRadius = 30.0;
constexpr int kFrame = 4;
constexpr int kEdgeShade = 4;  // entry of the outermost ring
constexpr std::array<double, 3> kLitFrame{0.85, 0.7, 0.5};
constexpr std::array<double, 3> kShadedFrame{0.3, 0.4, 0.5};
constexpr assetlib::Dither kDither = assetlib::Dither::Bayer4;

void put(Image& img, int x, int y, double shade) {
    img.set(x, y,
            static_cast<uint8_t>(kEndRamp.dithered(std::clamp(shade, 0.0, 1.0), x, y, kDither)));
}

double sky(int y) {
    const double u = static_cast<double>(y) / kHorizon;
    return 0.06 + 0.4 * u * u;
}

// The sun's stripes widen towards the horizon, as the sun sinks into them.
bool sun_gap(int y) {
    const double from_horizon = kHorizon - y;
    if (from_horizon > 22.0) {
        return false;
    }
    const double band = 7.0;
    const double cut = 1.0 + (22.0 - from_horizon) / 8.0;
    return std::fmod(from_horizon, band) < cut;
}

void floor_grid(Image& img) {
    constexpr double kVanishX = 51.0;
    constexpr double kVanishY = kHorizon - 18.0;
    for (int y = kHorizon; y < kEndPictureSize; ++y) {
        const double depth = (y - kVanishY) / (kEndPictureSize - kVanishY);
        for (int x = 0; x < kEndPictureSize; ++x) {
            double shade = 0.04 + 0.1 * (1.0 - depth);
            // Lines towards the vanishing point, and across at growing spacing.
            const double across = (x - kVanishX) / depth;
            const double lane = std::fabs(std::remainder(across, 14.0));
            const double row = std::fabs(std::remainder(8.0 / depth, 2.0));
            const double glow = std::max(1.0 - lane * depth * 0.9, 1.0 - row * 6.0 * depth);
            if (glow > 0.0) {
                shade += glow * (0.35 + 0.2 * (1.0 - depth));
            }
            put(img, x, y, shade);
        }
    }
}

}  // namespace

assetlib::Palette end_palette() {
    assetlib::Palette p;
    const std::array<assetlib::ColourStop, 7> stops{{{0.0, assetlib::rgb(0, 0, 0)},
                                                     {0.14, assetlib::rgb(2, 3, 20)},
                                                     {0.34, assetlib::rgb(22, 5, 36)},
                                                     {0.54, assetlib::rgb(46, 8, 30)},
                                                     {0.74, assetlib::rgb(61, 30, 8)},
                                                     {0.9, assetlib::rgb(63, 54, 18)},
                                                     {1.0, assetlib::rgb(63, 63, 58)}}};
    assetlib::set_gradient(p, kEndRamp, stops, {{}, assetlib::ColourSpace::LinearLight});
    return p;
}

Image end_picture() {
    Image img(kEndPictureSize, kEndPictureSize);
    for (int y = 0; y < kHorizon; ++y) {
        for (int x = 0; x < kEndPictureSize; ++x) {
            const double dx = x + 0.5 - kSunX;
            const double dy = y + 0.5 - kSunY;
            const double r = std::sqrt(dx * dx + dy * dy);
            double shade = sky(y);
            if (r < kSunRadius && !sun_gap(y)) {
                shade = 0.97 - 0.3 * (y - (kSunY - kSunRadius)) / (kHorizon - (kSunY - kSunRadius));
            } else if (r < kSunRadius + 10.0) {
                shade += 0.12 * (1.0 - (r - kSunRadius) / 10.0);  // the sun's glow in the haze
            }
            put(img, x, y, shade);
        }
    }
    floor_grid(img);

    // "THE END" over the floor: a dark rim and a bevelled face in the upper shades.
    const assetlib::Font font =
        assetlib::open_font(assetlib::dejavu_path(assetlib::kDejaVuSansBold));
    constexpr int kTextW = 84;
    constexpr int kTextH = 17;
    const Mask text = text_in_box(font, "THE END", kTextW, kTextH);
    LogoLook look;
    look.outline = 2;
    look.outline_ramp = {1, 3};
    look.bevel = 2;
    look.face_ramp = {72, 127};
    look.chrome = 0.4;
    draw_logo(img, text, (kEndPictureSize - kTextW) / 2, 74, look);

    // A raised frame round the picture, lit from the top left, with a dark edge all round:
    // the last row and column outlive the melt, and should not show.
    for (int y = 0; y < kEndPictureSize; ++y) {
        for (int x = 0; x < kEndPictureSize; ++x) {
            const int lit_side = std::min(x, y);
            const int dark_side = std::min(kEndPictureSize - 1 - x, kEndPictureSize - 1 - y);
            const int d = std::min(lit_side, dark_side);
            if (d >= kFrame) {
                continue;
            }
            if (d == 0) {
                img.set(x, y, kEdgeShade);
                continue;
            }
            const bool lit = lit_side < dark_side || (lit_side == dark_side && x < y);
            put(img, x, y, (lit ? kLitFrame : kShadedFrame)[d - 1]);
        }
    }
    return img;
}

}  // namespace grains_art
