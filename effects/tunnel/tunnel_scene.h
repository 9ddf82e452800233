// The wire tunnel: 16 rings of 20 points racing towards the viewer inside a white-framed
// window, each ring joined to the next; a ring that reaches the viewer reappears at the far
// end, set off-centre along a turning circle once the snake has begun. The program
// (part_tunnel.cpp) fades, paces and shows the window.
#pragma once

#include <cstdint>

#include "effects/shared/span_table.h"

namespace tunnel {

inline constexpr int kRingCount = 16;
inline constexpr int kRingPoints = 20;
inline constexpr int32_t kFrames = 295;
inline constexpr int32_t kFadeAfter = 260;  // the target fades in every frame above this

// The window the tunnel is seen through, and its white frame one pixel outside it.
inline constexpr int kWindowLeft = 50;
inline constexpr int kWindowRight = 269;
inline constexpr int kWindowTop = 30;
inline constexpr int kWindowBottom = 169;
inline constexpr uint8_t kFrameColour = 255;

struct Ring {
    int16_t z = 0;
    int16_t x[kRingPoints] = {};  // relative to the tunnel axis
    int16_t y[kRingPoints] = {};
    fx::ScreenPoint screen[kRingPoints];
};

struct Scene {
    Ring rings[kRingCount];
    uint8_t order[kRingCount];  // ring indexes, nearest first
    int16_t distance = 1000;    // the viewer's
    int16_t amplitude = 0;      // of the snake, 0..10
    int16_t phase = 0;          // of the snake, degrees
    int32_t frame_counter = 0;
};

// Entries 0..254 red = index / 4, entry 255 white.
void BuildTargetPalette(uint8_t* palette);
// Ring r at depth 13 (r - 1), centred; the phase steps on for each ring.
void BuildRings(Scene& scene);

// Project every point, draw the 15 x 40 lines into work clipped to the window, move the
// rings on.
void ComposeFrame(Scene& scene, uint8_t* work);
// Counts the frame: the zoom, the snake; true when this frame fades the palette.
bool CountFrame(Scene& scene);
inline bool Running(const Scene& scene) {
    return scene.frame_counter < kFrames;
}

// The white frame around the window.
void DrawWindowFrame(uint8_t* work);
// Columns 50..269 of rows 30..169 back to 0.
void ClearWindow(uint8_t* work);
// Every component above 1 loses 2.
void FadeTargetStep(uint8_t* palette);

}  // namespace tunnel
