// Doriat Vuskel, the setup program's guide: a small person in a green jacket, drawn from
// body parts (round-ended limbs, a head with hair, nose and eye) lit from the upper left,
// with a dark outline so the figure stands off the stage.
//
// Walking frames face left. The program plays them 6, 5, 4, 3, 2, 1 and moves the figure
// left 5, 5, 12, 5, 6, 11 pixels after them; the feet are placed so that the foot on the
// ground keeps its place on the stage over those steps (two strides of 22 pixels).
// Standing frames face the viewer; 2 waves.
#pragma once

#include "lib/image.h"

namespace setup_art {

inline constexpr int kFigureWidth = 29;
inline constexpr int kWalkingRows = 49;
inline constexpr int kStandingRows = 50;

// Frame 1..6.
assetlib::Image WalkingFrame(int frame);
// Frame 1..2.
assetlib::Image StandingFrame(int frame);

}  // namespace setup_art
