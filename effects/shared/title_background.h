// The picture behind the title and the tumbling logo: "backgr.map" moved down 50 rows, its
// top turned black.
#pragma once

#include <cstdint>

namespace fx {

// Reads "backgr.map" (its palette into `palette`, no read checked: a short payload leaves
// what was there) into `background`, moves it down and copies it to the screen and `work`.
void ShowTitleBackground(uint8_t* palette, uint8_t* background, uint8_t* work, uint8_t* screen);

}  // namespace fx
