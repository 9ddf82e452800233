// The closing shutter: two 24-row bands of the screen slide towards each other a row per
// step. The row a band leaves behind keeps its content, so each band's outer row is drawn
// out into a trail behind it.
#pragma once

#include <cstdint>

namespace grains {

inline constexpr int kBandRows = 24;

struct Shutter {
    int upper = 30;   // top row of the upper band
    int lower = 148;  // top row of the lower band
};

// One step on a 320 x 200 screen; true once the bands meet.
bool ShutterStep(uint8_t* screen, Shutter& shutter);

}  // namespace grains
