/*
 * Sets up a ball mesh once, then renders one frame per DrawStripes call and only afterwards moves
 * and turns the scene. BuildStripes has to come first, since it fills the vertices, faces and
 * camera that each draw uses; the canvas is left for the caller to set.
 */
#include "effects/stripes/stripes_scene.h"

#include "effects/shared/int16_math.h"

namespace stripes {

namespace {

constexpr int16_t kViewerDistance = 350;
constexpr int16_t kCentreOffset = 45;
constexpr int16_t kStepX = 2;
constexpr int16_t kStepY = 3;

}  // namespace

void BuildStripes(Scene& scene) {
    fx::Point3 model[mesh::kRingVertices];
    mesh::LayShape(mesh::BallProfile(), model);
    for (int v = 0; v < mesh::kRingVertices; ++v) {
        scene.vertices[v] = {};
        scene.vertices[v].position = model[v];
    }
    mesh::BuildRingQuads(scene.faces);
    for (int f = 0; f < mesh::kRingQuads; ++f) {
        scene.faces[f].drawn = (f + 1) % 2;  // faces numbered from 1: the odd ones
    }
    scene.camera = mesh::Camera{};
    scene.camera.distance = kViewerDistance;
    scene.x = kStartX;
    scene.y = kStartY;
}

void DrawStripes(Scene& scene, mesh::ColourRule colour) {
    scene.camera.centre_x = fx::Wrap16(kCentreOffset + scene.x);
    scene.camera.centre_y = fx::Wrap16(kCentreOffset + scene.y);
    const mesh::Mesh sphere{scene.vertices, mesh::kRingVertices, scene.faces, mesh::kRingQuads};
    mesh::RenderMesh(sphere, scene.camera, scene.canvas, colour);
    scene.x = fx::Wrap16(scene.x + kStepX);
    // y climbs from -90 in threes, so the 97th call draws at 198 and leaves 201, past kLastY,
    // which ends Running.
    scene.y = fx::Wrap16(scene.y + kStepY);
    fx::StepAngles(scene.camera.angles, kTurn);
}

}  // namespace stripes
