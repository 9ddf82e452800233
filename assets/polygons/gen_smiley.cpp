// The resources of part_smiley:
//   ball.dat      a 13 x 13 ball sprite (0 transparent) in entries 240..255 behind a palette
//                 block; the left half of the screen draws it 16 lower, in 224..239
//   ballback.map  dusk over a chequered plain, and its palette: pale steel balls
//   ballp2.pal    the palette the show turns to when the face smiles: the sun comes up
//                 behind the horizon, the sky clears, the balls turn yellow
//
// The picture uses entries 1..192 only. The sun is drawn in a ramp that runs beside the sky's
// (a sun pixel takes its sky pixel's entry + 64): at dusk the two ramps are equal, so the sun
// is not there until the second palette lights it.
//
//   gen_smiley OUT_DIR PREVIEW_DIR
#include <cmath>

#include "lib/assetlib.h"

namespace {

using namespace assetlib;

constexpr Ramp kSky{1, 64};           // top of the sky to the horizon
constexpr int kSunOffset = 64;        // kSky + 64: the sun, row for row beside the sky
constexpr Ramp kTileLight{129, 160};  // far to near
constexpr Ramp kTileDark{161, 192};
constexpr Ramp kLeftBall{224, 239};
constexpr Ramp kRightBall{240, 255};

constexpr int kHorizon = 124;
constexpr PointF kSunCentre{246, 112};
constexpr double kSunRadius = 30;
constexpr int kBallSize = 13;

// The gradients of one palette: sky top, sky middle, horizon; sun top and bottom; the two
// tiles far and near; the ball's dark, middle and light.
struct Scheme {
    Rgb sky_top, sky_middle, horizon;
    Rgb sun_top, sun_bottom;
    Rgb light_far, light_near, dark_far, dark_near;
    Rgb ball_dark, ball_middle, ball_light;
};

// The far tiles of both kinds melt into the haze of the horizon.
constexpr Scheme kDusk{rgb(1, 1, 8),  rgb(14, 6, 24),  rgb(40, 18, 22), rgb(0, 0, 0),
                       rgb(0, 0, 0),  rgb(34, 16, 22), rgb(26, 24, 36), rgb(34, 16, 22),
                       rgb(6, 5, 12), rgb(3, 4, 8),    rgb(20, 26, 38), rgb(60, 62, 63)};

constexpr Scheme kDay{rgb(6, 16, 46),  rgb(22, 40, 60), rgb(60, 54, 40), rgb(63, 63, 52),
                      rgb(63, 46, 12), rgb(58, 52, 40), rgb(60, 60, 58), rgb(58, 52, 40),
                      rgb(40, 16, 8),  rgb(24, 8, 0),   rgb(56, 40, 0),  rgb(63, 63, 40)};

constexpr RampStyle kLinear{.space = ColourSpace::LinearLight};

void SetBallRamp(Palette& p, Ramp ramp, const Scheme& s) {
    const Rgb stops[] = {s.ball_dark, s.ball_middle, s.ball_light};
    set_gradient(p, ramp, stops, kLinear);
}

Palette BuildPalette(const Scheme& s) {
    Palette p;
    const ColourStop sky[] = {{0.0, s.sky_top}, {0.55, s.sky_middle}, {1.0, s.horizon}};
    set_gradient(p, kSky, sky, kLinear);
    const Ramp sun{kSky.first + kSunOffset, kSky.last + kSunOffset};
    if (s.sun_top == rgb(0, 0, 0)) {
        for (int i = 0; i < kSky.size(); ++i) {
            p[sun.first + i] = p[kSky.first + i];
        }
    } else {
        // Only the rows the disc covers (the lower part of the sky ramp) need sun colours.
        const ColourStop sun_stops[] = {
            {0.0, p[kSky.first]}, {0.6, s.sun_top}, {1.0, s.sun_bottom}};
        set_gradient(p, sun, sun_stops, kLinear);
    }
    set_ramp(p, kTileLight, s.light_far, s.light_near, kLinear);
    set_ramp(p, kTileDark, s.dark_far, s.dark_near, kLinear);
    SetBallRamp(p, kLeftBall, s);
    SetBallRamp(p, kRightBall, s);
    return p;
}

// The sky's shade of a row: 0 at the top, 1 at the horizon.
double SkyShade(int y) {
    return static_cast<double>(y) / kHorizon;
}

Image BuildPicture() {
    Image img = screen_image(0);
    for (int y = 0; y < kHorizon; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint8_t sky =
                static_cast<uint8_t>(kSky.dithered(SkyShade(y), x, y, Dither::Bayer4));
            const double dx = x + 0.5 - kSunCentre.x, dy = y + 0.5 - kSunCentre.y;
            const bool sun = dx * dx + dy * dy <= kSunRadius * kSunRadius;
            img(x, y) = static_cast<uint8_t>(sun ? sky + kSunOffset : sky);
        }
    }
    // The plain: a chequer in perspective, seen from one unit above it, the tiles fading
    // into the haze towards the horizon.
    constexpr double kEye = 1.0;
    constexpr double kFocal = 160.0;
    for (int y = kHorizon; y < kScreenHeight; ++y) {
        const double below = y + 0.5 - kHorizon;
        const double distance = kEye * kFocal / below;  // along the ground
        const double near = std::clamp(1.0 - std::log2(distance / 2.5) / 4.0, 0.0, 1.0);
        for (int x = 0; x < kScreenWidth; ++x) {
            const double across = (x + 0.5 - 160.0) * distance / kFocal;
            const int u = static_cast<int>(std::floor(across * 1.6));
            const int v = static_cast<int>(std::floor(distance * 1.6));
            const Ramp tile = (u + v) % 2 == 0 ? kTileLight : kTileDark;
            img(x, y) = static_cast<uint8_t>(tile.dithered(near, x, y, Dither::Bayer4));
        }
    }
    return img;
}

