/*
 * Builds, draws and moves a waving grid of flat cells. BuildFlag lays the grid out flat and sets
 * the phases and camera; then each frame DrawFlag renders and turns it, and MoveFlag bends the
 * vertices for the next frame and shifts the flag right. The caller must set the canvas's work
 * buffer before the first DrawFlag, as BuildFlag leaves it alone.
 */
#include "effects/flag/flag_scene.h"

#include "effects/shared/angles.h"
#include "effects/shared/int16_math.h"

namespace flag {

namespace {

constexpr int16_t kLeftX = -90;
constexpr int16_t kColumnStep = 15;
constexpr int16_t kTopZ = 50;
constexpr int16_t kRowStep = 20;
constexpr int16_t kPhaseStep = 72;
constexpr int16_t kWaveSpeed = 15;
constexpr int16_t kWaveHeight = 8;
constexpr int32_t kTableScale = 128;
constexpr int16_t kViewerDistance = 450;
constexpr int16_t kCentreX = 159;
constexpr int16_t kCentreY = 99;
constexpr int16_t kStepX = 2;

// Vertex number (from 1) of row k of column c.
constexpr uint8_t GridVertex(int c, int k) {
    return static_cast<uint8_t>((c - 1) * kRows + k);
}

// Phases above 360 lose 360; none here ever falls below 0.
int16_t WrapPhase(int32_t phase) {
    // One subtraction is enough, since the steps are 72 and 15: 360 + 72 gives 432, which becomes
    // 72.
    return static_cast<int16_t>(phase > 360 ? phase - 360 : phase);
}

mesh::Mesh MeshOf(Scene& scene) {
    return {scene.vertices, kVertexCount, scene.faces, kFaceCount};
}

}  // namespace

void BuildFlag(Scene& scene) {
    for (int c = 1; c <= kColumns; ++c) {
        for (int k = 1; k <= kRows; ++k) {
            mesh::MeshVertex& v = scene.vertices[GridVertex(c, k) - 1];
            v = {};
            v.position = {static_cast<int16_t>(kLeftX + kColumnStep * (c - 1)), 0,
                          static_cast<int16_t>(kTopZ - kRowStep * (k - 1))};
        }
    }
    for (int c = 1; c < kColumns; ++c) {
        for (int k = 1; k < kRows; ++k) {
            // The corners go round the cell rather than across it. Faces are numbered down each
            // column of cells, and that number also selects the colour.
            scene.faces[(c - 1) * (kRows - 1) + k - 1] = {
                {GridVertex(c, k), GridVertex(c, k + 1), GridVertex(c + 1, k + 1),
                 GridVertex(c + 1, k)},
                0,
                1};
        }
    }
    int16_t phase = 0;
    for (int16_t& p : scene.phases) {
        p = phase;
        phase = WrapPhase(phase + kPhaseStep);
    }
    scene.camera = {kViewerDistance,
                    static_cast<int16_t>(kCentreX + kStartX),
                    kCentreY,
                    {180, 0, 0},
                    {.skip_spans_beside_screen = true}};
    scene.x = kStartX;
}

void DrawFlag(Scene& scene) {
    scene.camera.centre_x = fx::Wrap16(kCentreX + scene.x);
    mesh::RenderMesh(MeshOf(scene), scene.camera, scene.canvas, FaceColour);
    fx::StepAngles(scene.camera.angles, kTurn);
}

void MoveFlag(Scene& scene) {
    for (int c = 1; c <= kColumns; ++c) {
        for (int k = 1; k <= kRows; ++k) {
            // Vertices with equal c + k share a phase, which makes the wave run diagonally.
            const int16_t phase = scene.phases[(c + k - 1) % kColumns];
            scene.vertices[GridVertex(c, k) - 1].position.y =
                fx::Wrap16(fx::DivTrunc(fx::Mul16(fx::Sin(phase), kWaveHeight), kTableScale));
        }
    }
    // Phases advance only after every vertex has read them, so one frame uses one consistent set.
    for (int16_t& p : scene.phases) {
        p = WrapPhase(p + kWaveSpeed);
    }
    scene.x = fx::Wrap16(scene.x + kStepX);
}

}  // namespace flag
