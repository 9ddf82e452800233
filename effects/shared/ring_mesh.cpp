/*
 * Joins the ring lattice into quads and lays the points of a shape over it. Both halves address
 * vertices through RingVertex, whose numbers start at 1, so the quads fit whatever profile
 * LayShape is given, BallProfile's included.
 */
#include "effects/shared/ring_mesh.h"

#include "effects/shared/angles.h"
#include "effects/shared/int16_math.h"

namespace mesh {

namespace {

constexpr int32_t kTableScale = 128;
constexpr int16_t kBallRadius = 60;

void SetQuad(MeshQuad& quad, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    quad = {{a, b, c, d}, 0, 0};
}

}  // namespace

void BuildRingQuads(MeshQuad (&quads)[kRingQuads]) {
    for (int b = 1; b < kRings; ++b) {
        for (int k = 1; k < kRingPoints; ++k) {
            SetQuad(quads[(b - 1) * kRingPoints + k - 1], RingVertex(b + 1, k),
                    RingVertex(b + 1, k + 1), RingVertex(b, k + 1), RingVertex(b, k));
        }
        // The last point needs its own case: k + 1 would be 15, which RingVertex turns into the
        // first point of the next ring. This outline runs round the opposite way from the quads
        // above.
        SetQuad(quads[(b - 1) * kRingPoints + kRingPoints - 1], RingVertex(b + 1, kRingPoints),
                RingVertex(b, kRingPoints), RingVertex(b, 1), RingVertex(b + 1, 1));
    }
}

int16_t StandardLatitude(int r) {
    return static_cast<int16_t>(kStandardFirstLatitude + kStandardLatitudeStep * (r - 1));
}

int16_t Scaled(int16_t table_entry, int16_t scale) {
    // An entry of 127 at scale 60 gives 7620 / 128 = 59, and -127 gives -59.
    return fx::Wrap16(fx::DivTrunc(fx::Mul16(table_entry, scale), kTableScale));
}

RingProfile BallProfile() {
    RingProfile profile{};
    for (int r = 1; r <= kRings; ++r) {
        profile.latitude[r - 1] = StandardLatitude(r);
        // The cosine is not positive between 90 and 270 degrees, so these radii are zero or
        // negative and LayShape puts each point opposite its longitude.
        profile.radius[r - 1] = Scaled(fx::Cos(StandardLatitude(r)), kBallRadius);
    }
    profile.height = kBallRadius;
    return profile;
}

void LayShape(const RingProfile& profile, fx::Point3 (&points)[kRingVertices]) {
    for (int r = 1; r <= kRings; ++r) {
        const int16_t radius = profile.radius[r - 1];
        const int16_t y = Scaled(fx::Sin(profile.latitude[r - 1]), profile.height);
        for (int k = 1; k <= kRingPoints; ++k) {
            const int16_t lon = kLongitudes[k - 1];
            points[RingVertex(r, k) - 1] = {Scaled(fx::Sin(lon), radius), y,
                                            Scaled(fx::Cos(lon), radius)};
        }
    }
}

}  // namespace mesh
