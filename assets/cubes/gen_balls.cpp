// balls.map for part_cubeframe: a tunnel of rings that rush outward and four striped balls
// that spin, all by the program's palette cycling of entries 16..115.
//
// Each frame the program moves the ten blocks of ten entries by two blocks and every block's
// shades by one, so the colour shown by entry (block b, shade s) becomes that of
// (b + 2, s + 1). Only the parity of a block survives that move, which gives two families:
//   even blocks: every block holds the same 10-shade cycle, so the seen phase is s + t and
//                the tunnel's rings flow outward;
//   odd blocks:  block b holds the cycle turned by b, so the seen phase is s - b - t and the
//                balls' stripes run the other way, like a ball spinning.
// Light and shadow cannot live in cycled entries, so they are dithered in with static ones.
//
//   gen_balls OUT_DIR PREVIEW_DIR
#include <cmath>
#include <numbers>
#include <string>

#include "lib/assetlib.h"

namespace {

using namespace assetlib;

constexpr int kCycleFirst = 16;
constexpr int kBlocks = 10;
constexpr int kShades = 10;
constexpr uint8_t kShadow = 1;    // static near-black for dithered shadows
constexpr uint8_t kBallRim = 2;   // static dark outline of the balls
constexpr Ramp kHighlight{3, 7};  // static specular ramp, dim to white
constexpr int kCubeBaseFirst = 128;
constexpr int kCubeBaseStep = 16;
constexpr int kCubeCount = 8;
constexpr uint8_t kLineColour = 255;
constexpr PointF kCentre{159.5, 99.5};

constexpr double kCubeHues[kCubeCount] = {355, 25, 50, 90, 140, 265, 300, 330};
constexpr double kFaceValue[6] = {1.00, 0.46, 0.82, 0.64, 0.34, 0.56};
constexpr double kFaceSaturation[6] = {0.50, 0.95, 0.70, 0.85, 1.00, 0.90};

int Entry(int block, int shade) {
    return kCycleFirst + kShades * ((block % kBlocks + kBlocks) % kBlocks) +
           (shade % kShades + kShades) % kShades;
}

Palette BuildPalette() {
    Palette p;
    p[kShadow] = rgb(0, 0, 2);
    p[kBallRim] = rgb(6, 1, 2);
    set_ramp(p, kHighlight, rgb(63, 48, 30), rgb(63, 63, 63));
    const Rgb tunnel[kShades] = {rgb(1, 2, 8),    rgb(3, 6, 20),   rgb(6, 14, 34),  rgb(12, 28, 48),
                                 rgb(26, 46, 60), rgb(44, 58, 63), rgb(24, 42, 58), rgb(10, 22, 44),
                                 rgb(4, 10, 28),  rgb(2, 4, 14)};
    const Rgb stripes[kShades] = {rgb(22, 2, 6),   rgb(40, 6, 6),   rgb(56, 18, 4),  rgb(63, 36, 6),
                                  rgb(63, 54, 18), rgb(63, 62, 40), rgb(63, 50, 14), rgb(60, 30, 4),
                                  rgb(48, 12, 4),  rgb(32, 4, 6)};
    for (int b = 0; b < kBlocks; ++b) {
        for (int s = 0; s < kShades; ++s) {
            p[Entry(b, s)] =
                b % 2 == 0 ? tunnel[s] : stripes[((s - b) % kShades + kShades) % kShades];
        }
    }
    for (int k = 0; k < kCubeCount; ++k) {
        const int base = kCubeBaseFirst + kCubeBaseStep * k;
        for (int f = 0; f < 6; ++f) {
            p[base + f] = hsv(kCubeHues[k], kFaceSaturation[f], kFaceValue[f]);
        }
    }
    p[kLineColour] = rgb(63, 63, 52);
    return p;
}

// The entry that shows phase `phase` at start in a block of the family.
uint8_t TunnelEntry(int phase, int block) {
    return static_cast<uint8_t>(Entry(2 * block, phase));
}
uint8_t StripeEntry(int phase, int block) {
    const int b = 2 * block + 1;
    return static_cast<uint8_t>(Entry(b, phase + b));
}

void PaintTunnel(Image& img) {
    constexpr double kDepth = 620.0;  // phase units times pixels: ring spacing grows outward
    constexpr int kSectors = 10;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const double dx = x + 0.5 - kCentre.x;
            const double dy = (y + 0.5 - kCentre.y) * 1.2;
            const double r = std::max(1.0, std::hypot(dx, dy));
            const double angle = std::atan2(dy, dx) / (2 * std::numbers::pi) + 0.5;  // 0..1
            const int phase = static_cast<int>(std::floor(kDepth / r + angle * kShades));
            const int sector = static_cast<int>(angle * kSectors) % kSectors;
            img(x, y) = TunnelEntry(phase, sector % 5);
            // The far end fades into black.
            const double dark = std::clamp((58.0 - r) / 46.0, 0.0, 1.0);
            if (bayer_threshold(Dither::Bayer4, x, y) < dark) {
                img(x, y) = kShadow;
            }
        }
    }
}

