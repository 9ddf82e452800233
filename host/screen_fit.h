// The window's scale, lowered until the window fits the screen's usable area.
#pragma once

namespace host {

inline constexpr int kWindowUnitWidth = 320;  // the 4:3 picture at scale 1
inline constexpr int kWindowUnitHeight = 240;

// The largest scale up to `requested` whose window, with its frame (border_width and
// border_height in all), fits usable_width x usable_height; never below 1.
int fitting_scale(int requested, int usable_width, int usable_height, int border_width = 0,
                  int border_height = 0);

}  // namespace host
