/*
 * Turns a coverage mask into distances from its outline, then turns those distances into light on
 * a rounded rim. relief_of builds the distance map once per shape, and rim_shade samples it around
 * a pixel to find the slope there. Positions off the image read as distance 0, so a shape touching
 * the border is bevelled there too.
 */
#include "relief.h"

#include <algorithm>
#include <cmath>

namespace textures {

namespace {

constexpr uint8_t kInside = 128;
constexpr double kFar = 1e9;
constexpr double kDiagonal = 4.0 / 3.0;

// A quarter circle over the clamped distance: with rim 2.5, d = 1 gives t 0.5, u 2 and height 1.5,
// while d of 3 and up stays flat at 2.5.
double rim_height(double d, double rim) {
    const double t = std::min(std::max(d - 0.5, 0.0), rim);
    const double u = rim - t;
    return std::sqrt(std::max(0.0, rim * rim - u * u));
}

}  // namespace

Relief relief_of(const assetlib::Mask& mask) {
    Relief r{mask.width, mask.height,
             std::vector<double>(static_cast<size_t>(mask.width) * mask.height, 0.0)};
    auto cell = [&](int x, int y) -> double& {
        return r.inside[static_cast<size_t>(y) * r.width + x];
    };
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            if (mask.get(x, y) < kInside) {
                continue;
            }
            double v = kFar;
            v = std::min({v, r.at(x - 1, y) + 1.0, r.at(x, y - 1) + 1.0,
                          r.at(x - 1, y - 1) + kDiagonal, r.at(x + 1, y - 1) + kDiagonal});
            cell(x, y) = v;
        }
    }
    // Distances from the right and below can only be added once the forward pass has filled every
    // cell.
    for (int y = r.height - 1; y >= 0; --y) {
        for (int x = r.width - 1; x >= 0; --x) {
            if (mask.get(x, y) < kInside) {
                continue;
            }
            cell(x, y) = std::min({cell(x, y), r.at(x + 1, y) + 1.0, r.at(x, y + 1) + 1.0,
                                   r.at(x + 1, y + 1) + kDiagonal, r.at(x - 1, y + 1) + kDiagonal});
        }
    }
    return r;
}

double rim_shade(const Relief& relief, int x, int y, double rim, assetlib::Light light,
                 double ambient) {
    auto h = [&](int px, int py) { return rim_height(relief.at(px, py), rim); };
    // Central differences give the slope; on the flat face both are 0, leaving only the light's z
    // part.
    const double gx = (h(x + 1, y) - h(x - 1, y)) / 2.0;
    const double gy = (h(x, y + 1) - h(x, y - 1)) / 2.0;
    const assetlib::Light l = assetlib::normalised(light);
    const double lit =
        std::max(0.0, (-gx * l.x - gy * l.y + l.z) / std::sqrt(gx * gx + gy * gy + 1.0));
    return std::clamp(ambient + (1.0 - ambient) * lit, 0.0, 1.0);
}

}  // namespace textures
