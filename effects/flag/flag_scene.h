// The waving flag: a grid of 12 x 5 flat cells, each in the palette entry of its own number,
// with a wave running diagonally through it while it tumbles and travels from beyond the
// left edge of the screen to beyond the right. The program (part_flag.cpp) paces the frames
// and shows the changed rows.
#pragma once

#include <cstdint>

#include "effects/shared/quad_mesh.h"

namespace flag {

inline constexpr int kColumns = 13;  // of vertices; the cells are one fewer each way
inline constexpr int kRows = 6;
inline constexpr int kVertexCount = kColumns * kRows;            // 78
inline constexpr int kFaceCount = (kColumns - 1) * (kRows - 1);  // 60
inline constexpr int16_t kStartX = -200;
inline constexpr int16_t kLastX = 190;
inline constexpr fx::AxisAngles kTurn{4, 6, 3};

struct Scene {
    mesh::MeshVertex vertices[kVertexCount];
    mesh::MeshQuad faces[kFaceCount];
    int16_t phases[kColumns];
    mesh::Camera camera;
    int16_t x = kStartX;  // horizontal offset of the flag's centre from column 159
    fx::SpanCanvas canvas;
};

// The flat grid, its faces, the phases, the angles and the start position.
void BuildFlag(Scene& scene);
// Rotate, project, fill all 60 faces far to near in their own numbers, turn.
void DrawFlag(Scene& scene);
// The wave for the next frame, and one step to the right.
void MoveFlag(Scene& scene);
inline bool Running(const Scene& scene) {
    return scene.x <= kLastX;
}

// The face colour: its own number, 1..60.
inline uint8_t FaceColour(int face, int32_t /*depth*/) {
    return static_cast<uint8_t>(face + 1);
}

}  // namespace flag
