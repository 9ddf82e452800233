/*
 * Composes an indexed picture of twelve poses over a flat band of sky, with the palette that shows
 * only the first of them. The poses are placed before anything is painted, because the band is
 * sized to fit round them; the scenery then goes in from back to front and the poses last.
 * Painters share nothing but the image, and paint_surf tells sea from rock by the index ranges
 * already there. The finished Scene can then be checked by scene_problems, which compares picture
 * and background pixel by pixel, or its palette turned by rotated.
 */
#include "jump_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "figure.h"
#include "lib/mask.h"
#include "lib/noise.h"
#include "lib/ramp.h"
#include "lib/shade.h"
#include "lib/shapes.h"

namespace jump {
namespace {

using assetlib::Image;
using assetlib::Palette;
using assetlib::PointF;
using assetlib::Ramp;
using assetlib::rgb;
using assetlib::Rgb;

// Palette layout.
constexpr int kSilhouette = 1;
// One undithered index, because an unlit phase can match only one colour. It is also the first
// step of kOuterSky, so that gradient has to begin with kBandColour or the unlit phases would
// show.
constexpr int kSkyBand = 32;
constexpr Ramp kOuterSky{32, 63};   // from the band out to the night at the top corners
constexpr Ramp kInnerGlow{64, 95};  // from the band in to the sun
constexpr Ramp kSun{96, 111};       // top to horizon
constexpr Ramp kFarHills{112, 119};
constexpr Ramp kSea{128, 159};      // horizon to the bottom edge
constexpr Ramp kGlitter{160, 175};  // dim to bright
constexpr Ramp kCliff{176, 191};    // shadow to sunlit rim
constexpr Ramp kStars{192, 195};

constexpr Rgb kBandColour = rgb(57, 25, 29);
constexpr Rgb kFigureColour = rgb(5, 2, 10);

// Layout of the scene.
constexpr double kHorizon = 150.0;
constexpr PointF kSunCentre{160.0, kHorizon};
constexpr double kSunRadius = 23.0;
constexpr double kGlowAspect = 1.7;  // the glow around the sun is wider than tall
constexpr int kCliffTop = 122;
// Measured in glow distance, not pixels: straight above the sun 4 is 4 pixels, straight beside it
// 6.8.
constexpr double kBandMargin = 4.0;
constexpr double kFigureScale = 1.1;
constexpr double kMinVisibleShare = 0.9;
constexpr int kMinPhasePixels = 80;

// Elliptic distance from the sun: the glow's isolines.
double glow_distance(double x, double y) {
    // Dividing x by 1.7 makes a point 170 pixels beside the sun count as far away as one 100
    // pixels above it.
    return std::hypot((x - kSunCentre.x) / kGlowAspect, y - kSunCentre.y);
}

// For a phase on the ground hip.y is ignored, as place_phase works it out; that is why the table
// in leap gives 0 there.
struct Phase {
    Pose pose;
    PointF hip;
    bool on_ground;  // lowered until the feet stand on the cliff top
};

// A running leap from the left cliff to the right one: stride, take-off, knee drive, hang
// with arms high, legs swung forward, landing crouch, arms up.
std::array<Phase, kPhases> leap() {
    constexpr double kTakeoffX = 44.0, kLandingX = 270.0;
    constexpr double kFlightHipY = 104.0, kApexRise = 50.0;
    // A parabola through hip height 104 at both ends. Halfway, at x = 157, s is 0.5 and the rise 4
    // * 50 * 0.25 = 50, so the hip is at y = 54.
    auto flight_y = [&](double x) {
        const double s = (x - kTakeoffX) / (kLandingX - kTakeoffX);
        return kFlightHipY - 4.0 * kApexRise * s * (1.0 - s);
    };
    auto air = [&](double x) { return PointF{x, flight_y(x)}; };
    // Lean, head tilt, near leg {thigh, knee}, far leg, near arm {upper, elbow}, far arm;
    // the hip; whether the feet are on the ground. The hips are about 25 pixels apart so
    // that no phase covers another.
    return {{
        {{15, 5, {45, 75}, {-35, 45}, {-45, 75}, {50, 80}}, {20, 0}, true},
        {{12, 5, {85, 100}, {-25, 5}, {125, 25}, {-50, 30}}, {44, 0}, true},
        {{10, 5, {80, 90}, {-35, 20}, {140, 25}, {-65, 25}}, air(68), false},
        {{4, 0, {50, 45}, {-40, 65}, {175, 15}, {-110, 20}}, air(93), false},
        {{-6, -6, {30, 75}, {-20, 85}, {210, 10}, {150, 10}}, air(118), false},
        {{-4, -4, {40, 70}, {-5, 80}, {215, 5}, {145, 10}}, air(143), false},
        {{8, 5, {58, 45}, {45, 40}, {140, 15}, {118, 20}}, air(168), false},
        {{25, 10, {72, 20}, {62, 25}, {95, 10}, {78, 15}}, air(193), false},
        {{38, 12, {88, 2}, {82, 6}, {78, 5}, {64, 10}}, air(218), false},
        {{28, 5, {72, 40}, {64, 45}, {62, 20}, {45, 25}}, air(243), false},
        {{38, 10, {82, 125}, {74, 120}, {70, 20}, {58, 25}}, {270, 0}, true},
        {{0, 0, {12, 5}, {-12, 5}, {145, 10}, {-145, -10}}, {296, 0}, true},
    }};
}

assetlib::Spans place_phase(const Phase& phase) {
    if (!phase.on_ground) {
        return figure_spans(phase.pose, phase.hip, kFigureScale);
    }
    // Draw once to find the feet, then again standing on the cliff top.
    const PointF probe{phase.hip.x, 100.0};
    // The trial height is arbitrary but the correction is a whole number of pixels, so the second
    // drawing has the same shape, only moved. If the lowest row is 118, the hip moves down by 121
    // - 118 = 3 and the feet end in the row just above kCliffTop.
    const assetlib::Spans trial = figure_spans(phase.pose, probe, kFigureScale);
    int lowest = 0;
    for (const auto& s : trial) {
        lowest = std::max(lowest, s.y);
    }
    return figure_spans(phase.pose, {probe.x, probe.y + (kCliffTop - 1 - lowest)}, kFigureScale);
}

struct Band {
    double inner = 0.0;
    double outer = 0.0;
};

// Finds the ring of glow distances that holds each pixel of all the phases, the grounded ones
// included. The huge starting value of inner gives way to the first pixel measured, and the margin
// then widens the ring on both sides.
Band band_of(const std::array<assetlib::Spans, kPhases>& phases) {
    Band band{1e9, 0.0};
    for (const auto& spans : phases) {
        for (const auto& s : spans) {
            for (int x = s.x0; x < s.x1; ++x) {
                const double e = glow_distance(x + 0.5, s.y + 0.5);
                band.inner = std::min(band.inner, e);
                band.outer = std::max(band.outer, e);
            }
        }
    }
    band.inner -= kBandMargin;
    band.outer += kBandMargin;
    return band;
}

void lay_palette(Palette& p) {
    p[0] = rgb(0, 0, 0);
    p[kSilhouette] = kFigureColour;
    // Both sky gradients start from the band's own colour, so the sky leaves the band without a
    // step on either side.
    const Rgb outer[] = {kBandColour, rgb(46, 17, 34), rgb(30, 10, 34), rgb(15, 6, 27),
                         rgb(5, 3, 15)};
    assetlib::set_gradient(p, kOuterSky, outer, {{}, assetlib::ColourSpace::LinearLight});
    const Rgb inner[] = {kBandColour, rgb(62, 36, 26), rgb(63, 49, 30), rgb(63, 59, 42)};
    assetlib::set_gradient(p, kInnerGlow, inner, {{}, assetlib::ColourSpace::LinearLight});
    assetlib::set_ramp(p, kSun, rgb(63, 63, 50), rgb(63, 38, 14));
    assetlib::set_ramp(p, kFarHills, rgb(27, 9, 29), rgb(42, 17, 32));
    const Rgb sea[] = {rgb(44, 19, 33), rgb(24, 9, 29), rgb(8, 4, 18)};
    assetlib::set_gradient(p, kSea, sea, {{}, assetlib::ColourSpace::LinearLight});
    assetlib::set_ramp(p, kGlitter, rgb(46, 22, 30), rgb(63, 60, 42));
    const Rgb cliff[] = {kFigureColour, rgb(14, 4, 16), rgb(40, 14, 20), rgb(60, 32, 22)};
    assetlib::set_gradient(p, kCliff, cliff);
    assetlib::set_ramp(p, kStars, rgb(30, 28, 40), rgb(63, 63, 63));
    // The figure: phase 0 lit, the rest the colour of the band behind them.
    assetlib::fill_entries(p, {kFirstPhase, kLastPhase}, kBandColour);
    // Has to come after the fill, which also covers this entry.
    p[kFirstPhase] = kFigureColour;
}

void paint_sky(Image& image, const Band& band) {
    // The top corner is the farthest point of the sky from the sun, so the outer t stays below 1.
    // In each branch below the base of pow is positive, which a fractional exponent needs.
    const double farthest = glow_distance(0, 0);
    for (int y = 0; y < static_cast<int>(kHorizon); ++y) {
        for (int x = 0; x < image.width; ++x) {
            const double e = glow_distance(x + 0.5, y + 0.5);
            int index = kSkyBand;
            if (e < band.inner) {
                // Flattening into the band, so its edge does not show.
                const double t = std::pow(1.0 - e / band.inner, 1.5);
                index = kInnerGlow.dithered(t, x, y, assetlib::Dither::Bayer4);
            } else if (e > band.outer) {
                // Flattened near the band like the inner side, but less: halfway out, 0.5 to the
                // power 1.2 is 0.44, against 0.35 for the exponent 1.5.
                const double t = std::pow((e - band.outer) / (farthest - band.outer), 1.2);
                index = kOuterSky.dithered(t, x, y, assetlib::Dither::Bayer4);
            }
            image(x, y) = static_cast<uint8_t>(index);
        }
    }
}

void paint_stars(Image& image, const Band& band) {
    // The fixed seed repeats the same stars on each run. One more or one fewer call to random in
    // the loop changes all the stars after it.
    assetlib::Xorshift32 random(0x5eed57a5u);
    const double farthest = glow_distance(0, 0);
    // Many picks are turned down, so the limit on tries guarantees an end even if 70 stars are
    // never reached.
    for (int placed = 0, tries = 0; placed < 70 && tries < 5000; ++tries) {
        const int x = random.below(image.width);
        const int y = random.below(static_cast<int>(kHorizon) - 20);
        const double t = (glow_distance(x + 0.5, y + 0.5) - band.outer) / (farthest - band.outer);
        // Inside the band t is negative, so this test also keeps stars out of it and the band
        // stays flat. From 0.3 upwards a pick survives more often the farther out it lies.
        if (t < 0.3 || random.unit() > t) {
            continue;  // stars come out where the sky is dark
        }
        // With four steps the draw is 0 to 3. Far out one is added and the result capped at 3, so
        // there both 2 and 3 give the brightest star.
        const int brightness =
            std::min(kStars.size() - 1, random.below(kStars.size()) + (t > 0.6 ? 1 : 0));
        image(x, y) = static_cast<uint8_t>(kStars.step(brightness));
        if (brightness == kStars.size() - 1 && random.below(3) == 0) {
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                image.set(x + dx, y + dy, static_cast<uint8_t>(kStars.step(1)));
            }
        }
        ++placed;
    }
}

void paint_sun(Image& image) {
    const auto spans = assetlib::circle_spans(kSunCentre, kSunRadius);
    const auto shade = assetlib::vertical_gradient(kSun, kSunCentre.y - kSunRadius, kHorizon - 1);
    for (const auto& s : spans) {
        // Counts rows up from the horizon, with row 149 as 0. The gaps therefore fall in rows 148,
        // 147, 143, 142, 137 and 131, where the glow painted earlier shows through.
        const int above = static_cast<int>(kHorizon) - 1 - s.y;
        // Slices through the lower half, wider towards the horizon.
        const bool slice =
            above == 1 || above == 2 || above == 6 || above == 7 || above == 12 || above == 18;
        if (s.y >= kHorizon || slice) {
            continue;
        }
        for (int x = s.x0; x < s.x1; ++x) {
            image.set(x, s.y, shade(x, s.y));
        }
    }
}

void paint_hills(Image& image) {
    for (int x = 0; x < image.width; ++x) {
        const double off = std::abs(x + 0.5 - kSunCentre.x);
        // Keeps the hills clear of the sun: 0 up to 31 pixels from its centre column, 0.5 at 66
        // and 1 from 101 outwards.
        const double envelope = std::clamp((off - kSunRadius - 8.0) / 70.0, 0.0, 1.0);
        const double n = assetlib::fractal_noise(x * 0.045, 3.0, 4, 0.5, 77);
        const int height = static_cast<int>(std::lround(envelope * (5.0 + 16.0 * n)));
        const int top = static_cast<int>(kHorizon) - height;
        for (int y = top; y < kHorizon; ++y) {
            // t runs from 0 at the crest to 1 at the horizon. A hill one pixel high would divide
            // by zero and takes 1; at height 0 the loop does not run.
            const double t = height > 1 ? double(y - top) / (height - 1) : 1.0;
            image(x, y) =
                static_cast<uint8_t>(kFarHills.dithered(t, x, y, assetlib::Dither::Bayer4));
        }
    }
}

void paint_sea(Image& image) {
    for (int y = static_cast<int>(kHorizon); y < image.height; ++y) {
        const double depth = (y - kHorizon) / (image.height - 1 - kHorizon);
        // Half the width of the sun's glitter path: 12 pixels at the horizon, widening to 64 in
        // the bottom row.
        const double spread = 12.0 + 52.0 * depth;
        for (int x = 0; x < image.width; ++x) {
            // Swell: long horizontal streaks, shorter and stronger near the viewer.
            const double swell =
                assetlib::value_noise(x * (0.05 + 0.04 * depth), y * 0.9, 31) - 0.5;
            const double t = std::clamp(depth + swell * (0.12 + 0.15 * depth), 0.0, 1.0);
            int index = kSea.dithered(t, x, y, assetlib::Dither::Bayer4);
            const double off = std::abs(x + 0.5 - kSunCentre.x) / spread;
            if (off < 1.0) {
                const double glint = assetlib::value_noise(x * 0.16, y * 1.3, 47);
                const double strength = std::pow(1.0 - off, 1.3) * (1.0 - 0.55 * depth);
                // The bar drops from 0.55 at the edge of the path to 0.30 at full strength, so
                // glints crowd together near its middle. With strength 0.8 the bar is 0.35; a
                // glint of 0.5 passes and gets brightness 0.8 * (0.6 + 0.8 * 0.2) = 0.61.
                if (glint > 0.55 - 0.25 * strength) {
                    index = kGlitter.at(strength * (0.6 + 0.8 * (glint - 0.3)));
                }
            }
            image(x, y) = static_cast<uint8_t>(index);
        }
    }
}

// Outline of a cliff: its top at kCliffTop out to `edge`, the face falling to the sea
// with a rocky, noisy profile; `side` -1 for the left cliff, +1 for the right.
assetlib::Contour cliff_outline(double edge, int side, uint32_t seed) {
    assetlib::Contour c;
    // Two pixels beyond either side of the 320-pixel picture, so the line that closes the outline
    // is out of sight.
    const double outside = side < 0 ? -2.0 : 322.0;
    c.push_back({outside, kCliffTop});
    // Subtracting side mirrors the lip: the left cliff, with edge 57, gets x = 63, 59.5 and 57,
    // and the right one, with edge 263, gets 257, 260.5 and 263.
    c.push_back({edge - side * 6.0, kCliffTop});
    c.push_back({edge - side * 2.5, kCliffTop + 1.0});
    c.push_back({edge, kCliffTop + 3.5});
    for (int y = kCliffTop + 6; y <= 200; y += 3) {
        // 78 is the drop from kCliffTop to row 200, so depth reaches 1 at the last point of the
        // face.
        const double depth = (y - kCliffTop) / 78.0;
        const double n = assetlib::fractal_noise(y * 0.09, 1.0, 3, 0.5, seed) - 0.5;
        // The face leans out a little towards the sea, with ledges.
        const double x = edge + side * (1.5 + 12.0 * depth + 9.0 * n);
        c.push_back({x, double(y)});
    }
    c.push_back({outside, 201.0});
    return c;
}

void paint_cliff(Image& image, const assetlib::Contour& outline) {
    const assetlib::Spans spans = assetlib::polygon_spans(outline);
    const assetlib::Mask rock = assetlib::mask_from_spans(spans, image.width, image.height);
    // Asks the outline's mask and not the image, whose pixels are being replaced while the loop
    // below runs.
    auto solid = [&](int x, int y) { return y >= image.height || rock.get(x, y) != 0; };
    constexpr int kRimDepth = 6;
    for (const auto& s : spans) {
        for (int x = std::max(s.x0, 0); x < std::min(s.x1, image.width); ++x) {
            const int y = s.y;
            if (y < 0 || y >= image.height) {
                continue;
            }
            // Sunlit rim: how close the rock's edge is, looking towards the sun.
            const double dx = kSunCentre.x - (x + 0.5);
            const double dy = kSunCentre.y - (y + 0.5);
            // Cannot be zero: pixel centres lie on halves and the sun's centre on whole numbers.
            const double length = std::hypot(dx, dy);
            double rim = 0.0;
            // Walks up to six pixels towards the sun and stops at the first that is not rock. A
            // gap at step 1 gives a rim of 1, at step 3 about 0.67 and at step 6 about 0.17; with
            // none the rim stays 0.
            for (int k = 1; k <= kRimDepth; ++k) {
                const int px = static_cast<int>(std::floor(x + 0.5 + dx / length * k));
                const int py = static_cast<int>(std::floor(y + 0.5 + dy / length * k));
                if (!solid(px, py)) {
                    rim = 1.0 - double(k - 1) / kRimDepth;
                    break;
                }
            }
            // Fainter lower down, where the sea's haze takes over.
            rim *= std::clamp(1.15 - (y - kCliffTop) / 90.0, 0.3, 1.0);
            // Ledges of darker and lighter rock, in long near-horizontal streaks.
            const double strata = assetlib::fractal_noise(x * 0.05, y * 0.28, 2, 0.5, 5);
            const double rock_shade = strata > 0.62 ? 0.1 : 0.0;
            // The larger of the two, not the sum, so the streaks show in the shaded rock and leave
            // the bright rim unchanged.
            const double t = std::max(std::pow(rim, 1.6), rock_shade);
            image(x, y) = static_cast<uint8_t>(kCliff.dithered(t, x, y, assetlib::Dither::Bayer4));
        }
    }
}

// Surf where the sea washes against the foot of the cliffs.
void paint_surf(Image& image) {
    constexpr int kReach = 2;
    for (int y = static_cast<int>(kHorizon) + 1; y < image.height; ++y) {
        const double depth = (y - kHorizon) / (image.height - 1 - kHorizon);
        for (int x = 0; x < image.width; ++x) {
            if (!kSea.contains(image(x, y))) {
                continue;
            }
            bool near_rock = false;
            for (int d = -kReach; d <= kReach; ++d) {
                near_rock |= kCliff.contains(image.get(x + d, y, 0));
            }
            const double foam = assetlib::value_noise(x * 0.6, y * 0.7, 91);
            if (near_rock && foam > 0.45) {
                // At the horizon foam values from 0.45 to 1 map to 0.2 to 0.7 on the glitter ramp;
                // towards the bottom row this shrinks to 0.6 of that.
                const double t = (0.2 + 0.5 * (foam - 0.45) / 0.55) * (1.0 - 0.4 * depth);
                // Foam takes a glitter index, which is neither sea nor cliff, so it is not counted
                // as rock for its neighbours and cannot spread along the row.
                image(x, y) = static_cast<uint8_t>(kGlitter.at(t));
            }
        }
    }
}

void paint_birds(Image& image) {
    // These spots must stay clear of the leap: a pose drawn over a bird would be reported by
    // scene_problems as covering scenery.
    constexpr assetlib::Point kBirds[] = {{118, 112}, {127, 106}, {109, 104}, {205, 98}};
    constexpr assetlib::Point kWing[] = {{-3, -1}, {-2, 0}, {-1, 0}, {0, 1},
                                         {1, 0},   {2, 0},  {3, -1}};
    for (const auto& b : kBirds) {
        for (const auto& w : kWing) {
            image.set(b.x + w.x, b.y + w.y, kSilhouette);
        }
    }
}

}  // namespace

