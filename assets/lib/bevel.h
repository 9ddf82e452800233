// Bevelled shapes: a rim `width` pixels wide rises from the outline to a flat face, and each
// pixel is lit by the slope it lies on, like a logo cut from metal or a raised button.
//
// Works on any mask (pixels of coverage 128 and up), so text, polygons and rectangles
// all bevel alike: light from the top left makes the top and left rims brightest, the
// bottom and right rims darkest, the face in between.
#pragma once

#include <span>

#include "lib/geometry.h"
#include "lib/image.h"
#include "lib/mask.h"
#include "lib/ramp.h"
#include "lib/shade.h"

namespace assetlib {

enum class Profile {
    Chamfer,  // straight 45-degree slopes, mitred corners
    Round,    // a quarter-round edge, rounded corners
};

struct BevelStyle {
    int width = 3;
    Ramp ramp;  // first darkest, last brightest
    Light light{};
    Profile profile = Profile::Chamfer;
    double ambient = 0.0;
    Dither dither = Dither::None;
};

void bevel_mask(Image& image, const Mask& mask, int x, int y, const BevelStyle& style);
void bevel_rect(Image& image, Rect r, const BevelStyle& style);
void bevel_polygon(Image& image, std::span<const PointF> points, const BevelStyle& style);

}  // namespace assetlib
