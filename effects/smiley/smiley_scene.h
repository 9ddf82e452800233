// The ball smiley: a flat face of 66 ball sprites that turns about three axes, sways and
// bobs, drawn far to near over a background picture; after frame 200 the mouth's corners
// turn up. The program (part_smiley.cpp) runs the palettes and shows the changed rows.
#pragma once

#include <cstdint>

#include "effects/shared/changed_rows.h"
#include "effects/shared/rotation.h"
#include "effects/shared/span_table.h"

namespace smiley {

inline constexpr int kPointCount = 66;
inline constexpr int kBallSize = 13;
inline constexpr int kBallBytes = kBallSize * kBallSize;
inline constexpr int32_t kSmileFrame = 200;
inline constexpr int32_t kDarkFrame = 350;
inline constexpr int32_t kLastFrame = 414;
// The left half of the screen draws a ball 16 entries lower.
inline constexpr int kSplitColumn = 160;
inline constexpr uint8_t kLeftHalfShift = 16;

struct FacePoint {
    fx::Point3 model;
    fx::Point3 rotated;
    fx::ScreenPoint screen;  // the sprite's top-left corner
};

struct Scene {
    FacePoint points[kPointCount];
    uint8_t order[kPointCount];  // point indexes, farthest first
    fx::AxisAngles angles{180, 0, 0};
    int16_t sway = 0;  // u: the horizontal sway
    int16_t bob = 0;   // v: the vertical bob
    int32_t frame_counter = 0;
    fx::ChangedRows changed;
};

// The face with its frowning mouth, the angles and the sways at their start.
void BuildFace(Scene& scene);
// Rotate, order, project with the sway, draw the 66 balls into work, turn; leaves this
// frame's sprite rows in changed.current and widens changed.previous by them.
void ComposeFrame(Scene& scene, uint8_t* work, const uint8_t* ball);
// Counts the frame; at frame 200 the mouth's corners move up.
void CountFrame(Scene& scene);
inline bool Running(const Scene& scene) {
    return scene.frame_counter < kLastFrame;
}

// The 13 x 13 sprite with its top-left at (px, py); 0 is transparent. Cut at the edges of
// the 320 x 200 buffer.
void DrawBall(uint8_t* work, const uint8_t* ball, int px, int py);

}  // namespace smiley