Scene compose_scene() {
    Scene scene;
    std::array<assetlib::Spans, kPhases> phases;
    const auto poses = leap();
    for (int k = 0; k < kPhases; ++k) {
        phases[k] = place_phase(poses[k]);
    }
    const Band band = band_of(phases);
    lay_palette(scene.palette);
    scene.sky_band = kSkyBand;

    Image image = assetlib::screen_image(0);
    paint_sky(image, band);
    paint_stars(image, band);
    paint_sun(image);
    paint_hills(image);
    paint_sea(image);
    paint_birds(image);
    paint_cliff(image, cliff_outline(57.0, -1, 11));
    paint_cliff(image, cliff_outline(263.0, +1, 12));
    // Needs both the sea and the two cliffs in place, as it looks for sea pixels with rock beside
    // them.
    paint_surf(image);
    // Copied before the poses go in, so that scene_problems can see what lies beneath each of
    // their pixels.
    scene.background = image;
    for (int k = 0; k < kPhases; ++k) {
        // A later phase overwrites an earlier one where they overlap, so the count below comes
        // from the spans and not from the finished image.
        assetlib::fill(image, phases[k], kFirstPhase + k);
        scene.drawn[k] = static_cast<int>(assetlib::covered_pixels(phases[k]));
    }
    scene.picture = image;
    return scene;
}

