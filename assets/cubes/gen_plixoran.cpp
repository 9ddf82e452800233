// plixoran.map for part_cubes: the ringed planet Plixoran rising over a crystal ridge in a
// violet nebula, with the six cube colours in entries 1..36 that the picture never uses.
//
//   gen_plixoran OUT_DIR PREVIEW_DIR
#include <cmath>
#include <numbers>

#include "lib/assetlib.h"

namespace {

using namespace assetlib;

constexpr int kCubes = 6;
constexpr int kFacesPerCube = 6;
// The scene ramps lie end to end from entry 40 to 199 without overlapping and stay clear of the
// cube colours in 1..36, so a ramp can't be widened without moving its neighbours.
constexpr Ramp kSpace{40, 79};
constexpr Ramp kPlanet{80, 111};
constexpr Ramp kRing{112, 127};
constexpr Ramp kMoon{128, 143};
constexpr Ramp kStars{144, 151};
constexpr Ramp kGround{152, 183};
constexpr Ramp kCrystal{184, 199};

// Ring radii are measured in units of kPlanetRadius, so moving or resizing the planet carries the
// ring along, but PaintRing scans a fixed box that has to be checked again.
constexpr PointF kPlanetCentre{236, 64};
constexpr double kPlanetRadius = 44;
constexpr double kRingTilt = -0.26;  // radians
// Height of the ring's ellipse relative to its width, as the tilted view shows it.
constexpr double kRingFlatten = 0.24;
constexpr PointF kMoonCentre{58, 38};
constexpr double kMoonRadius = 13;

// Each cube one hue; each face its own brightness, so that any three faces seen together
// (one of each opposite pair: 1/2, 3/5, 4/6) stay apart.
constexpr double kCubeHues[kCubes] = {356, 42, 128, 186, 226, 300};
constexpr double kFaceValue[kFacesPerCube] = {1.00, 0.46, 0.82, 0.64, 0.34, 0.56};
// Runs opposite to kFaceValue: the brightest face is the palest and the darkest is fully
// saturated. The three face tables share one index, so they have to be reordered together.
constexpr double kFaceSaturation[kFacesPerCube] = {0.55, 0.95, 0.72, 0.85, 1.00, 0.90};
constexpr double kFaceHueShift[kFacesPerCube] = {6, -8, 3, 0, -10, -4};

Palette BuildPalette() {
    Palette p;
    for (int k = 0; k < kCubes; ++k) {
        for (int f = 0; f < kFacesPerCube; ++f) {
            // The + 1 leaves entry 0 alone: cube 0 gets entries 1..6 and cube 5 gets 31..36. The
            // preview squares in main repeat this formula and must change with it.
            p[kFacesPerCube * k + f + 1] =
                hsv(kCubeHues[k] + kFaceHueShift[f], kFaceSaturation[f], kFaceValue[f]);
        }
    }
    const ColourStop space[] = {{0.0, rgb(0, 0, 4)},
                                {0.35, rgb(8, 3, 20)},
                                {0.65, rgb(26, 6, 36)},
                                {0.85, rgb(48, 14, 42)},
                                {1.0, rgb(63, 36, 48)}};
    set_gradient(p, kSpace, space, {.space = ColourSpace::LinearLight});
    const ColourStop planet[] = {{0.0, rgb(1, 3, 8)},
                                 {0.3, rgb(4, 16, 26)},
                                 {0.65, rgb(14, 40, 46)},
                                 {0.9, rgb(40, 58, 56)},
                                 {1.0, rgb(60, 63, 60)}};
    set_gradient(p, kPlanet, planet, {.space = ColourSpace::LinearLight});
    set_ramp(p, kRing, rgb(10, 6, 4), rgb(60, 50, 32), {.space = ColourSpace::LinearLight});
    set_ramp(p, kMoon, rgb(3, 2, 6), rgb(52, 48, 58), {.space = ColourSpace::LinearLight});
    set_ramp(p, kStars, rgb(12, 14, 24), rgb(63, 63, 63));
    const ColourStop ground[] = {{0.0, rgb(1, 0, 3)},
                                 {0.35, rgb(8, 3, 17)},
                                 {0.65, rgb(20, 10, 33)},
                                 {0.85, rgb(34, 20, 46)},
                                 {1.0, rgb(54, 40, 60)}};
    set_gradient(p, kGround, ground, {.space = ColourSpace::LinearLight});
    set_ramp(p, kCrystal, rgb(2, 10, 14), rgb(44, 63, 60), {.space = ColourSpace::LinearLight});
    return p;
}

// Eases from 0 at edge0 to 1 at edge1, flat at both ends and constant outside them. Smooth(60,
// 150, 105) has t = 0.5 and gives 0.5. The edges must differ, since their distance is the divisor.
double Smooth(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Height of the far and the near ridge at column x (rows from the top).
double FarRidge(int x) {
    return 140 - 22 * fractal_noise(x / 55.0, 3.0, 4, 0.5, 11);
}
// The sine adds a slow swell of up to 8 rows either way to the noise. PaintGround draws the crest
// from this height and PaintCrystals calls it again to root the shards, so both follow any change
// made here.
double NearRidge(int x) {
    return 176 - 30 * fractal_noise(x / 38.0, 7.0, 5, 0.55, 23) + 8 * std::sin(x / 23.0);
}

void PaintSky(Image& img) {
    const Field clouds = cloud_plasma(kScreenWidth, kScreenHeight, 0x51C0FFEEu, 0.6);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // A nebula band across the sky from lower left to upper right, and a glow over
            // the horizon.
            const double band = std::exp(-std::pow((y - 150 + 0.45 * x) / 60.0, 2));
            // The power above 1 pushes middling cloud values down, leaving dark gaps between
            // bright wisps. The band factor runs from 0.25 far from the band to 1.10 on its centre
            // line, which goes from row 150 at the left edge to about row 6 at the right.
            const double cloud = std::pow(clouds.at(x, y), 2.2) * (0.25 + 0.85 * band);
            const double glow = 0.75 * Smooth(60, 150, y);
            const double t =
                std::clamp(std::max(cloud, glow * (0.7 + 0.3 * clouds.at(x, y))), 0.0, 1.0);
            // The 0.92 holds the sky below the top of its ramp, so the palest pink is not fully
            // reached.
            img(x, y) = static_cast<uint8_t>(kSpace.dithered(t * 0.92, x, y, Dither::Bayer4));
        }
    }
    // With the fixed seed the star field repeats on each run. The draws come from one sequence, so
    // adding, dropping or reordering a call to rng moves the stars that follow.
    Xorshift32 rng(0x5742u);
    for (int i = 0; i < 260; ++i) {
        const int x = rng.below(kScreenWidth);
        const int y = rng.below(150);
        const int level = rng.below(kStars.size());
        img.set(x, y, static_cast<uint8_t>(kStars.step(level)));
        // The second draw happens only for stars of the brightest level, and about a third of
        // those get four dim arms.
        if (level == kStars.size() - 1 && rng.below(3) == 0) {
            for (const Point d : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
                img.set(x + d.x, y + d.y, static_cast<uint8_t>(kStars.step(3)));
            }
        }
    }
}

