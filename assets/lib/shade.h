// Shaders that quantise gradients onto a ramp, and lit spheres.
//
// A gradient runs shade 0 (ramp.first) to shade 1 (ramp.last); pair it with any fill:
//   fill_polygon(img, hill, vertical_gradient(Ramp{40, 55}, 120, 199, Dither::Bayer4));
#pragma once

#include "lib/geometry.h"
#include "lib/image.h"
#include "lib/paint.h"
#include "lib/ramp.h"

namespace assetlib {

// Row y0 gets shade 0, row y1 shade 1; rows beyond hold the end shades.
Shader vertical_gradient(Ramp ramp, double y0, double y1, Dither dither = Dither::None,
                         Ease ease = {});
// Column x0 gets shade 0, column x1 shade 1.
Shader horizontal_gradient(Ramp ramp, double x0, double x1, Dither dither = Dither::None,
                           Ease ease = {});
// Shade 0 at `from`, 1 at `to`, constant across the line between them.
Shader linear_gradient(Ramp ramp, PointF from, PointF to, Dither dither = Dither::None,
                       Ease ease = {});
// Shade 0 at the centre, 1 at `radius` and beyond.
Shader radial_gradient(Ramp ramp, PointF centre, double radius, Dither dither = Dither::None,
                       Ease ease = {});

// Direction towards the light; screen axes (y grows downwards), z out of the screen
// towards the viewer. Need not be unit length.
struct Light {
    double x = -1.0;
    double y = -1.0;
    double z = 1.0;
};
Light normalised(Light light);

struct SphereStyle {
    Ramp ramp;  // first darkest, last brightest
    Light light{};
    double ambient = 0.08;    // shade of the unlit side
    double specular = 0.35;   // strength of the highlight
    double shininess = 18.0;  // its tightness
    Dither dither = Dither::None;
};
// The shade a unit normal (nx, ny, nz) receives under the style's light.
double sphere_shade(const SphereStyle& style, double nx, double ny, double nz);
void draw_sphere(Image& image, PointF centre, double radius, const SphereStyle& style);

}  // namespace assetlib
