// The depth-shaded sphere: 150 flat faces, each filled in the colour of its depth, tumbling
// on a straight flight from below the lower left to above the upper right. The program
// (part_sphere.cpp) paces the frames and shows the changed rows.
#pragma once

#include <cstdint>

#include "effects/shared/quad_fill.h"
#include "effects/shared/rotation.h"

namespace sphere {

inline constexpr int kVertexCount = 137;
inline constexpr int kFaceCount = 150;
inline constexpr int kDrawnFaces = 75;  // the nearer half
inline constexpr int16_t kStartX = 20;
inline constexpr int16_t kStartY = 199;
inline constexpr int16_t kLastY = -90;

struct SphereVertex {
    fx::Point3 model;
    fx::Point3 rotated;
    fx::ScreenPoint screen;
};

struct SphereFace {
    uint8_t corners[4];  // vertex numbers 1..137 in outline order; a triangle repeats its pole
    int32_t depth;
};

struct Scene {
    SphereVertex vertices[kVertexCount];
    SphereFace faces[kFaceCount];
    fx::AxisAngles angles{180, 0, 0};
    int16_t x = kStartX;
    int16_t y = kStartY;
    fx::SpanCanvas canvas;
};

// The poles, nine rings of fifteen points, the faces; angles and position at their start.
void BuildSphere(Scene& scene);
// Rotate, project at the current position, move on, sort and fill the nearer half, turn.
void DrawSphere(Scene& scene);
inline bool Running(const Scene& scene) {
    return scene.y >= kLastY;
}

// The face colour for a depth: 125 - depth, its low byte (nearer is higher).
inline uint8_t DepthColour(int32_t depth) {
    return static_cast<uint8_t>(125 - depth);
}

}  // namespace sphere
