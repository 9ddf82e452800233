// The globe: six rings of seven points from pole to pole, and 35 quadrilaterals between
// neighbouring rings. Rings 1 and 6 have radius 0, so every face touching a pole has one
// edge of length 0 and is drawn as a fan.
#pragma once

#include <cstdint>

namespace globe {

inline constexpr int kRings = 6;
inline constexpr int kPointsPerRing = 7;
inline constexpr int kVertices = kRings * kPointsPerRing;     // numbered 1..42
inline constexpr int kFaces = (kRings - 1) * kPointsPerRing;  // numbered 1..35

struct GlobeVertex {
    int16_t x0 = 0, y0 = 0, z0 = 0;
    int16_t x = 0, y = 0, z = 0;
    int16_t sx = 0, sy = 0;
};

struct GlobeFace {
    uint8_t corner0 = 0, corner1 = 0, corner2 = 0, corner3 = 0;  // vertex numbers 1..42
    int32_t depth = 0;
};

// vertices[n - 1] is vertex number n, faces[n - 1] face number n.
void BuildGlobe(GlobeVertex* vertices, GlobeFace* faces);

}  // namespace globe
