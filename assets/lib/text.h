// Styled text on an indexed image: a drop shadow, an outline of N pixels, and the face,
// typically shaded top to bottom along a ramp, each layer anti-aliased by a Blend.
//
//   TextStyle style;
//   style.face = ink_shade(run, at, Ramp{100, 115});
//   style.outline = 2;
//   style.outline_paint = 99;
//   style.shadow = {3, 3};
//   style.shadow_paint = 98;
//   style.blend = nearest_blend(palette, {Ramp{96, 115}});
//   draw_text(picture, at, run, style);
#pragma once

#include "lib/blend.h"
#include "lib/font.h"
#include "lib/geometry.h"
#include "lib/image.h"
#include "lib/paint.h"
#include "lib/ramp.h"

namespace assetlib {

struct TextStyle {
    Paint face = 15;
    int outline = 0;  // pixels; 0 for none
    Paint outline_paint = 0;
    Point shadow{};  // offset of the shadow; {0, 0} for none
    Paint shadow_paint = 0;
    Blend blend = hard_blend();
};

// Where to put the run's mask (its top-left) so that its ink is centred in `area`.
Point centred(const TextRun& run, Rect area);
// A face paint running ramp.first on the top row of the ink to ramp.last on its bottom row,
// for the run drawn at `at`.
Shader ink_shade(const TextRun& run, Point at, Ramp ramp, Dither dither = Dither::None,
                 Ease ease = {});
// Draws shadow, outline, face, with the run's mask placed at `at`. Returns the rectangle
// the text may have touched.
Rect draw_text(Image& image, Point at, const TextRun& run, const TextStyle& style);

}  // namespace assetlib
