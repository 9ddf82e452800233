// "drune.dat": the tumbling logo, a gold medallion bearing the D rune (two bars joined by a
// cross) on blue enamel, 76 x 69 (it is stretched onto a square, so the medallion is an
// ellipse of that shape), 0 transparent, in entries 192..255.
#pragma once

#include "lib/image.h"

namespace textures {

inline constexpr int kRuneWidth = 76;
inline constexpr int kRuneHeight = 69;

assetlib::Image rune_logo();

}  // namespace textures