// Ring coordinates of a pixel: distance from the planet's centre in the ring plane (in
// planet radii) and whether it lies on the far side of the ring.
void RingAt(int x, int y, double& radius, bool& far_side) {
    // Rotates the offset into the ring's axes, u along the long one and v across it, then
    // stretches v back to a round ring. At 44 pixels along u the radius is 1, while along v the
    // outer edge of 2.05 is already reached at 2.05 * 0.24 * 44, about 21.6 pixels.
    const double dx = x + 0.5 - kPlanetCentre.x;
    const double dy = y + 0.5 - kPlanetCentre.y;
    const double u = dx * std::cos(kRingTilt) + dy * std::sin(kRingTilt);
    const double v = -dx * std::sin(kRingTilt) + dy * std::cos(kRingTilt);
    radius = std::hypot(u, v / kRingFlatten) / kPlanetRadius;
    // Rows grow downwards, so negative v is the upper half of the ellipse, the part behind the
    // planet.
    far_side = v < 0;
}

// Paints one half of the ring per call, so that main can draw the planet between the two. The
// scanned box leaves room on the left and below: the ring's outer edge spans about 87 columns and
// 31 rows either side of the centre.
void PaintRing(Image& img, bool far_side_only) {
    for (int y = 0; y < 130; ++y) {
        for (int x = 120; x < kScreenWidth; ++x) {
            double r = 0;
            bool far_side = false;
            RingAt(x, y, r, far_side);
            if (r < 1.3 || r > 2.05 || far_side != far_side_only) {
                continue;
            }
            if (r > 1.66 && r < 1.72) {
                continue;  // the gap between the inner and the outer ring
            }
            // The two sines keep this between 0.10 and 1.0, and edge then fades both rims. The
            // lower clamp of 0.05 below keeps the faded rims as dark ring colour.
            const double bands = 0.55 + 0.3 * std::sin(r * 38) + 0.15 * std::sin(r * 97);
            const double edge = Smooth(1.3, 1.4, r) * (1 - Smooth(1.95, 2.05, r));
            // The far side lies partly in the planet's shadow.
            const double lit = far_side ? 0.75 : 1.0;
            img(x, y) = static_cast<uint8_t>(
                kRing.dithered(std::clamp(bands * edge * lit, 0.05, 1.0), x, y, Dither::Bayer4));
        }
    }
}

