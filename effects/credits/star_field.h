// 150 stars flying towards the viewer behind everything that is not background.
#pragma once

#include <array>
#include <cstdint>

namespace credits {

inline constexpr int kStarCount = 150;

struct Star {
    int16_t sx = 0;  // last screen position; sy includes the scroll row it was drawn at
    int16_t sy = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    bool visible = false;  // drawn at sx, sy
};

using StarField = std::array<Star, kStarCount>;

// Every star at a random place and depth, marked as drawn at (0, 0).
void InitStars(StarField& stars);
// Erase, move, project and draw each star; `scroll_row` is the display start row.
void UpdateStars(StarField& stars, uint16_t scroll_row);

}  // namespace credits
