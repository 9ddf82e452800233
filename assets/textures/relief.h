// Relief shading for the logos: how far each pixel of a shape lies inside its outline, and
// the light a rim of that height catches, so a face can keep its own gradient while only
// its rim is bevelled.
#pragma once

#include <vector>

#include "lib/mask.h"
#include "lib/shade.h"

namespace textures {

struct Relief {
    int width = 0;
    int height = 0;
    std::vector<double> inside;  // pixels to the nearest outside pixel (0 outside)

    double at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height
                   ? 0.0
                   : inside[static_cast<size_t>(y) * width + x];
    }
};

// The 3-4 chamfer distance (close to round) of every pixel of coverage 128 and up.
Relief relief_of(const assetlib::Mask& mask);

// Shade 0..1 of the rim at (x, y): a quarter-round edge `rim` pixels wide, lit from `light`.
double rim_shade(const Relief& relief, int x, int y, double rim, assetlib::Light light,
                 double ambient);

}  // namespace textures
