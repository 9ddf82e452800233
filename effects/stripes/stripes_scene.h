// The striped see-through sphere: the ring lattice as a ball of 140 faces of which only the
// odd-numbered ones are filled, seven meridian bands with gaps between them through which
// the far side shows. It tumbles on a diagonal from above the top left to below the bottom
// right. The program (part_stripes.cpp) paces the frames and shows the changed rows.
#pragma once

#include <cstdint>

#include "effects/shared/quad_mesh.h"
#include "effects/shared/ring_mesh.h"

namespace stripes {

inline constexpr int16_t kStartX = 20;
inline constexpr int16_t kStartY = -90;
inline constexpr int16_t kLastY = 199;
inline constexpr fx::AxisAngles kTurn{4, 6, 3};

struct Scene {
    mesh::MeshVertex vertices[mesh::kRingVertices];
    mesh::MeshQuad faces[mesh::kRingQuads];
    mesh::Camera camera;
    int16_t x = kStartX;
    int16_t y = kStartY;
    fx::SpanCanvas canvas;
};

// The ball of radius 60, its faces (odd ones drawn), the angles, the start position.
void BuildStripes(Scene& scene);
// Rotate, project at the current position, move on, fill the drawn faces far to near in
// 125 - depth, turn.
void DrawStripes(Scene& scene, mesh::ColourRule colour = mesh::DepthColour);
inline bool Running(const Scene& scene) {
    return scene.y <= kLastY;
}

}  // namespace stripes
