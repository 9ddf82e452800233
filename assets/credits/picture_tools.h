// Drawing pieces the credits pictures and the announcement picture share: chrome letters,
// glows and sparkles that fade into the background, flat-shaded facets.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/font.h"
#include "lib/geometry.h"
#include "lib/image.h"
#include "lib/mask.h"
#include "lib/ramp.h"

namespace credits_art {

// Lettering cut from chrome: a shadow, a dark outline, a lit bevelled rim and a face that
// mirrors a bright sky over a dark horizon.
struct ChromeStyle {
    assetlib::Ramp ramp;  // dark to light
    int bevel = 3;
    int outline = 2;
    uint8_t outline_index = 0;
    assetlib::Point shadow{4, 4};
    uint8_t shadow_index = 0;
    double horizon = 0.55;  // where the face's reflection turns dark, 0 top .. 1 bottom
};
// The mask's pixel (0, 0) goes to (x, y).
void DrawChrome(assetlib::Image& image, const assetlib::Mask& mask, int x, int y,
                const ChromeStyle& style);

// Replaces only pixels holding `background`: a dithered glow, strongest at the centre.
void Glow(assetlib::Image& image, assetlib::PointF centre, double rx, double ry,
          assetlib::Ramp ramp, double strength, uint8_t background);
// A four-pointed sparkle (and a faint ring of light) in a ramp, brightest at the centre.
void Sparkle(assetlib::Image& image, assetlib::PointF centre, double arm, assetlib::Ramp ramp);

// Inside distance of every mask pixel (coverage 128 and up) to the outside, in pixels.
std::vector<double> InsideDistance(const assetlib::Mask& mask);

}  // namespace credits_art
