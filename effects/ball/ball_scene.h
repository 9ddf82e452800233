// The morphing ball: a checkered ring mesh that grows out of a point, glides one unit per
// frame through a row of shapes of revolution and back into a ball, then pulses. The program
// (part_ball.cpp) paces the frames, presents them and runs the white flash and the fade.
#pragma once

#include <cstdint>

#include "effects/shared/quad_mesh.h"
#include "effects/shared/ring_mesh.h"

namespace ball {

inline constexpr int16_t kLastMorphFrame = 701;  // the phase ends once the counter passes 700
inline constexpr int kShapeCount = 7;
inline constexpr int16_t kShapeInterval = 100;  // shape n + 1 is set after frame 100 n
inline constexpr int16_t kLastAmplitude = 62;   // one pulse frame per amplitude 1..62
inline constexpr int kWhiteSteps = 22;
inline constexpr int kFadeOutSteps = 64;
inline constexpr fx::AxisAngles kTurn{4, 6, 3};

struct Scene {
    mesh::MeshVertex vertices[mesh::kRingVertices];
    mesh::MeshQuad quads[mesh::kRingQuads];
    fx::Point3 targets[mesh::kRingVertices];
    mesh::Camera camera;
    int16_t frame_counter = 0;
    int16_t amplitude = 1;
    int16_t pulse_a = 0;
    int16_t pulse_b = 180;
    fx::SpanCanvas canvas;
};

// The profile of target shape 1..7 (ball, cylinder, two wavy profiles, cone, torus, ball).
mesh::RingProfile TargetProfile(int shape);

// Shape 1 as the target, the checkered quads (filled where band + point is even), every
// vertex at the origin, the rotation at (180, 0, 0).
void BuildBall(Scene& scene);
// Render with 125 - depth, then turn.
void DrawBall(Scene& scene);

// Every coordinate one unit toward its target; then the counter, which sets the next shape
// after frames 100, 200, ..., 600.
void MorphStep(Scene& scene);
inline bool Morphing(const Scene& scene) {
    return scene.frame_counter < kLastMorphFrame;
}

// m = 1, A = 0, B = 180.
void StartPulse(Scene& scene);
// The pulse shape of m, A, B straight into the positions; then A, B += 15 and m += 1.
void PulseStep(Scene& scene);
inline bool Pulsing(const Scene& scene) {
    return scene.amplitude <= kLastAmplitude;
}

// Every component below 61 gains 3.
void WhiteStep(uint8_t* palette);

}  // namespace ball
