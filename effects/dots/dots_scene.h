// The morphing dots: 800 dots glide one unit per axis per frame towards the shapes of a
// fixed schedule while the set turns about three axes and sways. The program
// (part_dots.cpp) paces the frames and plots straight onto the screen.
#pragma once

#include <cstdint>

#include "effects/shared/rotation.h"
#include "effects/shared/span_table.h"

namespace dots {

inline constexpr int kDotCount = 800;
inline constexpr int32_t kFrames = 1230;

struct Dot {
    fx::Point3 position;
    fx::Point3 rotated;
    fx::ScreenPoint screen;
    fx::ScreenPoint old_screen;
};

struct Scene {
    Dot dots[kDotCount];
    fx::Point3 targets[kDotCount];
    fx::AxisAngles angles;
    int16_t sway_phase = 0;
    int32_t frame_counter = 0;
};

// Every dot, target and old position at 0, the angles and the sway at 0, counter 0.
void ResetScene(Scene& scene);
// Rotate, project and sway every dot (steps before the retrace).
void ProjectDots(Scene& scene);
// Erase the previous frame's pixels, plot this frame's in depth colours, remember them.
void EraseAndDraw(Scene& scene, uint8_t* screen);
// Turn, glide, count the frame and set the shapes that the schedule names for it.
void AdvanceDots(Scene& scene);
inline bool Running(const Scene& scene) {
    return scene.frame_counter != kFrames;
}

// The depth colour of a dot: (z + 120) / 10, nearer dots lower entries.
uint8_t DepthColour(int16_t rotated_z);

}  // namespace dots
