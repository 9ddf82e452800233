/*
 * Turns and projects the four corners and gathers the rows they span. Each call starts again from
 * x0, y0 and z0, so angles are absolute and rounding does not build up between frames.
 */
#include "effects/shared/logo_quad.h"

#include "effects/shared/int16_math.h"

namespace fx {
namespace {
constexpr int16_t kLastRow = 199;
}

RowRange ProjectLogo(LogoVertex (&corners)[kLogoCorners], const AxisAngles& angles,
                     int16_t distance, int16_t centre_x, int16_t centre_y) {
    int16_t lowest = kLastRow;
    int16_t highest = 0;
    for (LogoVertex& v : corners) {
        const Point3 r = Rotate({v.x0, v.y0, v.z0}, angles);
        v.x = r.x;
        v.y = r.y;
        v.z = r.z;
        int16_t d = Wrap16(v.z + distance);
        if (d == 0) {
            d = 1;
        }
        v.sx = Wrap16(Perspective16(v.x, d) + centre_x);
        v.sy = Wrap16(Perspective16(v.y, d) + centre_y);
        if (v.sy < lowest) {
            lowest = v.sy;
        }
        if (v.sy + 1 > highest) {
            highest = Wrap16(v.sy + 1);
        }
    }
    // The range is not empty even with all corners off the screen: below it gives 199..199, above
    // it 0..0.
    return {lowest < 0 ? int16_t{0} : lowest, highest > kLastRow ? kLastRow : highest};
}

}  // namespace fx
