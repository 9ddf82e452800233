/*
 * Builds, morphs and pulses a checkered ring mesh held in one Scene. Each shape is a ring profile,
 * a latitude and a radius per ring plus a height, which LayShape turns into points. BuildBall must
 * come first; each frame then draws the vertices and moves them, either a unit toward the targets
 * or straight onto a computed pulse shape. The caller supplies the canvas, which BuildBall leaves
 * alone, and calls StartPulse between the two phases.
 */
#include "effects/ball/ball_scene.h"

#include "effects/shared/angles.h"
#include "effects/shared/int16_math.h"

namespace ball {

namespace {

constexpr int16_t kRadius = 60;
constexpr int16_t kTorusRadius = 80;
constexpr int16_t kTorusHeight = 30;
constexpr int16_t kPulseStep = 15;
constexpr int kPaletteBytes = 768;
constexpr uint8_t kWhiteBelow = 61;
constexpr uint8_t kWhiteGain = 3;

// p(1) = first, then + step, less `wrap` when above `limit`.
void ProfileAngles(int16_t (&angles)[mesh::kRings], int16_t first, int16_t step, int16_t limit,
                   int16_t wrap) {
    // An angle equal to the limit is kept and only one past it wraps. With 90, 36, 270 and 180 the
    // row runs 90, 126, 162, 198, 234, 270, then 306 - 180 = 126.
    int16_t p = first;
    for (int r = 0; r < mesh::kRings; ++r) {
        angles[r] = p;
        p = static_cast<int16_t>(p + step);
        if (p > limit) {
            p = static_cast<int16_t>(p - wrap);
        }
    }
}

// Standard latitudes, R(r) = C[p(r)] x scale / 128.
mesh::RingProfile FromAngles(const int16_t (&p)[mesh::kRings], int16_t scale, int16_t height) {
    mesh::RingProfile profile{};
    for (int r = 1; r <= mesh::kRings; ++r) {
        profile.latitude[r - 1] = mesh::StandardLatitude(r);
        profile.radius[r - 1] = mesh::Scaled(fx::Cos(p[r - 1]), scale);
    }
    profile.height = height;
    return profile;
}

// Angles held within 90..270 have no positive cosine, so the radius swings between 0 and -kRadius
// without changing sign.
mesh::RingProfile WavyProfile(int16_t step) {
    int16_t p[mesh::kRings];
    ProfileAngles(p, 90, step, 270, 180);
    return FromAngles(p, kRadius, kRadius);
}

mesh::Mesh MeshOf(Scene& scene) {
    return {scene.vertices, mesh::kRingVertices, scene.quads, mesh::kRingQuads};
}

// Goes through a scratch array because LayShape fills bare points, while the scene keeps each
// position inside a MeshVertex.
void SetPositions(Scene& scene, const mesh::RingProfile& profile) {
    fx::Point3 points[mesh::kRingVertices];
    mesh::LayShape(profile, points);
    for (int v = 0; v < mesh::kRingVertices; ++v) {
        scene.vertices[v].position = points[v];
    }
}

int16_t TowardTarget(int16_t value, int16_t target) {
    if (value < target) {
        return static_cast<int16_t>(value + 1);
    }
    if (value > target) {
        return static_cast<int16_t>(value - 1);
    }
    return value;
}

}  // namespace

mesh::RingProfile TargetProfile(int shape) {
    switch (shape) {
        case 2: {
            mesh::RingProfile cylinder = mesh::BallProfile();
            for (int16_t& radius : cylinder.radius) {
                radius = -kRadius;
            }
            return cylinder;
        }
        case 3:
            return WavyProfile(36);
        case 4:
            return WavyProfile(54);
        case 5: {
            int16_t p[mesh::kRings];
            ProfileAngles(p, 90, 9, 360, 360);
            return FromAngles(p, kRadius, kRadius);
        }
        case 6: {
            int16_t p[mesh::kRings];
            ProfileAngles(p, 120, 12, 360, 360);
            mesh::RingProfile torus = FromAngles(p, kTorusRadius, kTorusHeight);
            // Must follow FromAngles, whose standard latitudes it replaces. The limit keeps 360
            // itself; an angle after it would be 36.
            ProfileAngles(torus.latitude, 0, 36, 360, 360);
            return torus;
        }
        default:
            // Shapes 1 and 7 land here, as does any number outside 2..6.
            return mesh::BallProfile();
    }
}

void BuildBall(Scene& scene) {
    mesh::LayShape(TargetProfile(1), scene.targets);
    mesh::BuildRingQuads(scene.quads);
    // Band 1, point 1 is quad 0 with the even sum 2, so it is drawn; point 2 is quad 1 with sum 3,
    // so it is not.
    for (int b = 1; b < mesh::kRings; ++b) {
        for (int k = 1; k <= mesh::kRingPoints; ++k) {
            scene.quads[(b - 1) * mesh::kRingPoints + k - 1].drawn = (b + k) % 2 == 0 ? 1 : 0;
        }
    }
    for (mesh::MeshVertex& v : scene.vertices) {
        v = {};
    }
    scene.camera = mesh::Camera{};
    scene.frame_counter = 0;
}

void DrawBall(Scene& scene) {
    mesh::RenderMesh(MeshOf(scene), scene.camera, scene.canvas, mesh::DepthColour);
    // Turning after the render lets the first frame show the rotation BuildBall set.
    fx::StepAngles(scene.camera.angles, kTurn);
}

void MorphStep(Scene& scene) {
    for (int v = 0; v < mesh::kRingVertices; ++v) {
        fx::Point3& p = scene.vertices[v].position;
        const fx::Point3& t = scene.targets[v];
        p = {TowardTarget(p.x, t.x), TowardTarget(p.y, t.y), TowardTarget(p.z, t.z)};
    }
    ++scene.frame_counter;
    // The move above comes first, so step 100 still heads for shape 1. At 600 the quotient 6
    // selects shape 7; at 700 it is 7, which fails the count test, and the ball stays the target.
    if (scene.frame_counter % kShapeInterval == 0 &&
        scene.frame_counter / kShapeInterval < kShapeCount) {
        mesh::LayShape(TargetProfile(scene.frame_counter / kShapeInterval + 1), scene.targets);
    }
}

void StartPulse(Scene& scene) {
    scene.amplitude = 1;
    scene.pulse_a = 0;
    scene.pulse_b = 180;
}

void PulseStep(Scene& scene) {
    const int16_t m = scene.amplitude;
    // The two angles stay half a turn apart, so width grows while height shrinks. At m = 55,
    // pulse_a is 54 x 15 = 810, wrapped to 90, giving a width of about 115 and a height of about
    // 5.
    const int16_t width = fx::Wrap16(mesh::Scaled(fx::Sin(scene.pulse_a), m) + kRadius);
    mesh::RingProfile profile{};
    for (int r = 1; r <= mesh::kRings; ++r) {
        profile.latitude[r - 1] = mesh::StandardLatitude(r);
        profile.radius[r - 1] = mesh::Scaled(width, fx::Cos(mesh::StandardLatitude(r)));
    }
    profile.height = fx::Wrap16(mesh::Scaled(fx::Sin(scene.pulse_b), m) + kRadius);
    SetPositions(scene, profile);
    scene.pulse_a = fx::WrapAngle(scene.pulse_a + kPulseStep);
    scene.pulse_b = fx::WrapAngle(scene.pulse_b + kPulseStep);
    ++scene.amplitude;
}

void WhiteStep(uint8_t* palette) {
    for (int i = 0; i < kPaletteBytes; ++i) {
        // The highest value that still gains is 60, so no component is pushed past 63, the DAC's
        // maximum. A component starting at 0 reaches 63 after 21 steps, within the 22 the program
        // runs.
        if (palette[i] < kWhiteBelow) {
            palette[i] = static_cast<uint8_t>(palette[i] + kWhiteGain);
        }
    }
}

}  // namespace ball
