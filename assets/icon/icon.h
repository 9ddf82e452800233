// The show's icon for the desktop: a glowing "K" over a VGA sunset with a perspective grid, on
// a rounded tile, every colour a step of the VGA DAC.
#pragma once

#include <cstdint>
#include <vector>

namespace icon {

inline constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// size x size pixels, four bytes each (red, green, blue, alpha), rows from the top.
std::vector<uint8_t> draw_icon(int size);

}  // namespace icon
