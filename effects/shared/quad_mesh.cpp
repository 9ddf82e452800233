/*
 * Draws one frame of a mesh by overwriting the caller's own vertex and quad tables. Transform
 * writes the rotated and screen points, Depths averages the rotated z values, and RenderMesh then
 * paints the deepest remaining quad each time round, so nearer faces cover farther ones. Transform
 * has to run first, because both the depths and the fill read what it wrote.
 */
#include "effects/shared/quad_mesh.h"

#include "effects/shared/depth_order.h"
#include "effects/shared/int16_math.h"

namespace mesh {

namespace {

constexpr int kCorners = 4;

void Transform(const Mesh& mesh, const Camera& camera) {
    for (int i = 0; i < mesh.vertex_count; ++i) {
        MeshVertex& v = mesh.vertices[i];
        v.rotated = fx::Rotate(v.position, camera.angles);
        int16_t d = fx::Wrap16(v.rotated.z + camera.distance);
        // The sum is zero for a rotated z of -350 at distance 350, and Perspective16 would divide
        // by it.
        if (d == 0) {
            d = 1;
        }
        v.screen.x = fx::Wrap16(fx::Perspective16(v.rotated.x, d) + camera.centre_x);
        v.screen.y = fx::Wrap16(fx::Perspective16(v.rotated.y, d) + camera.centre_y);
    }
}

void Depths(const Mesh& mesh) {
    for (int q = 0; q < mesh.quad_count; ++q) {
        MeshQuad& quad = mesh.quads[q];
        int32_t sum = 0;
        for (const uint8_t corner : quad.corners) {
            sum += mesh.vertices[corner - 1].rotated.z;
        }
        quad.depth = fx::DivTrunc(sum, kCorners);
    }
}

}  // namespace

void RenderMesh(const Mesh& mesh, const Camera& camera, fx::SpanCanvas& canvas, ColourRule colour) {
    Transform(mesh, camera);
    Depths(mesh);
    for (int n = 0; n < mesh.quad_count; ++n) {
        const int pick = fx::FindDeepest(mesh.quads, mesh.quad_count);
        MeshQuad& quad = mesh.quads[pick];
        if (quad.drawn != 0) {
            fx::ScreenPoint corners[kCorners];
            for (int c = 0; c < kCorners; ++c) {
                corners[c] = mesh.vertices[quad.corners[c] - 1].screen;
            }
            fx::FillQuad(canvas, corners, colour(pick, quad.depth), camera.fill);
        }
        // Marks the quad as used so that the next search finds another; undrawn quads need this
        // too, or they would be picked again.
        quad.depth = fx::kTakenDepth;
    }
}

}  // namespace mesh
