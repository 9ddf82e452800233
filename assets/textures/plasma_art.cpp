/*
 * Builds the plasma picture, the texture of the ball's faces and the palette both use. Pixels hold
 * places on a loop of palette entries 1 to 255, and turned shifts the colours along that loop, so
 * the pictures seem to move while their pixels stay the same. Drawing and turning both go through
 * loop_entry, which keeps entry 0 out of the loop for the texture's transparent parts.
 */
#include "plasma_art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "lib/noise.h"
#include "relief.h"

namespace textures {

namespace {

using assetlib::Image;
using assetlib::rgb;

constexpr int kLoopEntries = 255;
constexpr int kLoopsAcross = 2;  // the picture's field walks the loop this often
constexpr int kHalfLoop = 127;
constexpr int kRivetHole = 0;  // transparent: the plasma shows through
constexpr double kPlateRim = 5.0;
constexpr double kRivetRadius = 11.0;
constexpr double kHoleRadius = 5.5;
constexpr int kPlateBody = 60;  // loop entries of the plate's body ramp start here
constexpr int kBodySteps = 40;
constexpr int kRimSteps = 28;
constexpr assetlib::Light kLight{-0.9, -1.0, 1.0};

// Index of the loop, offset by `step` places from `base`, wrapped into 1..255.
uint8_t loop_entry(int base, int step) {
    // The second modulo makes negative steps wrap too: base 1, step -1 gives 255. Base 60 with
    // step 127 gives 187, and 0 is never returned.
    const int i = ((base - 1 + step) % kLoopEntries + kLoopEntries) % kLoopEntries;
    return static_cast<uint8_t>(1 + i);
}

}  // namespace

assetlib::Palette plasma_palette() {
    // The list begins and ends with dark colours, so the loop closes without a visible jump from
    // entry 255 to 1.
    assetlib::Palette p;
    // One brightness peak around the loop, through every hue.
    const std::array colours{rgb(2, 2, 14),   rgb(6, 10, 40), rgb(10, 34, 58), rgb(44, 60, 63),
                             rgb(63, 56, 22), rgb(60, 24, 8), rgb(44, 6, 30),  rgb(16, 2, 30)};
    assetlib::set_cycle(p, kPlasmaLoop, colours, {.space = assetlib::ColourSpace::LinearLight});
    return p;
}

Image plasma_picture() {
    constexpr double kPi = 3.14159265358979;
    // The divisors are wavelengths in pixels. Their unequal lengths and directions keep the
    // pattern from repeating visibly across the screen.
    const std::array<assetlib::Wave, 5> waves{{
        {.fx = 2 * kPi / 173.0, .fy = 2 * kPi / 419.0, .phase = 0.4, .amplitude = 1.0},
        {.fx = -2 * kPi / 301.0, .fy = 2 * kPi / 131.0, .phase = 1.9, .amplitude = 0.8},
        {.phase = 0.0,
         .amplitude = 1.1,
         .radial = true,
         .cx = 210.0,
         .cy = 70.0,
         .frequency = 2 * kPi / 97.0},
        {.phase = 2.5,
         .amplitude = 0.7,
         .radial = true,
         .cx = 60.0,
         .cy = 170.0,
         .frequency = 2 * kPi / 71.0},
        {.fx = 2 * kPi / 89.0, .fy = 2 * kPi / 97.0, .phase = 0.8, .amplitude = 0.3},
    }};
    const assetlib::Field field =
        assetlib::sine_plasma(assetlib::kScreenWidth, assetlib::kScreenHeight, waves);
    Image img(assetlib::kScreenWidth, assetlib::kScreenHeight, 0);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const int step =
                static_cast<int>(std::floor(field.at(x, y) * kLoopEntries * kLoopsAcross));
            // A field value of 0.75 gives step 382, which wraps to entry 128. A value of exactly 1
            // would give 510 and jump to entry 1; the min holds it at 509, entry 255.
            img(x, y) = loop_entry(1, std::min(step, kLoopEntries * kLoopsAcross - 1));
        }
    }
    return img;
}

