// The depth-shading palettes of the mesh effects, both read as index = 125 - depth:
// purple.pal for part_stripes (entries 65..185, the far side seen through the gaps dim, the
// near side bright) and ball.pal for part_ball (entries 3..247, which the widest pulse
// reaches at both ends); brightest at the high end, entry 0 black.
//
//   gen_mesh_palettes OUT_DIR PREVIEW_DIR
#include <cmath>

#include "lib/assetlib.h"

namespace {

using namespace assetlib;

constexpr Ramp kStripes{65, 185};
constexpr Ramp kBall{3, 247};
constexpr int kGuard = 5;  // entries beyond a ramp hold its end colour

void Guard(Palette& p, Ramp ramp) {
    for (int i = 1; i <= kGuard; ++i) {
        if (ramp.first - i > 0) {
            p[ramp.first - i] = p[ramp.first];
        }
        if (ramp.last + i < kPaletteEntries) {
            p[ramp.last + i] = p[ramp.last];
        }
    }
}

Palette StripesPalette() {
    Palette p;
    const ColourStop stops[] = {{0.0, rgb(3, 0, 7)},    {0.3, rgb(12, 2, 22)},
                                {0.5, rgb(24, 6, 38)},  {0.72, rgb(40, 14, 54)},
                                {0.9, rgb(54, 32, 62)}, {1.0, rgb(63, 52, 63)}};
    set_gradient(p, kStripes, stops, {.space = ColourSpace::LinearLight});
    Guard(p, kStripes);
    return p;
}

Palette BallPalette() {
    Palette p;
    // Steepest over the near faces (index 125 at the rim, 185 at the front) so that the
    // front of the ball shades from mid-blue to near white; the pulse runs to both ends.
    const ColourStop stops[] = {{0.0, rgb(0, 0, 2)},     {0.25, rgb(3, 6, 20)},
                                {0.5, rgb(8, 20, 42)},   {0.6, rgb(16, 34, 56)},
                                {0.68, rgb(30, 47, 62)}, {0.75, rgb(48, 58, 63)},
                                {0.85, rgb(60, 63, 63)}, {1.0, rgb(63, 63, 63)}};
    set_gradient(p, kBall, stops, {.space = ColourSpace::LinearLight});
    Guard(p, kBall);
    return p;
}

Image RampStrip(Ramp ramp, int bar) {
    Image strip(ramp.size() * bar, 10, 0);
    for (int i = 0; i < ramp.size(); ++i) {
        fill_rect(strip, Rect{bar * i, 0, bar, 10}, ramp.step(i));
    }
    return strip;
}

// A faceted ball of 11 x 14 cells coloured 125 - depth, only the cells `drawn` keeps,
// the far side first: what the effect shows of its palette.
template <class Drawn>
Image MeshDemo(Ramp ramp, int bar, Drawn drawn) {
    Image img = screen_image(0);
    constexpr double kRadius = 60;
    constexpr double kLat = 0.31416;  // 18 degrees
    constexpr double kLon = 0.44880;  // 360 / 14 degrees
    for (int side = 1; side >= -1; side -= 2) {
        for (int y = -60; y <= 60; ++y) {
            for (int x = -60; x <= 60; ++x) {
                const double nx = x / kRadius, ny = y / kRadius;
                if (nx * nx + ny * ny > 1) {
                    continue;
                }
                const double nz = side * std::sqrt(1 - nx * nx - ny * ny);
                const int band = static_cast<int>(std::floor((std::asin(ny) + 1.5708) / kLat));
                const int point =
                    static_cast<int>(std::floor((std::atan2(nx, -nz) + 3.1416) / kLon));
                if (!drawn(band, point)) {
                    continue;
                }
                const double depth = kRadius * nz * 0.96;
                img.set(159 + x, 95 + y, static_cast<uint8_t>(125 - static_cast<int>(depth)));
            }
        }
    }
    blit(img, RampStrip(ramp, bar), (320 - ramp.size() * bar) / 2, 186);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const Palette stripes = StripesPalette();
    const Palette ball = BallPalette();
    const Image stripes_demo = MeshDemo(kStripes, 2, [](int, int point) { return point % 2 == 0; });
    const Image ball_demo =
        MeshDemo(kBall, 1, [](int band, int point) { return (band + point) % 2 == 0; });
    const bool ok = write_pal(dirs->out / "purple.pal", stripes) &&
                    write_pal(dirs->out / "ball.pal", ball) &&
                    write_preview(dirs->preview / "purple_pal.png", stripes_demo, stripes) &&
                    write_preview(dirs->preview / "ball_pal.png", ball_demo, ball);
    return ok ? 0 : 1;
}