void PaintPlanet(Image& img) {
    const SphereStyle style{.ramp = kPlanet,
                            .light = {-1.0, -0.55, 0.6},
                            .ambient = 0.02,
                            .specular = 0.25,
                            .shininess = 12.0};
    fill(img, circle_spans(kPlanetCentre, kPlanetRadius), [&](int x, int y) {
        const double nx = (x + 0.5 - kPlanetCentre.x) / kPlanetRadius;
        const double ny = (y + 0.5 - kPlanetCentre.y) / kPlanetRadius;
        // Height of the unit sphere above the pixel. The max guards the square root against pixels
        // whose centre falls just outside the circle.
        const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
        // Cloud belts follow the ring's tilt.
        const double lat = ny * std::cos(kRingTilt) - nx * std::sin(kRingTilt);
        // Stays between 0.64 and 1.0, so belts only darken the shading. The noise inside the first
        // sine makes their edges waver.
        const double belts =
            0.82 + 0.12 * std::sin(lat * 17 + 2 * fractal_noise(x / 9.0, y / 5.0, 3, 0.5, 5)) +
            0.06 * std::sin(lat * 41);
        const double shade = sphere_shade(style, nx, ny, nz) * belts;
        return static_cast<uint8_t>(kPlanet.dithered(shade, x, y, Dither::Bayer4));
    });
}

void PaintMoon(Image& img) {
    const SphereStyle style{.ramp = kMoon,
                            .light = {-1.0, -0.4, 0.5},
                            .ambient = 0.03,
                            .specular = 0.1,
                            .dither = Dither::Bayer4};
    draw_sphere(img, kMoonCentre, kMoonRadius, style);
    const struct {
        double x, y, r;
    } craters[] = {{-4, -3, 3}, {4, 2, 2.4}, {-1, 6, 1.8}, {5, -6, 1.5}};
    for (const auto& c : craters) {
        fill(img, circle_spans({kMoonCentre.x + c.x, kMoonCentre.y + c.y}, c.r), [&](int x, int y) {
            // Darkens what draw_sphere has already put there, so craters must follow it. The floor
            // at kMoon.first stops dark pixels from slipping into the ring's entries: 130 becomes
            // 128, not 127.
            const int index = img(x, y);
            return static_cast<uint8_t>(std::max(kMoon.first, index - 3));
        });
    }
}

