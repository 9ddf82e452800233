// The setup background: a small theatre stage. A dark backdrop under a spotlight, a red
// velvet valance with a gold fringe, tied-back side curtains, a plank floor in perspective
// with footlights, and the dark wooden front of the stage with a brass name plate.
//
// The setup program's bands lie on calm parts of it: the messages (rows 49..70) on the
// backdrop, the figure (rows 80..129, feet at 128) on the floor and the typed numbers (rows
// 143..152, from the left edge) on the stage front's top rail.
#pragma once

#include "lib/image.h"
#include "lib/palette.h"

namespace setup_art {

inline constexpr int kFloorTop = 110;
inline constexpr int kFloorFront = 139;  // last row of planks
inline constexpr int kApronTop = 143;

assetlib::Image StagePicture(const assetlib::Palette& palette);

}  // namespace setup_art
