/*
 * Builds the sphere's vertices and faces once, then draws a frame per call: project every vertex,
 * average each face's depth, drop the farther half and fill the rest from far to near so nearer
 * faces cover deeper ones. BuildSphere must run before the first DrawSphere, and the caller must
 * set the canvas. Position and angles persist in Scene; each frame uses them before stepping them.
 */
#include "effects/sphere/sphere_scene.h"

#include "effects/shared/angles.h"
#include "effects/shared/depth_order.h"
#include "effects/shared/int16_math.h"

namespace sphere {

namespace {

constexpr int16_t kRadius = 60;
constexpr int kRings = 9;
constexpr int kRingPoints = 15;
constexpr int16_t kFirstLatitude = 108;
constexpr int16_t kLatitudeStep = 18;
constexpr int16_t kLongitudeStep = 24;
constexpr uint8_t kNorthPole = 1;
constexpr uint8_t kSouthPole = 137;
constexpr int16_t kViewerDistance = 350;
constexpr int16_t kCentreOffset = 45;
constexpr int16_t kStepX = 2;
// From 199, 96 steps of -3 leave y at -89, still running; the 97th gives -92 and ends the flight.
constexpr int16_t kStepY = -3;
constexpr fx::AxisAngles kTurn{4, 6, 3};

int16_t Scaled(int16_t table_entry, int16_t factor) {
    return fx::Wrap16(fx::DivTrunc(fx::Mul16(table_entry, factor), 128));
}

// Vertex number of point j (1..15) of ring i (1..9).
uint8_t R(int i, int j) {
    // Numbers run from R(1, 1) = 2 to R(9, 15) = 136, leaving 1 and 137 for the poles; array
    // indexes are the number minus one.
    return static_cast<uint8_t>(1 + (i - 1) * kRingPoints + j);
}

void SetFace(Scene& scene, int number, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    scene.faces[number - 1] = {{a, b, c, d}, 0};
}

}  // namespace

void BuildSphere(Scene& scene) {
    const fx::AngleTables& t = fx::Angles();
    scene.vertices[kNorthPole - 1] = {};
    scene.vertices[kNorthPole - 1].model = {0, kRadius, 0};
    for (int i = 1; i <= kRings; ++i) {
        const int phi = kFirstLatitude + kLatitudeStep * (i - 1);
        const int16_t r = Scaled(t.C[phi], kRadius);
        const int16_t y = Scaled(t.S[phi], kRadius);
        for (int j = 1; j <= kRingPoints; ++j) {
            const int theta = kLongitudeStep * (j - 1);
            SphereVertex& v = scene.vertices[R(i, j) - 1];
            v = {};
            v.model = {Scaled(t.S[theta], r), y, Scaled(t.C[theta], r)};
        }
    }
    scene.vertices[kSouthPole - 1] = {};
    scene.vertices[kSouthPole - 1].model = {0, static_cast<int16_t>(-kRadius), 0};

    for (int j = 1; j <= 14; ++j) {
        // The pole fills both the first and last corner, so the four-corner filler can draw a
        // triangle.
        SetFace(scene, j, kNorthPole, R(1, j), R(1, j + 1), kNorthPole);
    }
    SetFace(scene, 15, kNorthPole, R(1, 15), R(1, 1), kNorthPole);
    for (int a = 1; a <= 8; ++a) {
        for (int b = 1; b <= 14; ++b) {
            SetFace(scene, a * 15 + b, R(a + 1, b), R(a + 1, b + 1), R(a, b + 1), R(a, b));
        }
        // The seam needs its own call because the numbering does not wrap: R(1, 16) would be 17,
        // the first point of ring 2.
        SetFace(scene, a * 15 + 15, R(a + 1, 15), R(a, 15), R(a, 1), R(a + 1, 1));
    }
    for (int j = 1; j <= 14; ++j) {
        SetFace(scene, 135 + j, kSouthPole, R(9, 16 - j), R(9, 15 - j), kSouthPole);
    }
    SetFace(scene, 150, kSouthPole, R(9, 1), R(9, 15), kSouthPole);

    scene.angles = {180, 0, 0};
    scene.x = kStartX;
    scene.y = kStartY;
}

void DrawSphere(Scene& scene) {
    for (SphereVertex& v : scene.vertices) {
        v.rotated = fx::Rotate(v.model, scene.angles);
        int16_t d = fx::Wrap16(v.rotated.z + kViewerDistance);
        if (d == 0) {
            d = 1;
        }
        v.screen.x = fx::Wrap16(fx::Perspective16(v.rotated.x, d) + kCentreOffset + scene.x);
        v.screen.y = fx::Wrap16(fx::Perspective16(v.rotated.y, d) + kCentreOffset + scene.y);
    }
    scene.x = fx::Wrap16(scene.x + kStepX);
    scene.y = fx::Wrap16(scene.y + kStepY);
    for (SphereFace& face : scene.faces) {
        int32_t sum = 0;
        for (uint8_t corner : face.corners) {
            sum += scene.vertices[corner - 1].rotated.z;
        }
        // A triangle counts its pole twice: pole z 60 with two corners at 40 gives 200 / 4 = 50.
        face.depth = fx::DivTrunc(sum, 4);
    }
    for (int i = 0; i < kFaceCount - kDrawnFaces; ++i) {
        fx::TakeDeepest(scene.faces, kFaceCount);
    }
    for (int i = 0; i < kDrawnFaces; ++i) {
        SphereFace& face = scene.faces[fx::FindDeepest(scene.faces, kFaceCount)];
        fx::ScreenPoint corners[4];
        for (int c = 0; c < 4; ++c) {
            corners[c] = scene.vertices[face.corners[c] - 1].screen;
        }
        fx::FillQuad(scene.canvas, corners, DepthColour(face.depth));
        // Marked only after the colour is read, so the next search passes over this face; the
        // depths are computed afresh next frame.
        face.depth = fx::kTakenDepth;
    }
    fx::StepAngles(scene.angles, kTurn);
}

}  // namespace sphere
