/*
 * Builds the globe as rings of points joined by four-cornered faces. BuildGlobe first places every
 * vertex, ring by ring, then links neighbouring rings through vertex numbers that count from 1.
 */
#include "effects/globe/globe_model.h"

#include <cmath>

#include "effects/shared/angles.h"
#include "effects/shared/int16_math.h"

namespace globe {

namespace {

constexpr int kRadius = 60;
constexpr int kScale = 128;
constexpr int kFirstLatitude = 90;
constexpr int kLatitudeStep = 36;
constexpr double kLongitudeStep = 51.428571;  // 360 / 7, as the accumulator adds it

}  // namespace

void BuildGlobe(GlobeVertex* vertices, GlobeFace* faces) {
    const fx::AngleTables& t = fx::Angles();
    for (int ring = 1; ring <= kRings; ++ring) {
        const int phi = kFirstLatitude + kLatitudeStep * (ring - 1);
        const int16_t r = fx::Div16(fx::Mul16(t.C[phi], kRadius), kScale);
        const int16_t y = fx::Div16(fx::Mul16(t.S[phi], kRadius), kScale);
        double theta = 0.0;
        for (int j = 0; j < kPointsPerRing; ++j) {
            // Rounding the running sum, not the step, keeps the error from growing: the angles go
            // 0, 51, 103, 154.
            const int angle = static_cast<int>(std::lround(theta));
            GlobeVertex& v = vertices[(ring - 1) * kPointsPerRing + j];
            v.x0 = fx::Div16(fx::Mul16(t.S[angle], r), kScale);
            v.y0 = y;
            v.z0 = fx::Div16(fx::Mul16(t.C[angle], r), kScale);
            theta += kLongitudeStep;
        }
    }
    for (int a = 1; a < kRings; ++a) {
        for (int b = 1; b <= kPointsPerRing; ++b) {
            // The last face of a ring joins back to the ring's first point, closing the band.
            const int next = b == kPointsPerRing ? 1 : b + 1;
            GlobeFace& f = faces[(a - 1) * kPointsPerRing + b - 1];
            // Two corners lie on ring a + 1 and two on ring a, in order round the face.
            f.corner0 = static_cast<uint8_t>(a * kPointsPerRing + b);
            f.corner1 = static_cast<uint8_t>(a * kPointsPerRing + next);
            f.corner2 = static_cast<uint8_t>((a - 1) * kPointsPerRing + next);
            f.corner3 = static_cast<uint8_t>((a - 1) * kPointsPerRing + b);
            f.depth = 0;
        }
    }
}

}  // namespace globe
