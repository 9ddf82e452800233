// The quad mesh renderer: a mesh of four-cornered faces rotated about three axes, projected
// in perspective, ordered back to front by average depth and filled flat through the span
// table, in 16-bit integer arithmetic. The morphing ball drives it; the striped sphere and
// the flag are meshes of the same kind seen through other cameras.
//
// Per frame: RenderMesh, then fx::StepAngles, then the changed-rows present with the work
// buffer cleared to 0 (fx::PresentFrame with no background).
#pragma once

#include <cstdint>

#include "effects/shared/quad_fill.h"
#include "effects/shared/rotation.h"

namespace mesh {

struct MeshVertex {
    fx::Point3 position;  // object space, set by the effect
    fx::Point3 rotated;
    fx::ScreenPoint screen;
};

struct MeshQuad {
    uint8_t corners[4];  // vertex numbers from 1, in drawing order
    int32_t depth;
    uint8_t drawn;  // 0: takes part in the ordering but is never filled
};

// The effect's own fixed tables.
struct Mesh {
    MeshVertex* vertices = nullptr;
    int vertex_count = 0;
    MeshQuad* quads = nullptr;
    int quad_count = 0;
};

// screen = (v x 256) / (z + distance) + centre, in 16 bits; a zero divisor divides by 1.
struct Camera {
    int16_t distance = 350;
    int16_t centre_x = 159;
    int16_t centre_y = 99;
    fx::AxisAngles angles{180, 0, 0};
    fx::FillOptions fill;
};

// The palette index of a quad (numbered from 0) drawn at its depth.
using ColourRule = uint8_t (*)(int quad, int32_t depth);

// 125 - depth, its low byte: nearer faces take higher entries.
inline uint8_t DepthColour(int /*quad*/, int32_t depth) {
    return static_cast<uint8_t>(125 - depth);
}

// Rotate, project, depths, and the back-to-front fill of every drawn quad into canvas.work,
// widening canvas.changed.current. Every quad's depth is left at fx::kTakenDepth.
void RenderMesh(const Mesh& mesh, const Camera& camera, fx::SpanCanvas& canvas, ColourRule colour);

}  // namespace mesh
