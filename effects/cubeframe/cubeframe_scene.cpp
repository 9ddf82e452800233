/*
 * Turns eight cubes and twelve line segments as one body and paints them far to near into the
 * caller's work buffer. BuildScene must run first; it leaves canvas alone, so the caller sets that
 * before DrawScene. DrawScene computes transformed points and depths, sorts the twenty items and
 * paints them, reusing one face table for cube after cube. Angles persist in Scene between frames:
 * cubes step theirs as they are drawn, the whole body only in TurnScene. RotateCycledEntries
 * stands apart and works just on the palette bytes it is given.
 */
#include "effects/cubeframe/cubeframe_scene.h"

#include <cstring>

#include "effects/shared/depth_order.h"
#include "effects/shared/int16_math.h"
#include "effects/shared/random.h"

namespace cubeframe {

namespace {

constexpr int32_t kHalfEdge = 15;
// kSegments repeats this 50 as literals, so the two must change together. Its lines run only from
// -25 to 25, which leaves the corners to the cubes.
constexpr int32_t kFrameHalfEdge = 50;
constexpr int32_t kViewerDistance = 430;
constexpr int16_t kCentreX = 159;
constexpr int16_t kCentreY = 99;
constexpr int kHiddenFaces = 2;
constexpr uint16_t kAngleRange = 360;
constexpr uint16_t kStepRange = 9;
constexpr int16_t kStepOffset = 4;
constexpr fx::AxisAngles kGlobalSteps{3, 4, 2};
constexpr int kWidth = 320;
constexpr int kHeight = 200;

constexpr int kFirstCycled = 16;
constexpr int kBlocks = 10;
constexpr int kBlockBytes = 30;
constexpr int kShades = 10;

// Used twice: row v times 15 is corner v of a cube, row k times 50 is the centre of cube k. Cube 0
// therefore sits at (50, 50, -50).
constexpr int8_t kCornerSigns[kVertexCount][3] = {
    {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1},
    {1, 1, 1},  {1, -1, 1},  {-1, -1, 1},  {-1, 1, 1},
};
// Numbers are 1-based, so users subtract 1. Each row goes round the face's edge; swapping two
// neighbours would cross the quad.
constexpr uint8_t kFaceVertices[kFaceCount][4] = {
    {1, 2, 3, 4}, {5, 6, 7, 8}, {1, 4, 8, 5}, {2, 1, 5, 6}, {3, 2, 6, 7}, {4, 3, 7, 8},
};
// A cube uses its base and the next five entries, 240..245 for the first. All lie above the cycled
// 16..115 and below kLineColour.
constexpr uint8_t kColourBases[kCubeCount] = {240, 224, 208, 192, 176, 160, 144, 128};
// Segments 1..4 (y = +50); 5..8 are the same with y negated; 9..12 the upright edges.
constexpr int16_t kSegments[kSegmentCount][2][3] = {
    {{-25, 50, -50}, {25, 50, -50}},   {{50, 50, -25}, {50, 50, 25}},
    {{25, 50, 50}, {-25, 50, 50}},     {{-50, 50, -25}, {-50, 50, 25}},
    {{-25, -50, -50}, {25, -50, -50}}, {{50, -50, -25}, {50, -50, 25}},
    {{25, -50, 50}, {-25, -50, 50}},   {{-50, -50, -25}, {-50, -50, 25}},
    {{-50, -25, -50}, {-50, 25, -50}}, {{50, -25, -50}, {50, 25, -50}},
    {{50, -25, 50}, {50, 25, 50}},     {{-50, -25, 50}, {-50, 25, 50}},
};

fx::Point3 Rotated(fx::Point3 p, fx::AxisAngles angles) {
    return fx::Rotate(p, angles, fx::RotationMath::wide_truncate);
}

fx::Point3 ModelPoint(const Vertex& v) {
    return {static_cast<int16_t>(v.model_x), static_cast<int16_t>(v.model_y),
            static_cast<int16_t>(v.model_z)};
}

// A point at x = 65, z = 0 gives 65 * 256 / 430 = 38, so column 159 + 38 = 197. A larger z means a
// larger divisor and a point nearer the centre, which is why the largest z counts as deepest.
void Project(Vertex& v) {
    int32_t d = v.transformed.z + kViewerDistance;
    if (d == 0) {
        d = 1;
    }
    v.screen.x = fx::Wrap16(fx::DivTrunc(v.transformed.x * 256, d) + kCentreX);
    v.screen.y = fx::Wrap16(fx::DivTrunc(v.transformed.y * 256, d) + kCentreY);
}

// Needs the cube's transformed points from DrawScene. The face depths are overwritten here, so one
// cube must be finished before the next begins.
void DrawCube(Cube& cube, Face (&faces)[kFaceCount], fx::SpanCanvas& canvas) {
    for (Vertex& v : cube.vertices) {
        Project(v);
    }
    for (Face& face : faces) {
        int32_t sum = 0;
        for (uint8_t v : face.vertices) {
            sum += cube.vertices[v - 1].transformed.z;
        }
        face.depth = fx::DivTrunc(sum, 4);
    }
    // The two farthest faces are taken and dropped. Four remain, one more than a cube can show at
    // once, and painting them far to near lets the nearer ones cover it.
    for (int i = 0; i < kHiddenFaces; ++i) {
        fx::TakeDeepest(faces, kFaceCount);
    }
    for (int i = kHiddenFaces; i < kFaceCount; ++i) {
        const Face& face = faces[fx::TakeDeepest(faces, kFaceCount)];
        fx::ScreenPoint corners[4];
        for (int c = 0; c < 4; ++c) {
            corners[c] = cube.vertices[face.vertices[c] - 1].screen;
        }
        fx::FillQuad(canvas, corners, static_cast<uint8_t>(cube.colour_base + face.number - 1));
    }
    fx::StepAngles(cube.angles, cube.steps);
}

// The segments stay near the centre, so the walk is never clipped in practice; points off
// the buffer are dropped all the same.
void DrawLine(uint8_t* work, fx::ScreenPoint from, fx::ScreenPoint to) {
    fx::WalkEdge(from.x, from.y, to.x, to.y, [work](int32_t x, int32_t y) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
            work[y * kWidth + x] = kLineColour;
        }
    });
}