Image BuildBall() {
    Image ball(kBallSize, kBallSize, 0);
    const SphereStyle style{.ramp = kRightBall,
                            .light = {-1.0, -1.2, 1.1},
                            .ambient = 0.1,
                            .specular = 0.55,
                            .shininess = 14.0};
    draw_sphere(ball, {6.5, 6.5}, 6.6, style);
    return ball;
}

// The face of the effect, flat, over the picture: for the previews.
Image WithFace(const Image& picture, const Image& ball, bool smiling) {
    static const char* kRows[] = {".XXXXXX.", "XXXXXXXX", "XX.XX.XX", "XXXXXXXX", "XXXXXXXX",
                                  "XXXXXXXX", "X......X", "X.XXXX.X", "XXXXXXXX", ".XXXXXX."};
    Image img = picture;
    Image left = ball;
    shift_indices(left, -(kRightBall.first - kLeftBall.first), 0);
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 8; ++c) {
            bool present = kRows[r][c] == 'X';
            if (smiling && (c == 1 || c == 6)) {
                present = r == 5 ? false : (r == 7 ? true : present);
            }
            if (!present) {
                continue;
            }
            const int x = 154 + (c * 14 - 49) * 256 / 300;
            const int y = 96 + (r * 14 - 63) * 256 / 300;
            Image split = ball;
            for (int bx = 0; bx < kBallSize; ++bx) {
                if (x + bx < 160) {
                    for (int by = 0; by < kBallSize; ++by) {
                        split(bx, by) = left(bx, by);
                    }
                }
            }
            blit_keyed(img, split, x, y, 0);
        }
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const Palette dusk = BuildPalette(kDusk);
    const Palette day = BuildPalette(kDay);
    const Image picture = BuildPicture();
    const Image ball = BuildBall();

    const bool ok =
        write_dat(dirs->out / "ball.dat", dusk, ball) &&
        write_map(dirs->out / "ballback.map", dusk, picture) &&
        write_pal(dirs->out / "ballp2.pal", day) &&
        write_preview(dirs->preview / "ballback.png", WithFace(picture, ball, false), dusk) &&
        write_preview(dirs->preview / "ballp2.png", WithFace(picture, ball, true), day) &&
        write_preview(dirs->preview / "ball_dat.png", ball, dusk, 16);
    return ok ? 0 : 1;
}