// Pixels are sorted from the inside out: hole, rivet ring, rim, then body for the rest. The radius
// tests come first because relief only knows the plate's outer edge, not the hole.
Image ballface_texture() {
    Image tex(kBallFaceSide, kBallFaceSide, 0);
    constexpr double kCentre = kBallFaceSide / 2.0;
    // A rounded plate: the rim is the outer kPlateRim pixels, lit as a bevel.
    const assetlib::Spans plate = assetlib::spans_where(tex.bounds(), [&](int x, int y) {
        // Distance beyond an inner square of half width 21; staying within 8 of that square rounds
        // the corners. The plate covers pixels 1 to 58, leaving a one-pixel border at entry 0.
        const double dx = std::max(0.0, std::abs(x + 0.5 - kCentre) - (kCentre - 9.0));
        const double dy = std::max(0.0, std::abs(y + 0.5 - kCentre) - (kCentre - 9.0));
        return dx * dx + dy * dy < 8.0 * 8.0;
    });
    const assetlib::Mask plate_mask =
        assetlib::mask_from_spans(plate, kBallFaceSide, kBallFaceSide);
    const Relief relief = relief_of(plate_mask);
    for (int y = 0; y < kBallFaceSide; ++y) {
        for (int x = 0; x < kBallFaceSide; ++x) {
            const double d = relief.at(x, y);
            if (d <= 0.0) {
                continue;
            }
            const double r = std::hypot(x + 0.5 - kCentre, y + 0.5 - kCentre);
            if (r < kHoleRadius) {
                tex(x, y) = kRivetHole;
            } else if (r < kRivetRadius) {
                // The rivet ring around the hole, half a loop from the body.
                const double t = 1.0 - (r - kHoleRadius) / (kRivetRadius - kHoleRadius);
                const double lit = std::clamp(
                    0.5 - ((x + 0.5 - kCentre) + (y + 0.5 - kCentre)) / (2.0 * kRivetRadius), 0.0,
                    1.0);
                tex(x, y) =
                    loop_entry(kPlateBody + kHalfLoop,
                               static_cast<int>(std::lround((0.4 * t + 0.6 * lit) * kRimSteps)));
            } else if (d <= kPlateRim) {
                // The rim uses the same entries as the rivet ring, 187 to 215, against 60 to 100
                // for the body. With one brightness peak on the loop, rim and body brighten at
                // different times as it turns.
                const double shade = rim_shade(relief, x, y, kPlateRim, kLight, 0.0);
                tex(x, y) = loop_entry(kPlateBody + kHalfLoop,
                                       static_cast<int>(std::lround(shade * kRimSteps)));
            } else {
                // The body: a soft dome, brighter toward the light.
                const double nx = (x + 0.5 - kCentre) / kCentre, ny = (y + 0.5 - kCentre) / kCentre;
                const double t =
                    std::clamp(0.55 - 0.35 * (nx + ny) - 0.25 * (nx * nx + ny * ny), 0.0, 1.0);
                // Halfway to the upper left corner nx and ny are -0.5, t is 0.775 and the entry is
                // 60 + 31 = 91.
                tex(x, y) = loop_entry(kPlateBody, static_cast<int>(std::lround(t * kBodySteps)));
            }
        }
    }
    return tex;
}

// The palette as it stands after the given number of frames, at two entries a frame: 64 frames
// shift by 128, so entry 1's colour lands in 129. Entry 0 is copied unchanged.
assetlib::Palette turned(const assetlib::Palette& palette, int frames) {
    assetlib::Palette out = palette;
    const int shift = (2 * frames) % kLoopEntries;
    for (int i = 1; i <= kLoopEntries; ++i) {
        // Reads from the untouched source; shifting within one palette would overwrite colours
        // still to be moved.
        out[loop_entry(i, shift)] = palette[i];
    }
    return out;
}

}  // namespace textures
