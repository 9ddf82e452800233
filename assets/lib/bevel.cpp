/*
 * Shades a shape as a raised plate with a sloping or rounded rim. bevel_mask does the work: it
 * measures how deep each pixel lies inside the mask, turns that depth into a height, takes the
 * slope between neighbouring heights and lights it to pick a step of the style's ramp. bevel_rect
 * and bevel_polygon only build a mask in local coordinates and pass on where it belongs in the
 * image.
 */
#include "lib/bevel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetlib {
namespace {

constexpr uint8_t kInside = 128;
constexpr double kFar = 1e9;

// Distance of every inside pixel to the nearest outside one (two-pass chamfer): the
// chessboard metric for mitred chamfers, the 3-4 metric (close to round) for round edges.
std::vector<double> inside_distance(const Mask& mask, Profile profile) {
    const int w = mask.width;
    const int h = mask.height;
    const double straight = 1.0;
    // A diagonal step costs as much as a straight one for square, mitred corners, and 4/3, close
    // to the square root of 2, for round ones.
    const double diagonal = profile == Profile::Chamfer ? 1.0 : 4.0 / 3.0;
    std::vector<double> d(static_cast<size_t>(w) * h, 0.0);
    // Beyond the mask the distance is 0, so a shape that fills its mask, as in bevel_rect, still
    // gets a rim.
    auto at = [&](int x, int y) -> double {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            return 0.0;
        }
        return d[static_cast<size_t>(y) * w + x];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (mask.get(x, y) < kInside) {
                continue;
            }
            // This pass looks only at neighbours already visited, to the left and above. The
            // second runs backwards and adds those to the right and below, so both are needed and
            // their directions matter.
            double v = kFar;
            v = std::min(v, at(x - 1, y) + straight);
            v = std::min(v, at(x, y - 1) + straight);
            v = std::min(v, at(x - 1, y - 1) + diagonal);
            v = std::min(v, at(x + 1, y - 1) + diagonal);
            d[static_cast<size_t>(y) * w + x] = v;
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) {
            if (mask.get(x, y) < kInside) {
                continue;
            }
            double v = d[static_cast<size_t>(y) * w + x];
            v = std::min(v, at(x + 1, y) + straight);
            v = std::min(v, at(x, y + 1) + straight);
            v = std::min(v, at(x + 1, y + 1) + diagonal);
            v = std::min(v, at(x - 1, y + 1) + diagonal);
            d[static_cast<size_t>(y) * w + x] = v;
        }
    }
    return d;
}

// Height of the rim at distance d from the outline; the face stands at `width`.
double rim_height(double d, int width, Profile profile) {
    const double wd = width;
    const double t = std::min(d, wd);
    if (profile == Profile::Chamfer) {
        return t;
    }
    // A quarter circle: with width 4, a depth of 1 gives u = 3 and a height of sqrt(16 - 9) =
    // 2.65, and from depth 4 on the face is flat at 4.
    const double u = wd - t;
    return std::sqrt(std::max(0.0, wd * wd - u * u));
}

}  // namespace

void bevel_mask(Image& image, const Mask& mask, int x, int y, const BevelStyle& style) {
    const std::vector<double> d = inside_distance(mask, style.profile);
    const int w = mask.width;
    const int h = mask.height;
    std::vector<double> height(d.size());
    for (size_t i = 0; i < d.size(); ++i) {
        // A boundary pixel has d = 1: count from half a pixel out, where the edge lies.
        height[i] = d[i] > 0.0 ? rim_height(d[i] - 0.5, style.width, style.profile) : 0.0;
    }
    auto height_at = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= w || py >= h) {
            return 0.0;
        }
        return height[static_cast<size_t>(py) * w + px];
    };
    const Light light = normalised(style.light);
    for (int my = 0; my < h; ++my) {
        for (int mx = 0; mx < w; ++mx) {
            if (mask.get(mx, my) < kInside) {
                continue;
            }
            const double gx = (height_at(mx + 1, my) - height_at(mx - 1, my)) / 2.0;
            const double gy = (height_at(mx, my + 1) - height_at(mx, my - 1)) / 2.0;
            // Length of the surface normal (-gx, -gy, 1). On the flat face both slopes are 0, so
            // its light is just light.z.
            const double length = std::sqrt(gx * gx + gy * gy + 1.0);
            const double lit = std::max(0.0, (-gx * light.x - gy * light.y + light.z) / length);
            // Ambient is the floor and the light fills the rest: 0.2 with lit 0.5 gives 0.6.
            const double shade = style.ambient + (1.0 - style.ambient) * lit;
            const int px = x + mx;
            const int py = y + my;
            image.set(px, py,
                      static_cast<uint8_t>(style.ramp.dithered(shade, px, py, style.dither)));
        }
    }
}

void bevel_rect(Image& image, Rect r, const BevelStyle& style) {
    const Mask mask = mask_from_spans(rect_spans({0, 0, r.w, r.h}), r.w, r.h);
    bevel_mask(image, mask, r.x, r.y, style);
}

void bevel_polygon(Image& image, std::span<const PointF> points, const BevelStyle& style) {
    const Spans spans = polygon_spans(points);
    // An empty result has no front() to start the bounds from.
    if (spans.empty()) {
        return;
    }
    int x0 = spans.front().x0, x1 = spans.front().x1;
    int y0 = spans.front().y, y1 = spans.front().y;
    for (const Span& s : spans) {
        x0 = std::min(x0, s.x0);
        x1 = std::max(x1, s.x1);
        y0 = std::min(y0, s.y);
        y1 = std::max(y1, s.y);
    }
    Spans local;
    for (const Span& s : spans) {
        local.push_back({s.y - y0, s.x0 - x0, s.x1 - x0});
    }
    // x1 is exclusive but y1 is the last row itself, hence the + 1: rows 10 to 14 need a height of
    // 5.
    bevel_mask(image, mask_from_spans(local, x1 - x0, y1 - y0 + 1), x0, y0, style);
}

}  // namespace assetlib
