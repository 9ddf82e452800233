// The depth-shading palettes: 3d.pal for part_dots (entries 3..20, nearest first and
// brightest) and green.pal for part_sphere (entries 65..185, nearest last and brightest).
//
//   gen_depth_palettes OUT_DIR PREVIEW_DIR
#include <algorithm>
#include <cmath>

#include "lib/assetlib.h"

namespace {

using namespace assetlib;

constexpr Ramp kDotDepths{3, 20};
constexpr Ramp kSphereFar{65, 125};    // faces turned away: the program never shows them
constexpr Ramp kSphereNear{125, 185};  // from the rim (depth 0) to the nearest face

Palette DotsPalette() {
    Palette p;
    // Near dots white-hot, through cyan and blue to a far violet, still clear of the black.
    const ColourStop stops[] = {{0.0, rgb(63, 63, 56)},
                                {0.25, rgb(40, 60, 63)},
                                {0.5, rgb(16, 44, 63)},
                                {0.75, rgb(14, 22, 54)},
                                {1.0, rgb(14, 8, 36)}};
    set_gradient(p, kDotDepths, stops, {.space = ColourSpace::LinearLight});
    // Guards on both sides, in case a dot strays a step beyond the ramp.
    p[1] = p[2] = p[3];
    p[21] = p[22] = p[20];
    return p;
}

Palette SpherePalette() {
    Palette p;
    set_ramp(p, kSphereFar, rgb(0, 2, 0), rgb(2, 12, 3), {.space = ColourSpace::LinearLight});
    const ColourStop near[] = {{0.0, rgb(2, 12, 3)},
                               {0.45, rgb(8, 36, 8)},
                               {0.8, rgb(26, 56, 14)},
                               {0.93, rgb(46, 63, 28)},
                               {1.0, rgb(60, 63, 50)}};
    set_gradient(p, kSphereNear, near, {.space = ColourSpace::LinearLight});
    return p;
}

// The ramp as a strip of 4-pixel bars, for the preview.
Image RampStrip(Ramp ramp) {
    Image strip(ramp.size() * 4, 12, 0);
    for (int i = 0; i < ramp.size(); ++i) {
        fill_rect(strip, Rect{4 * i, 0, 4, 12}, ramp.step(i));
    }
    return strip;
}

// A dotted ball in 3d.pal as the dots effect colours it: (z + 120) / 10.
Image DotsDemo() {
    Image img = screen_image(0);
    Xorshift32 rng(77);
    for (int i = 0; i < 900; ++i) {
        const double p = rng.uniform(0, 6.2831853);
        const double q = rng.uniform(-1, 1);
        const double e = std::sqrt(1 - q * q);
        const double x = 60 * e * std::cos(p), y = 60 * q, z = 60 * e * std::sin(p);
        const int sx = static_cast<int>(x * 256 / (z + 250)) + 159;
        const int sy = static_cast<int>(y * 256 / (z + 250)) + 99;
        img.set(sx, sy, static_cast<uint8_t>(std::clamp(static_cast<int>(z + 120) / 10, 3, 20)));
    }
    blit(img, RampStrip(kDotDepths), 4, 184);
    return img;
}

// A flat-faceted sphere in green.pal, coloured 125 - depth as the sphere effect does.
Image SphereDemo() {
    Image img = screen_image(0);
    constexpr double kRadius = 60;
    for (int y = -60; y <= 60; ++y) {
        for (int x = -60; x <= 60; ++x) {
            // Facets of 24 x 18 degrees, each in the colour of its centre's depth.
            const double nx = x / kRadius, ny = y / kRadius;
            if (nx * nx + ny * ny > 1) {
                continue;
            }
            const double nz = std::sqrt(1 - nx * nx - ny * ny);
            const double lon = std::round(std::atan2(nx, nz) / 0.4189) * 0.4189;
            const double lat = std::round(std::asin(ny) / 0.3142) * 0.3142;
            const double depth = -kRadius * std::cos(lat) * std::cos(lon);
            img.set(159 + x, 99 + y, static_cast<uint8_t>(125 - static_cast<int>(depth)));
        }
    }
    blit(img, RampStrip(kSphereNear), 4, 184);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const Palette dots = DotsPalette();
    const Palette sphere = SpherePalette();
    const bool ok = write_pal(dirs->out / "3d.pal", dots) &&
                    write_pal(dirs->out / "green.pal", sphere) &&
                    write_preview(dirs->preview / "3d_pal.png", DotsDemo(), dots) &&
                    write_preview(dirs->preview / "green_pal.png", SphereDemo(), sphere);
    return ok ? 0 : 1;
}
