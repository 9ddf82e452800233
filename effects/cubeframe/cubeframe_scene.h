// The turning cube frame: eight small spinning cubes at the corners of a large frame whose
// edges show as lines, drawn back to front into the work buffer; and the palette cycling of
// the picture's entries 16..115. The program (part_cubeframe.cpp) loads, fades and shows.
#pragma once

#include <cstdint>

#include "effects/shared/quad_fill.h"
#include "effects/shared/rotation.h"

namespace cubeframe {

inline constexpr int kCubeCount = 8;
inline constexpr int kVertexCount = 8;
inline constexpr int kFaceCount = 6;
inline constexpr int kSegmentCount = 12;
inline constexpr int kFramePointCount = 2 * kSegmentCount;
inline constexpr int kItemCount = kCubeCount + kSegmentCount;
inline constexpr int16_t kFrames = 300;
inline constexpr int16_t kFadeInLastCounter = 64;  // the 65th frame ends the fade-in
inline constexpr int16_t kFadeOutCounter = 236;
inline constexpr uint8_t kLineColour = 255;

struct Vertex {
    int32_t model_x, model_y, model_z;
    fx::Point3 transformed;
    fx::ScreenPoint screen;
};

struct Face {
    uint8_t vertices[4];  // 1..8
    uint8_t number;       // 1..6
    int32_t depth;
};

struct Cube {
    Vertex vertices[kVertexCount];
    fx::AxisAngles angles;
    fx::AxisAngles steps;
    uint8_t colour_base;
};

struct Scene {
    Cube cubes[kCubeCount];
    Face faces[kFaceCount];  // one table for all cubes, its depths set per cube
    Vertex frame_points[kFramePointCount];
    fx::AxisAngles global_angles{180, 0, 0};
    int32_t item_depth[kItemCount];
    uint8_t order[kItemCount];  // 0-based items: 0..7 cubes, 8..19 segments
    fx::SpanCanvas canvas;
};

// Models, corners, faces, colour bases, the random angles and steps (Random(360) three
// times, then Random(9) - 4 three times, cube by cube) and the frame's points.
void BuildScene(Scene& scene);
// Spin, place, turn, project, sort and draw every item into canvas.work; cubes step their
// own angles as they are drawn.
void DrawScene(Scene& scene);
// The global turn after a frame: angles += (3, 4, 2).
void TurnScene(Scene& scene);

// Two block rotations and one shade rotation of entries 16..115 of a 768-byte palette.
void RotateCycledEntries(uint8_t* palette);

}  // namespace cubeframe