struct Ball {
    PointF centre;
    double radius;
    double tilt;  // radians: the spin axis leans
};

void PaintBallShadow(Image& img, const Ball& ball) {
    const PointF c{ball.centre.x + ball.radius * 0.35, ball.centre.y + ball.radius * 0.4};
    fill(img, ellipse_spans(c, ball.radius * 1.05, ball.radius * 0.95), [&](int x, int y) {
        return bayer_threshold(Dither::Bayer2, x, y) < 0.5 ? kShadow : img(x, y);
    });
}

void PaintBall(Image& img, const Ball& ball) {
    constexpr int kStripeCycles = 8;
    const Light light = normalised({-0.9, -1.0, 1.1});
    fill(img, circle_spans(ball.centre, ball.radius), [&](int x, int y) {
        const double nx = (x + 0.5 - ball.centre.x) / ball.radius;
        const double ny = (y + 0.5 - ball.centre.y) / ball.radius;
        const double n2 = nx * nx + ny * ny;
        if (n2 > 0.93) {
            return kBallRim;
        }
        const double nz = std::sqrt(std::max(0.0, 1.0 - n2));
        // Longitude about the leaning spin axis.
        const double ax = nx * std::cos(ball.tilt) + ny * std::sin(ball.tilt);
        const double longitude = std::atan2(ax, nz) / (2 * std::numbers::pi);
        const int phase = static_cast<int>(std::floor(longitude * kStripeCycles * kShades + 100));
        const double diffuse = std::max(0.0, nx * light.x + ny * light.y + nz * light.z);
        const double rz = 2 * diffuse * nz - light.z;
        const double specular = rz > 0 ? std::pow(rz, 30.0) : 0.0;
        if (specular > 0.35) {
            return static_cast<uint8_t>(kHighlight.at(std::min(1.0, (specular - 0.35) / 0.5)));
        }
        if (bayer_threshold(Dither::Bayer4, x, y) > 0.15 + 0.95 * diffuse) {
            return kShadow;
        }
        return StripeEntry(phase, (x / 8 + y / 8) % 5);
    });
}

// The palette as the program shows it after `frames` cycling steps.
Palette Cycled(const Palette& start, int frames) {
    Palette p = start;
    for (int b = 0; b < kBlocks; ++b) {
        for (int s = 0; s < kShades; ++s) {
            p[Entry(b, s)] = start[Entry(b + 2 * frames, s + frames)];
        }
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const Palette palette = BuildPalette();
    Image picture = screen_image(0);
    PaintTunnel(picture);
    const Ball balls[] = {
        {{38, 38}, 30, 0.5}, {{284, 40}, 27, -0.4}, {{36, 164}, 27, -0.3}, {{282, 160}, 31, 0.35}};
    for (const Ball& ball : balls) {
        PaintBallShadow(picture, ball);
    }
    for (const Ball& ball : balls) {
        PaintBall(picture, ball);
    }
    bool ok = write_map(dirs->out / "balls.map", palette, picture) &&
              write_preview(dirs->preview / "balls.png", picture, palette);
    for (int frames : {1, 2, 5}) {
        ok = ok && write_preview(dirs->preview / ("balls_cycled" + std::to_string(frames) + ".png"),
                                 picture, Cycled(palette, frames));
    }
    return ok ? 0 : 1;
}