int16_t RandomStep() {
    return static_cast<int16_t>(fx::Random(kStepRange) - kStepOffset);
}

}  // namespace

void BuildScene(Scene& scene) {
    for (int k = 0; k < kCubeCount; ++k) {
        Cube& cube = scene.cubes[k];
        for (int v = 0; v < kVertexCount; ++v) {
            cube.vertices[v] = {};
            cube.vertices[v].model_x = kCornerSigns[v][0] * kHalfEdge;
            cube.vertices[v].model_y = kCornerSigns[v][1] * kHalfEdge;
            cube.vertices[v].model_z = kCornerSigns[v][2] * kHalfEdge;
        }
        cube.colour_base = kColourBases[k];
    }
    for (int f = 0; f < kFaceCount; ++f) {
        std::memcpy(scene.faces[f].vertices, kFaceVertices[f], 4);
        scene.faces[f].number = static_cast<uint8_t>(f + 1);
        scene.faces[f].depth = 0;
    }
    // The draws come from one shared sequence, so their order decides which cube gets which
    // values; the scene test checks them cube by cube. A step of 0 is possible and leaves that
    // angle still.
    for (Cube& cube : scene.cubes) {
        cube.angles.a1 = static_cast<int16_t>(fx::Random(kAngleRange));
        cube.angles.a2 = static_cast<int16_t>(fx::Random(kAngleRange));
        cube.angles.a3 = static_cast<int16_t>(fx::Random(kAngleRange));
        cube.steps.a1 = RandomStep();
        cube.steps.a2 = RandomStep();
        cube.steps.a3 = RandomStep();
    }
    for (int e = 0; e < kSegmentCount; ++e) {
        for (int end = 0; end < 2; ++end) {
            Vertex& point = scene.frame_points[2 * e + end];
            point = {};
            point.model_x = kSegments[e][end][0];
            point.model_y = kSegments[e][end][1];
            point.model_z = kSegments[e][end][2];
        }
    }
    scene.global_angles = {180, 0, 0};
}