Palette rotated(const Palette& palette, int steps) {
    Palette p = palette;
    for (int i = 0; i < steps; ++i) {
        const Rgb saved = p[kLastPhase];
        // Runs downwards so that each entry is read before it is overwritten; the saved last entry
        // then wraps round to the first. Twelve steps give the starting palette again, and 0 steps
        // return a plain copy.
        for (int entry = kLastPhase; entry > kFirstPhase; --entry) {
            p[entry] = p[entry - 1];
        }
        p[kFirstPhase] = saved;
    }
    return p;
}

std::vector<std::string> scene_problems(const Scene& scene) {
    std::vector<std::string> problems;
    // Messages with a single number leave b at 0; snprintf ignores arguments that the format does
    // not use.
    auto note = [&](const char* format, int a, int b = 0) {
        char text[160];
        std::snprintf(text, sizeof text, format, a, b);
        problems.emplace_back(text);
    };
    const Rgb band = scene.palette[scene.sky_band];
    if (scene.palette[0] != rgb(0, 0, 0)) {
        note("entry %d is not black", 0);
    }
    if (scene.palette[kFirstPhase] == band) {
        note("the lit phase entry %d shows the band colour", kFirstPhase);
    }
    for (int e = kFirstPhase + 1; e <= kLastPhase; ++e) {
        if (scene.palette[e] != band) {
            note("unlit phase entry %d differs from the band entry %d", e, scene.sky_band);
        }
    }
    if (assetlib::count_in(scene.background, {kFirstPhase, kLastPhase}) != 0) {
        note("the scenery uses entries %d..%d", kFirstPhase, kLastPhase);
    }
    std::array<int, kPhases> visible{};
    std::array<int, kPhases> covered{};
    for (size_t i = 0; i < scene.picture.pixels.size(); ++i) {
        const int p = scene.picture.pixels[i];
        if (p >= kFirstPhase && p <= kLastPhase) {
            ++visible[p - kFirstPhase];
            // An unlit phase shows the band's colour, so over any other index its pixels would
            // stand out as a patch in the scenery.
            if (scene.background.pixels[i] != scene.sky_band) {
                ++covered[p - kFirstPhase];
            }
        }
    }
    for (int k = 0; k < kPhases; ++k) {
        if (visible[k] < kMinPhasePixels) {
            note("phase %d has only %d pixels", k, visible[k]);
        }
        // Losing up to a tenth to later phases is accepted: of 300 pixels drawn, 270 must still
        // show.
        if (visible[k] < kMinVisibleShare * scene.drawn[k]) {
            note("later phases hide part of phase %d: %d pixels show", k, visible[k]);
        }
        if (covered[k] != 0) {
            note("phase %d covers %d pixels of scenery", k, covered[k]);
        }
    }
    return problems;
}

}  // namespace jump
