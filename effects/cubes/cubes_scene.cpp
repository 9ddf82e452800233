/*
 * Animates six spinning cubes that bounce between movable bounds, and paints them into the
 * caller's work buffer. BuildCubes sets everything but the canvas, which the caller supplies
 * before drawing. DrawCubes then takes the cubes through projection, motion, depth, filling and
 * turning, so a frame shows the positions and angles left by the previous one. CountFrame runs
 * once per frame and changes the bounds that the next motion step obeys.
 */
#include "effects/cubes/cubes_scene.h"

#include "effects/shared/depth_order.h"
#include "effects/shared/int16_math.h"
#include "effects/shared/random.h"

namespace cubes {

namespace {

constexpr int16_t kHalfEdge = 30;
constexpr int16_t kViewerDistance = 700;
constexpr int16_t kCubeOffset = 20;  // the projected cube's centre from its position
constexpr int16_t kLeftBound = 0;
constexpr int16_t kRightBound = 279;  // 320 - 41
constexpr int16_t kStartY = -50;
constexpr uint16_t kStartXRange = 269;
constexpr int16_t kCeilingDropFrame = 50;
constexpr int16_t kFloorGoneFrame = 350;
// Far below the 200 screen rows, so a falling cube can leave the picture before it meets this
// bound.
constexpr int16_t kFloorGoneBound = 500;

constexpr int8_t kModelSigns[kVertexCount][3] = {
    {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1},
    {1, 1, 1},  {1, -1, 1},  {-1, -1, 1},  {-1, 1, 1},
};
constexpr uint8_t kFaceVertices[kFaceCount][4] = {
    {1, 2, 3, 4}, {5, 6, 7, 8}, {1, 4, 8, 5}, {2, 1, 5, 6}, {3, 2, 6, 7}, {4, 3, 7, 8},
};

struct Motion {
    fx::AxisAngles steps;
    int16_t dx, dy;
};
constexpr Motion kMotions[kCubeCount] = {
    {{4, 6, 3}, -2, 4},  {{3, 2, 3}, 1, 3},  {{4, 2, -4}, 4, 6},
    {{-3, 6, 1}, -4, 5}, {{6, 2, 4}, -2, 6}, {{-3, 2, 5}, -5, 2},
};
constexpr fx::AxisAngles kStartAngles{180, 0, 0};

// Reads x and y before Move changes them. The rotated z values stay in the vertices for SetDepths.
void Project(Cube& cube) {
    for (Vertex& v : cube.vertices) {
        v.rotated = fx::Rotate(v.model, cube.angles);
        // Model corners lie about 52 from the centre, so d stays near 648..752 and the zero case
        // only guards the division.
        int16_t d = fx::Wrap16(v.rotated.z + kViewerDistance);
        if (d == 0) {
            d = 1;
        }
        v.screen.x = fx::Wrap16(fx::Perspective16(v.rotated.x, d) + kCubeOffset + cube.x);
        v.screen.y = fx::Wrap16(fx::Perspective16(v.rotated.y, d) + kCubeOffset + cube.y);
    }
}

// A cube past a bound is put back on it and its speed reversed. At the start y = -50 with dy = 4
// gives -46, above the top bound -40, so y becomes -40 and dy -4; the next frame gives -44, again
// -40, and dy is 4 once more. The third frame moves it down to -36.
void Move(Cube& cube, const Scene& scene) {
    cube.x = fx::Wrap16(cube.x + cube.dx);
    cube.y = fx::Wrap16(cube.y + cube.dy);
    if (cube.x < kLeftBound) {
        cube.x = kLeftBound;
        cube.dx = fx::Wrap16(-cube.dx);
    }
    if (cube.x > kRightBound) {
        cube.x = kRightBound;
        cube.dx = fx::Wrap16(-cube.dx);
    }
    if (cube.y < scene.top_bound) {
        cube.y = scene.top_bound;
        cube.dy = fx::Wrap16(-cube.dy);
    }
    if (cube.y > scene.bottom_bound) {
        cube.y = scene.bottom_bound;
        cube.dy = fx::Wrap16(-cube.dy);
    }
}

void SetDepths(Cube& cube) {
    for (Face& face : cube.faces) {
        int32_t sum = 0;
        for (uint8_t v : face.vertices) {
            sum += cube.vertices[v - 1].rotated.z;
        }
        face.depth = fx::DivTrunc(sum, 4);
    }
}

// Dropping the three farthest faces leaves three, the most a cube can show at once. They are
// filled far to near, using the depths SetDepths has just stored.
void HideAndDraw(Cube& cube, fx::SpanCanvas& canvas) {
    for (int i = 0; i < kHiddenFaces; ++i) {
        fx::TakeDeepest(cube.faces, kFaceCount);
    }
    for (int i = kHiddenFaces; i < kFaceCount; ++i) {
        const Face& face = cube.faces[fx::TakeDeepest(cube.faces, kFaceCount)];
        fx::ScreenPoint corners[4];
        for (int c = 0; c < 4; ++c) {
            corners[c] = cube.vertices[face.vertices[c] - 1].screen;
        }
        fx::FillQuad(canvas, corners, face.colour);
    }
}

}  // namespace

void BuildCubes(Scene& scene) {
    for (int k = 0; k < kCubeCount; ++k) {
        Cube& cube = scene.cubes[k];
        for (int v = 0; v < kVertexCount; ++v) {
            cube.vertices[v] = {};
            cube.vertices[v].model = {static_cast<int16_t>(kModelSigns[v][0] * kHalfEdge),
                                      static_cast<int16_t>(kModelSigns[v][1] * kHalfEdge),
                                      static_cast<int16_t>(kModelSigns[v][2] * kHalfEdge)};
        }
        for (int f = 0; f < kFaceCount; ++f) {
            Face& face = cube.faces[f];
            for (int c = 0; c < 4; ++c) {
                face.vertices[c] = kFaceVertices[f][c];
            }
            // Cube 0 gets colours 1..6 and cube 5 gets 31..36, so colour 0 is not used by a cube.
            face.colour = static_cast<uint8_t>(kFaceCount * k + f + 1);
            face.depth = 0;
        }
        cube.angles = kStartAngles;
        cube.steps = kMotions[k].steps;
        cube.dx = kMotions[k].dx;
        cube.dy = kMotions[k].dy;
        cube.y = kStartY;
    }
    // The start positions lie below 269 and so inside the right bound of 279.
    for (Cube& cube : scene.cubes) {
        cube.x = static_cast<int16_t>(fx::Random(kStartXRange));
    }
    scene.top_bound = kStartTopBound;
    scene.bottom_bound = kStartBottomBound;
    scene.frame_counter = 0;
}

// Project must come before SetDepths and HideAndDraw, which read its results. Cubes are painted in
// array order with no sorting between them, so a later cube covers an earlier one where they
// overlap.
void DrawCubes(Scene& scene) {
    for (Cube& cube : scene.cubes) {
        Project(cube);
    }
    for (Cube& cube : scene.cubes) {
        Move(cube, scene);
    }
    for (Cube& cube : scene.cubes) {
        SetDepths(cube);
    }
    for (Cube& cube : scene.cubes) {
        HideAndDraw(cube, scene.canvas);
    }
    for (Cube& cube : scene.cubes) {
        fx::StepAngles(cube.angles, cube.steps);
    }
}

// The counter rises by one from 0, so each equality is met once in a run, and the new bound then
// stays until BuildCubes resets it.
void CountFrame(Scene& scene) {
    scene.frame_counter = fx::Wrap16(scene.frame_counter + 1);
    if (scene.frame_counter == kCeilingDropFrame) {
        scene.top_bound = 0;
    }
    if (scene.frame_counter == kFloorGoneFrame) {
        scene.bottom_bound = kFloorGoneBound;
    }
}

}  // namespace cubes
