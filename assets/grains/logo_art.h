// Bevelled logos on a black ground: text rendered large, squeezed into the box it must fill,
// given a dark anti-aliased outline and a lit metal face, all on palette ramps.
#pragma once

#include <string_view>

#include "lib/font.h"
#include "lib/image.h"
#include "lib/mask.h"
#include "lib/ramp.h"

namespace grains_art {

// The mask's coverage resampled (area average) from `source` into a w x h mask, so a line
// set at a large size can be stretched into any box without losing its anti-aliasing.
assetlib::Mask resample(const assetlib::Mask& source, assetlib::Rect source_area, int w, int h);

// The ink of `text` in `font`, filling exactly w x h.
assetlib::Mask text_in_box(const assetlib::Font& font, std::string_view text, int w, int h);

// Pixelwise maximum of b, placed at (x, y), into a.
void merge(assetlib::Mask& a, const assetlib::Mask& b, int x, int y);

struct LogoLook {
    int outline = 1;              // pixels of dark rim around the shape
    assetlib::Ramp outline_ramp;  // just above black up to the rim colour
    int bevel = 2;
    assetlib::Ramp face_ramp;  // darkest to brightest
    double ambient = 0.25;
    // Share of the face shade taken from a chrome reflection (bright sky above a dark
    // horizon at mid-height) instead of the bevel's light alone.
    double chrome = 0.0;
};

// Paints `shape` (its pixel (0, 0) at (x, y)) with outline and bevel; pixels the outline's
// thinnest coverage would give entry 0 stay 0, so the logo's count of pixels is honest.
void draw_logo(assetlib::Image& image, const assetlib::Mask& shape, int x, int y,
               const LogoLook& look);

}  // namespace grains_art
