/*
 * Turns letter masks into shaded chrome and adds light effects to an indexed image. DrawChrome
 * paints shadow, outline and lettering in that order, each over the one before, and shapes its
 * bevel from the distances that InsideDistance measures. Glow and Sparkle look at the index a
 * pixel already holds before they replace it, so their result depends on what was drawn earlier.
 * Brightness is worked out as a fraction and turned into a palette index through a ramp.
 */
#include "picture_tools.h"

#include <algorithm>
#include <cmath>

#include "lib/shade.h"

namespace credits_art {
namespace {

constexpr uint8_t kInside = 128;
constexpr double kFar = 1e9;

// The shade falls from 1.0 at the top to 0.55 just above the horizon, drops at once to 0.12, then
// climbs to 0.82 at the bottom. The horizon must stay below 1, or the ground has no span to divide
// by.
double FaceShade(double t, double horizon) {
    // Sky: bright at the top, paler towards the horizon; ground: dark, brightening below.
    if (t < horizon) {
        return 1.0 - 0.45 * (t / horizon);
    }
    return 0.12 + 0.7 * ((t - horizon) / (1.0 - horizon));
}

}  // namespace

// A chamfer distance in two sweeps: the first carries distances in from the top and left, the
// second from the bottom and right, with 4/3 standing in for the length of a diagonal step.
// Outside pixels stay 0 and the outermost inside pixels get 1; a solid 3 x 3 block becomes a ring
// of 1 around a centre of 2.
std::vector<double> InsideDistance(const assetlib::Mask& mask) {
    const int w = mask.width;
    const int h = mask.height;
    std::vector<double> d(static_cast<size_t>(w) * h, 0.0);
    // Beyond the mask counts as outside, so ink that touches the border still gets an edge there.
    auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0 : d[static_cast<size_t>(y) * w + x];
    };
    constexpr double kDiagonal = 4.0 / 3.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (mask.get(x, y) < kInside) {
                continue;
            }
            d[static_cast<size_t>(y) * w + x] =
                std::min({kFar, at(x - 1, y) + 1.0, at(x, y - 1) + 1.0,
                          at(x - 1, y - 1) + kDiagonal, at(x + 1, y - 1) + kDiagonal});
        }
    }
    // Runs backwards so that the right and lower neighbours are already final when a pixel reads
    // them.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) {
            if (mask.get(x, y) < kInside) {
                continue;
            }
            double& v = d[static_cast<size_t>(y) * w + x];
            v = std::min({v, at(x + 1, y) + 1.0, at(x, y + 1) + 1.0, at(x + 1, y + 1) + kDiagonal,
                          at(x - 1, y + 1) + kDiagonal});
        }
    }
    return d;
}

void DrawChrome(assetlib::Image& image, const assetlib::Mask& mask, int x, int y,
                const ChromeStyle& style) {
    using assetlib::Dither;
    const assetlib::Mask rim = assetlib::grow(mask, style.outline);
    if (style.shadow.x != 0 || style.shadow.y != 0) {
        for (int my = 0; my < rim.height; ++my) {
            for (int mx = 0; mx < rim.width; ++mx) {
                if (rim.get(mx, my) >= kInside) {
                    image.set(x - style.outline + mx + style.shadow.x,
                              y - style.outline + my + style.shadow.y, style.shadow_index);
                }
            }
        }
    }
    // This fills the whole grown shape, not just its border; the lettering drawn next covers the
    // inside and leaves the outline showing.
    for (int my = 0; my < rim.height; ++my) {
        for (int mx = 0; mx < rim.width; ++mx) {
            if (rim.get(mx, my) >= kInside) {
                image.set(x - style.outline + mx, y - style.outline + my, style.outline_index);
            }
        }
    }
    const assetlib::Rect ink = assetlib::ink_box(mask);
    const std::vector<double> d = InsideDistance(mask);
    const int w = mask.width;
    auto height_at = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= w || py >= mask.height) {
            return 0.0;
        }
        const double di = d[static_cast<size_t>(py) * w + px];
        // Distances count from 1 at the edge, so half a pixel is taken off to measure from the
        // pixel's centre. The cap makes the bevel level out: with a bevel of 3, distances 1, 2 and
        // 4 give heights 0.5, 1.5 and 3.
        return di > 0.0 ? std::min(di - 0.5, double(style.bevel)) : 0.0;
    };
    const assetlib::Light light = assetlib::normalised({-1.0, -1.2, 1.0});
    for (int my = 0; my < mask.height; ++my) {
        for (int mx = 0; mx < w; ++mx) {
            const double di = d[static_cast<size_t>(my) * w + mx];
            if (di <= 0.0) {
                continue;
            }
            const int px = x + mx;
            const int py = y + my;
            double shade;
            if (di - 0.5 >= style.bevel) {
                // Measured over the ink of the whole mask, so the horizon runs at one height
                // through all letters. The lower limit of 1 covers ink a single row high.
                const double t = (my - ink.y) / std::max(1.0, double(ink.h - 1));
                shade = FaceShade(t, style.horizon);
            } else {
                // The slope of the height field gives the surface normal (-gx, -gy, 1). On a left
                // flank with gx = 1 and gy = 0, lit is about 0.76 and the shade 0.65; on the
                // matching right flank lit is 0 and the shade 0.1.
                const double gx = (height_at(mx + 1, my) - height_at(mx - 1, my)) / 2.0;
                const double gy = (height_at(mx, my + 1) - height_at(mx, my - 1)) / 2.0;
                const double length = std::sqrt(gx * gx + gy * gy + 1.0);
                const double lit = (-gx * light.x - gy * light.y + light.z) / length;
                shade = std::clamp(0.1 + 0.95 * lit * lit, 0.0, 1.0);
            }
            image.set(px, py,
                      static_cast<uint8_t>(style.ramp.dithered(shade, px, py, Dither::Bayer4)));
        }
    }
}

