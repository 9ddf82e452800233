/*
 * Turns a point about x, then y, then z, with two Combine calls for each turn. Every turn reads
 * both coordinates as the turn before left them, which is why each stage has names of its own. The
 * angles index the tables directly, so the caller must keep them within 0..360.
 */
#include "effects/shared/rotation.h"

#include "effects/shared/angles.h"

namespace fx {

namespace {

constexpr int kScaleShift = 7;
constexpr int32_t kScale = 128;

// (a - b) / 128 or (a + b) / 128 of two table products, in the chosen arithmetic.
int16_t Combine(RotationMath math, int32_t p, int32_t q, int32_t r, int32_t s, bool subtract) {
    if (math == RotationMath::wrap16_shift) {
        const int16_t first = Mul16(p, q);
        const int16_t second = Mul16(r, s);
        // The shift rounds down, so a sum of -200 gives -2, where the division below gives -1.
        return static_cast<int16_t>(
            Sar(Wrap16(subtract ? first - second : first + second), kScaleShift));
    }
    const int32_t first = p * q;
    const int32_t second = r * s;
    return Wrap16(DivTrunc(subtract ? first - second : first + second, kScale));
}

}  // namespace

Point3 Rotate(Point3 p, AxisAngles angles, RotationMath math) {
    const AngleTables& t = Angles();
    const int32_t c1 = t.C[angles.a1], s1 = t.S[angles.a1];
    const int32_t c2 = t.C[angles.a2], s2 = t.S[angles.a2];
    const int32_t c3 = t.C[angles.a3], s3 = t.S[angles.a3];
    const int16_t y1 = Combine(math, p.y, c1, p.z, s1, true);
    const int16_t z1 = Combine(math, p.z, c1, p.y, s1, false);
    const int16_t x2 = Combine(math, p.x, c2, z1, s2, true);
    const int16_t z2 = Combine(math, z1, c2, p.x, s2, false);
    const int16_t x3 = Combine(math, x2, c3, y1, s3, true);
    const int16_t y3 = Combine(math, y1, c3, x2, s3, false);
    // The turn about z leaves z alone, so z2 is already final.
    return Point3{x3, y3, z2};
}

}  // namespace fx
