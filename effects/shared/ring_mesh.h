// The ring lattice of the ball and the striped sphere: 11 rings of 14 points (vertex
// (r - 1) x 14 + k for ring r, point k) joined into 10 bands of 14 quads, and the shapes of
// revolution laid over it.
#pragma once

#include <cstdint>

#include "effects/shared/quad_mesh.h"

namespace mesh {

inline constexpr int kRings = 11;
inline constexpr int kRingPoints = 14;
inline constexpr int kRingVertices = kRings * kRingPoints;     // 154
inline constexpr int kRingQuads = (kRings - 1) * kRingPoints;  // 140
inline constexpr int16_t kStandardFirstLatitude = 90;
inline constexpr int16_t kStandardLatitudeStep = 18;

// round((k - 1) x 360 / 14) for point k = 1..14.
inline constexpr int16_t kLongitudes[kRingPoints] = {0,   26,  51,  77,  103, 129, 154,
                                                     180, 206, 231, 257, 283, 309, 334};

// Vertex number (from 1) of point k of ring r.
constexpr uint8_t RingVertex(int r, int k) {
    return static_cast<uint8_t>((r - 1) * kRingPoints + k);
}

// Quad (b - 1) x 14 + k between rings b and b + 1: ring b + 1 point k, ring b + 1 point
// k + 1, ring b point k + 1, ring b point k (point 14 closes onto point 1). Drawn flags 0.
void BuildRingQuads(MeshQuad (&quads)[kRingQuads]);

// Per ring a latitude and a radius, and one height scale.
struct RingProfile {
    int16_t latitude[kRings];
    int16_t radius[kRings];
    int16_t height;
};

// lat(r) = 90 + 18 (r - 1): 90..270.
int16_t StandardLatitude(int r);
// table_entry x scale / 128: a 16-bit product, the division truncating toward zero.
int16_t Scaled(int16_t table_entry, int16_t scale);

// The ball: lat standard, R = C[lat] x 60 / 128, H = 60.
RingProfile BallProfile();

// Point k of ring r: (S[L(k)] R(r) / 128, S[lat(r)] H / 128, C[L(k)] R(r) / 128).
void LayShape(const RingProfile& profile, fx::Point3 (&points)[kRingVertices]);

}  // namespace mesh
