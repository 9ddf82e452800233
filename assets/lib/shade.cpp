/*
 * Builds shaders that map a pixel to a palette index, and paints lit spheres the same way. Each
 * gradient works out a raw position t, which apply_ease clamps and bends and Ramp::dithered turns
 * into an index. The returned lambdas copy their parameters, so they stay valid after the builder
 * returns. Spheres skip the easing: sphere_shade works out the light on a normal and draw_sphere
 * dithers that shade directly.
 */
#include "lib/shade.h"

#include <algorithm>
#include <cmath>

#include "lib/shapes.h"

namespace assetlib {
namespace {

// Measures whole pixel coordinates, not centres, so row or column `from` gets exactly t = 0. A
// `to` below `from` runs the gradient backwards; equal ends give t = 0 everywhere.
Shader along(Ramp ramp, Dither dither, Ease ease, double from, double to, bool rows) {
    const double span = to - from;
    return [=](int x, int y) {
        const double p = rows ? y : x;
        const double t = span != 0.0 ? (p - from) / span : 0.0;
        return static_cast<uint8_t>(ramp.dithered(apply_ease(ease, t), x, y, dither));
    };
}

}  // namespace

Shader vertical_gradient(Ramp ramp, double y0, double y1, Dither dither, Ease ease) {
    return along(ramp, dither, ease, y0, y1, true);
}

Shader horizontal_gradient(Ramp ramp, double x0, double x1, Dither dither, Ease ease) {
    return along(ramp, dither, ease, x0, x1, false);
}

Shader linear_gradient(Ramp ramp, PointF from, PointF to, Dither dither, Ease ease) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length2 = dx * dx + dy * dy;
    return [=](int x, int y) {
        // Projects the pixel centre onto the line: from (0, 0) to (10, 0), column 4 gives 4.5 * 10
        // / 100 = 0.45.
        const double t =
            length2 > 0.0 ? ((x + 0.5 - from.x) * dx + (y + 0.5 - from.y) * dy) / length2 : 0.0;
        return static_cast<uint8_t>(ramp.dithered(apply_ease(ease, t), x, y, dither));
    };
}

Shader radial_gradient(Ramp ramp, PointF centre, double radius, Dither dither, Ease ease) {
    return [=](int x, int y) {
        const double d = std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y);
        const double t = radius > 0.0 ? d / radius : 1.0;
        return static_cast<uint8_t>(ramp.dithered(apply_ease(ease, t), x, y, dither));
    };
}

Light normalised(Light light) {
    const double length = std::sqrt(light.x * light.x + light.y * light.y + light.z * light.z);
    // A light without a direction shines straight from the viewer, which avoids dividing by zero.
    if (length == 0.0) {
        return {0.0, 0.0, 1.0};
    }
    return {light.x / length, light.y / length, light.z / length};
}

double sphere_shade(const SphereStyle& style, double nx, double ny, double nz) {
    const Light l = normalised(style.light);
    const double diffuse = std::max(0.0, nx * l.x + ny * l.y + nz * l.z);
    // Reflection of the light about the normal, seen from the viewer on +z.
    const double dot = nx * l.x + ny * l.y + nz * l.z;
    // The view direction is (0, 0, 1), so the z part of the reflection is already its dot product
    // with the view.
    const double rz = 2.0 * dot * nz - l.z;
    const double highlight = rz > 0.0 ? std::pow(rz, style.shininess) : 0.0;
    const double shade =
        style.ambient + (1.0 - style.ambient) * diffuse + style.specular * highlight;
    return std::clamp(shade, 0.0, 1.0);
}

void draw_sphere(Image& image, PointF centre, double radius, const SphereStyle& style) {
    if (radius <= 0.0) {
        return;
    }
    fill(image, circle_spans(centre, radius), [&](int x, int y) {
        const double nx = (x + 0.5 - centre.x) / radius;
        const double ny = (y + 0.5 - centre.y) / radius;
        // Rounding at the rim can push the term just below 0, and its square root would be NaN.
        const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
        const double shade = sphere_shade(style, nx, ny, nz);
        return static_cast<uint8_t>(style.ramp.dithered(shade, x, y, style.dither));
    });
}

}  // namespace assetlib
