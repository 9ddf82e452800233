// Palette entries the credits draw with (font2.pal lays its colours out for them).
#pragma once

#include <cstdint>

namespace credits {

// Pictures and text are drawn over it; stars only ever land on it.
inline constexpr uint8_t kBackground = 34;
// A star takes this minus half its depth: nearer is higher and brighter.
inline constexpr uint8_t kNearestStar = 255;

}  // namespace credits
