// The three-axis rotation of the 3-D effects: about x by a1, then y by a2, then z by a3,
// with the 128-scaled angle tables. The result is (x3, y3, z2), computed afresh from the
// model point each frame, so nothing accumulates.
//
//   y1 = (y C[a1] - z S[a1]) / 128    z1 = (z C[a1] + y S[a1]) / 128
//   x2 = (x C[a2] - z1 S[a2]) / 128   z2 = (z1 C[a2] + x S[a2]) / 128
//   x3 = (x2 C[a3] - y1 S[a3]) / 128  y3 = (y1 C[a3] + x2 S[a3]) / 128
//
// How "/ 128" is taken is the one difference between the effects, an option:
//   wrap16_shift   16-bit products and sums (only the low 16 bits count), an arithmetic
//                  shift right by 7 (rounds toward minus infinity): the cubes, dots,
//                  spheres, flag, mesh and smiley.
//   wide_truncate  products in 32 bits, a true division truncating toward zero: the cube
//                  frame.
// The result is stored as signed 16-bit values either way.
#pragma once

#include <cstdint>

#include "effects/shared/int16_math.h"

namespace fx {

struct Point3 {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};

// Whole degrees, each kept in 0..360 (index 360 of the tables is valid).
struct AxisAngles {
    int16_t a1 = 0;
    int16_t a2 = 0;
    int16_t a3 = 0;
};

enum class RotationMath : uint8_t { wrap16_shift, wide_truncate };

Point3 Rotate(Point3 p, AxisAngles angles, RotationMath math = RotationMath::wrap16_shift);

// Each angle plus its step, then above 360 loses 360 and below 0 gains 360.
inline void StepAngles(AxisAngles& angles, AxisAngles steps) {
    angles.a1 = WrapAngle(angles.a1 + steps.a1);
    angles.a2 = WrapAngle(angles.a2 + steps.a2);
    angles.a3 = WrapAngle(angles.a3 + steps.a3);
}

// (v x 256) / d in 16 bits (the product wraps, the division truncates toward zero): the
// perspective of the effects that project in 16-bit arithmetic. The caller has already
// replaced a zero d by its own rule (1 or -1).
inline int16_t Perspective16(int16_t v, int16_t d) {
    return Div16(Mul16(v, 256), d);
}

}  // namespace fx
