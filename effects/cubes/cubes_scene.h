// The six bouncing cubes: models, motion and the composition of one frame into the work
// buffer. The program around it (part_cubes.cpp) loads the picture, fades and shows.
#pragma once

#include <cstdint>

#include "effects/shared/quad_fill.h"
#include "effects/shared/rotation.h"

namespace cubes {

inline constexpr int kCubeCount = 6;
inline constexpr int kVertexCount = 8;
inline constexpr int kFaceCount = 6;
inline constexpr int kHiddenFaces = 3;
inline constexpr int16_t kAnimationFrames = 466;
inline constexpr int16_t kStartTopBound = -40;
inline constexpr int16_t kStartBottomBound = 159;  // 200 - 41

struct Vertex {
    fx::Point3 model;
    fx::Point3 rotated;
    fx::ScreenPoint screen;
};

struct Face {
    uint8_t vertices[4];  // 1..8, in drawing order
    uint8_t colour;
    int32_t depth;
};

struct Cube {
    Vertex vertices[kVertexCount];
    Face faces[kFaceCount];
    fx::AxisAngles angles;
    fx::AxisAngles steps;
    int16_t x, y, dx, dy;
};

struct Scene {
    Cube cubes[kCubeCount];
    int16_t top_bound = kStartTopBound;
    int16_t bottom_bound = kStartBottomBound;
    int16_t frame_counter = 0;
    fx::SpanCanvas canvas;
};

// Models, colours, angles, steps, velocities; the start x values are six Random(269) draws.
void BuildCubes(Scene& scene);
// Rotate, project, move, depth, hide and draw, turn: one frame into canvas.work.
void DrawCubes(Scene& scene);
// Counts the frame and moves the bounds: the ceiling drops to 0 at 50, the floor goes at 350.
void CountFrame(Scene& scene);
inline bool Running(const Scene& scene) {
    return scene.frame_counter < kAnimationFrames;
}

}  // namespace cubes