void DrawScene(Scene& scene) {
    for (int k = 0; k < kCubeCount; ++k) {
        Cube& cube = scene.cubes[k];
        // The order matters: spin about the cube's own centre, shift to its corner, then turn
        // about the frame's centre. Shifting first would make the cube's own spin swing it round
        // the frame.
        for (Vertex& v : cube.vertices) {
            fx::Point3 p = Rotated(ModelPoint(v), cube.angles);
            p.x = fx::Wrap16(p.x + kCornerSigns[k][0] * kFrameHalfEdge);
            p.y = fx::Wrap16(p.y + kCornerSigns[k][1] * kFrameHalfEdge);
            p.z = fx::Wrap16(p.z + kCornerSigns[k][2] * kFrameHalfEdge);
            v.transformed = Rotated(p, scene.global_angles);
        }
    }
    for (Vertex& point : scene.frame_points) {
        point.transformed = Rotated(ModelPoint(point), scene.global_angles);
        Project(point);
    }
    // A cube is sorted by its first corner alone, and that corner moves with the spin as well as
    // with the global turn.
    for (int k = 0; k < kCubeCount; ++k) {
        scene.item_depth[k] = scene.cubes[k].vertices[0].transformed.z;
    }
    for (int e = 0; e < kSegmentCount; ++e) {
        const int16_t sum = fx::Wrap16(scene.frame_points[2 * e].transformed.z +
                                       scene.frame_points[2 * e + 1].transformed.z);
        scene.item_depth[kCubeCount + e] = fx::DivTrunc(sum, 2);
    }
    fx::BuildFarFirstOrder(
        kItemCount, [&scene](int i) { return scene.item_depth[i]; }, scene.order);
    for (uint8_t item : scene.order) {
        if (item < kCubeCount) {
            DrawCube(scene.cubes[item], scene.faces, scene.canvas);
        } else {
            // Item 10 is segment 2, whose ends are frame points 4 and 5.
            const int e = item - kCubeCount;
            DrawLine(scene.canvas.work, scene.frame_points[2 * e].screen,
                     scene.frame_points[2 * e + 1].screen);
        }
    }
}

void TurnScene(Scene& scene) {
    fx::StepAngles(scene.global_angles, kGlobalSteps);
}

// Treats the 100 entries as ten blocks of ten shades. After one call entry 16 holds what entry 37
// held: two blocks on, one shade on. Ten calls bring the palette back to where it started.
void RotateCycledEntries(uint8_t* palette) {
    uint8_t* cycled = palette + 3 * kFirstCycled;
    for (int turn = 0; turn < 2; ++turn) {
        uint8_t first[kBlockBytes];
        std::memcpy(first, cycled, kBlockBytes);
        std::memmove(cycled, cycled + kBlockBytes, (kBlocks - 1) * kBlockBytes);
        std::memcpy(cycled + (kBlocks - 1) * kBlockBytes, first, kBlockBytes);
    }
    // Each block turns within itself, its first shade going to its end, so shades never cross into
    // a neighbouring block here.
    for (int b = 0; b < kBlocks; ++b) {
        uint8_t* block = cycled + b * kBlockBytes;
        uint8_t first[3];
        std::memcpy(first, block, 3);
        std::memmove(block, block + 3, (kShades - 1) * 3);
        std::memcpy(block + (kShades - 1) * 3, first, 3);
    }
}

}  // namespace cubeframe