void Glow(assetlib::Image& image, assetlib::PointF centre, double rx, double ry,
          assetlib::Ramp ramp, double strength, uint8_t background) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image(x, y) != background) {
                continue;
            }
            const double dx = (x + 0.5 - centre.x) / rx;
            const double dy = (y + 0.5 - centre.y) / ry;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r >= 1.0) {
                continue;
            }
            const double falloff = (1.0 - r) * (1.0 - r);
            const double t = strength * falloff;
            // Below the first step the background shows through the dither.
            const double steps = ramp.size();
            // With six entries and strength 0.9, halfway out t is 0.225 and the level 1.35, so the
            // dither picks step 1 or 2, which are the ramp's first two entries. Step 0 leaves the
            // background. A strength of at most 1 keeps the step inside the ramp.
            const double level = t * steps;
            const int whole = static_cast<int>(level);
            const double frac = level - whole;
            const int step =
                whole + (frac > assetlib::bayer_threshold(assetlib::Dither::Bayer4, x, y) ? 1 : 0);
            if (step > 0) {
                image(x, y) = static_cast<uint8_t>(ramp.step(step - 1));
            }
        }
    }
}

void Sparkle(assetlib::Image& image, assetlib::PointF centre, double arm, assetlib::Ramp ramp) {
    const int reach = static_cast<int>(arm) + 1;
    for (int y = int(centre.y) - reach; y <= int(centre.y) + reach; ++y) {
        for (int x = int(centre.x) - reach; x <= int(centre.x) + reach; ++x) {
            if (!image.contains(x, y)) {
                continue;
            }
            const double dx = std::abs(x + 0.5 - centre.x);
            const double dy = std::abs(y + 0.5 - centre.y);
            // Two thin rays, tapering, and a small round core.
            const double ray_h = dy < 1.0 ? (1.0 - dx / arm) * (1.0 - dy) : 0.0;
            const double ray_v = dx < 1.0 ? (1.0 - dy / arm) * (1.0 - dx) : 0.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double core = std::max(0.0, 1.0 - r / (arm * 0.22));
            // Four short diagonal rays, at most 0.6 bright and reaching 0.45 of the arm: 9 pixels
            // for an arm of 20.
            const double diagonal =
                std::abs(dx - dy) < 0.8 ? std::max(0.0, 1.0 - r / (arm * 0.45)) * 0.6 : 0.0;
            // Taking the largest part instead of the sum keeps t at 1 or below where the rays
            // cross the core.
            const double t = std::max({ray_h, ray_v, core, diagonal});
            if (t <= 0.05) {
                continue;
            }
            const int index = ramp.at(t);
            // Inside the ramp a higher index is brighter, so overlapping sparkles keep the
            // brighter pixel; a pixel from outside the ramp is replaced whatever its index.
            if (index > image(x, y) || !ramp.contains(image(x, y))) {
                image(x, y) = static_cast<uint8_t>(index);
            }
        }
    }
}

}  // namespace credits_art
