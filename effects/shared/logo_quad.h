// A flat textured logo, a rectangle in the plane z = 0: its four corners turned about the
// three axes and seen in perspective, as the title and the tumbling logo fly theirs.
#pragma once

#include <cstdint>

#include "effects/shared/bresenham_walk.h"
#include "effects/shared/changed_rows.h"
#include "effects/shared/rotation.h"

namespace fx {

inline constexpr int kLogoCorners = 4;

struct LogoVertex {
    int16_t x0 = 0, y0 = 0, z0 = 0;  // as built
    int16_t x = 0, y = 0, z = 0;     // turned
    int16_t sx = 0, sy = 0;          // on the screen
};

constexpr LogoVertex LogoCorner(int16_t x, int16_t y) {
    return LogoVertex{x, y, 0};
}
inline ScreenPoint OnScreen(const LogoVertex& v) {
    return {v.sx, v.sy};
}

// Turns every corner by angles and projects it at distance (z + distance, 0 counting as 1)
// around (centre_x, centre_y), all in 16-bit arithmetic. Returns the rows the corners span
// (each corner's row and the one below it), clamped to the screen.
RowRange ProjectLogo(LogoVertex (&corners)[kLogoCorners], const AxisAngles& angles,
                     int16_t distance, int16_t centre_x, int16_t centre_y);

}  // namespace fx
