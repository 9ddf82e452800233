/*
 * Lays out the ball grid and composes frames in passes over shared Scene state: rotation of all
 * points, depth ordering, projection, then drawing in that order. BuildFace must come first.
 * ComposeFrame draws over whatever work holds and clears nothing, so the caller restores the
 * picture between frames, and it advances the sways and angles only after drawing. CountFrame
 * follows once per frame, since the smile depends on the exact count.
 */
#include "effects/smiley/smiley_scene.h"

#include "effects/shared/angles.h"
#include "effects/shared/depth_order.h"
#include "effects/shared/int16_math.h"

namespace smiley {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int32_t kViewerDistance = 300;
constexpr int32_t kOriginX = 154;
constexpr int32_t kOriginY = 96;
constexpr int32_t kSwayWidth = 64;
constexpr int32_t kBobHeight = 32;
constexpr int32_t kTableScale = 128;
constexpr int16_t kSwayStep = 4;
constexpr int16_t kBobStep = 7;
constexpr fx::AxisAngles kTurn{3, 3, 3};

constexpr int kGridColumns = 8;
constexpr int16_t kColumnX[kGridColumns] = {-49, -35, -21, -7, 7, 21, 35, 49};

// One row of the face: its y and which of the eight grid columns hold a ball.
struct FaceRow {
    int16_t y;
    const char* balls;
};
constexpr FaceRow kFace[] = {
    {63, ".XXXXXX."}, {49, "XXXXXXXX"},  {35, "XX.XX.XX"},  {21, "XXXXXXXX"},  {7, "XXXXXXXX"},
    {-7, "XXXXXXXX"}, {-21, "X......X"}, {-35, "X.XXXX.X"}, {-49, "XXXXXXXX"}, {-63, ".XXXXXX."},
};
// Points 38 and 43, the mouth's corners, rise from row -7 to row -35 when it smiles.
constexpr int kMouthCorners[] = {38, 43};
// Row -7 follows 36 balls and holds points 37 to 44, so 38 and 43 sit at x -35 and 35. Row -35 has
// gaps at just those columns, which the two balls fill.
constexpr int16_t kSmileRow = -35;

}  // namespace

void BuildFace(Scene& scene) {
    int n = 0;
    for (const FaceRow& row : kFace) {
        for (int c = 0; c < kGridColumns; ++c) {
            if (row.balls[c] == 'X') {
                scene.points[n++] = {{kColumnX[c], row.y, 0}, {}, {}};
            }
        }
    }
    scene.angles = {180, 0, 0};
    scene.sway = 0;
    scene.bob = 0;
    scene.frame_counter = 0;
    scene.changed = {fx::kEmptyRows, fx::kAllRows};
}

void ComposeFrame(Scene& scene, uint8_t* work, const uint8_t* ball) {
    for (FacePoint& p : scene.points) {
        p.rotated = fx::Rotate(p.model, scene.angles);
    }
    fx::BuildFarFirstOrder(
        kPointCount, [&scene](int i) { return scene.points[i].rotated.z; }, scene.order);

    scene.changed.current = fx::kEmptyRows;
    const int32_t sway_x = fx::DivTrunc(fx::Sin(scene.sway) * kSwayWidth, kTableScale);
    const int32_t bob_y = fx::DivTrunc(fx::Sin(scene.bob) * kBobHeight, kTableScale);
    for (FacePoint& p : scene.points) {
        int32_t d = p.rotated.z + kViewerDistance;
        if (d == 0) {
            d = -1;
        }
        // With no sway, a point at x 49 and z 0 lands at 49 * 256 / 300 = 41, plus 154, column
        // 195.
        p.screen.x = fx::Wrap16(fx::DivTrunc(p.rotated.x * 256, d) + kOriginX + sway_x);
        p.screen.y = fx::Wrap16(fx::DivTrunc(p.rotated.y * 256, d) + kOriginY + bob_y);
        fx::Widen(scene.changed.current, p.screen.y, p.screen.y);
    }
    for (const uint8_t i : scene.order) {
        DrawBall(work, ball, scene.points[i].screen.x, scene.points[i].screen.y);
    }

    scene.sway = fx::WrapAngle(scene.sway + kSwayStep);
    scene.bob = fx::WrapAngle(scene.bob + kBobStep);
    fx::StepAngles(scene.angles, kTurn);
    // Only the sprites' top rows were gathered, so the lower bound moves down by the sprite height
    // before it is merged into the previous range.
    scene.changed.current.high = fx::Wrap16(scene.changed.current.high + kBallSize);
    fx::WidenPrevious(scene.changed);
}

void CountFrame(Scene& scene) {
    ++scene.frame_counter;
    if (scene.frame_counter == kSmileFrame) {
        for (const int corner : kMouthCorners) {
            scene.points[corner - 1].model.y = kSmileRow;
        }
    }
}

void DrawBall(uint8_t* work, const uint8_t* ball, int px, int py) {
    for (int r = 0; r < kBallSize; ++r) {
        const int y = py + r;
        if (y < 0 || y >= kHeight) {
            continue;
        }
        for (int c = 0; c < kBallSize; ++c) {
            const int x = px + c;
            const uint8_t b = ball[r * kBallSize + c];
            if (b == 0 || x < 0 || x >= kWidth) {
                continue;
            }
            // The screen column decides, not the ball, so one sprite can show both shades: a 40 is
            // written as 24 at column 159 and as 40 at column 160.
            work[y * kWidth + x] = x < kSplitColumn ? static_cast<uint8_t>(b - kLeftHalfShift) : b;
        }
    }
}

}  // namespace smiley