void PaintGround(Image& img) {
    for (int x = 0; x < kScreenWidth; ++x) {
        const double far_top = FarRidge(x);
        const double near_top = NearRidge(x);
        // Positive where the ridge falls away to the right, because rows grow downwards. Such
        // ground gets a lower lit: a slope of 1 gives 0.25, a slope of -1 gives 0.75.
        const double slope = FarRidge(x + 1) - FarRidge(x - 1);
        for (int y = 0; y < kScreenHeight; ++y) {
            // The near ridge is tested first, so it hides the far one where they overlap. Pixels
            // above both crests are left as they were, which keeps the sky.
            if (y >= near_top) {
                // The near ridge: a lit rim along its crest, darker below.
                const double depth = y - near_top;
                const double rim = std::exp(-depth / 2.5);
                const double rock = fractal_noise(x / 5.0, y / 3.0, 4, 0.55, 41);
                const double strata = 0.5 + 0.5 * std::sin((y + 6 * rock) / 3.2);
                // Two rates of decay: the rim is gone within a few rows of the crest, while the
                // strata fade over some tens of rows into near darkness.
                const double fade = std::exp(-depth / 22.0);
                const double t =
                    0.04 + 0.55 * rim + (0.12 + 0.16 * strata * rock) * fade + 0.06 * rock;
                img(x, y) = static_cast<uint8_t>(
                    kGround.dithered(std::clamp(t, 0.0, 0.8), x, y, Dither::Bayer4));
            } else if (y >= far_top) {
                // The far ridge, hazy and lit from the planet's side where it faces right.
                const double depth = y - far_top;
                const double lit = std::clamp(0.5 - slope * 0.25, 0.2, 0.9);
                const double rock = fractal_noise(x / 7.0, y / 3.0, 4, 0.5, 17);
                const double t =
                    0.36 + 0.3 * lit * std::exp(-depth / 6.0) + 0.18 * rock - 0.004 * depth;
                img(x, y) = static_cast<uint8_t>(
                    kGround.dithered(std::clamp(t, 0.0, 1.0), x, y, Dither::Bayer4));
            }
        }
    }
}

// Faceted crystal shards on the near ridge: a bright left facet and a dim right one.
void PaintCrystals(Image& img) {
    const struct {
        double x, height, width, lean;
    } shards[] = {{34, 34, 8, -4},  {44, 22, 6, 5},  {52, 14, 5, 2},
                  {142, 18, 6, -3}, {150, 28, 7, 3}, {262, 40, 9, 6},
                  {274, 26, 7, -5}, {284, 16, 5, 1}, {304, 20, 6, -2}};
    for (const auto& s : shards) {
        // Sets the foot 6 rows below the crest, so that the shard seems to grow out of the rock.
        const double base = NearRidge(static_cast<int>(s.x)) + 6;
        const PointF tip{s.x + s.lean, base - s.height};
        const PointF left{s.x - s.width / 2, base};
        // Both facets share the edge from tip to mid, so they meet without a gap. Mid takes up 0.3
        // of the lean and sits 2 rows lower, giving a pointed foot: the first shard has its tip at
        // x = 30 and mid at 32.8.
        const PointF mid{s.x + s.lean * 0.3, base + 2};
        const PointF right{s.x + s.width / 2, base};
        const PointF left_facet[] = {tip, left, mid};
        const PointF right_facet[] = {tip, mid, right};
        // The ramp is given backwards, from entry 199 to 189, and the right facet's from 192 to
        // 184, so at matching heights the left facet is the brighter.
        fill_polygon(
            img, left_facet,
            linear_gradient(Ramp{kCrystal.last, kCrystal.first + 5}, tip, mid, Dither::Bayer4));
        fill_polygon(
            img, right_facet,
            linear_gradient(Ramp{kCrystal.first + 8, kCrystal.first}, tip, mid, Dither::Bayer4));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const Palette palette = BuildPalette();
    Image picture = screen_image(0);
    // Painted back to front, each step overwriting the last: the far half of the ring has to
    // precede the planet and the near half follow it, and the crystals need the ridge beneath
    // them.
    PaintSky(picture);
    PaintMoon(picture);
    PaintRing(picture, true);
    PaintPlanet(picture);
    PaintRing(picture, false);
    PaintGround(picture);
    PaintCrystals(picture);

    // The cubes' colours, as the program shows them, for the preview only.
    Image cubes_preview = picture;
    for (int k = 0; k < kCubes; ++k) {
        for (int f = 0; f < kFacesPerCube; ++f) {
            // Drawn on a copy, so the squares do not reach plixoran.map: one row per cube, one
            // column per face, 16 pixels apart.
            fill_rect(cubes_preview, Rect{8 + 16 * f, 8 + 16 * k, 14, 14},
                      kFacesPerCube * k + f + 1);
        }
    }
    // A failed write skips the ones after it and makes the exit code 1; unusable arguments give 2
    // before anything is painted.
    const bool ok =
        write_map(dirs->out / "plixoran.map", palette, picture) &&
        write_preview(dirs->preview / "plixoran.png", picture, palette) &&
        write_preview(dirs->preview / "plixoran_cube_colours.png", cubes_preview, palette);
    return ok ? 0 : 1;
}
