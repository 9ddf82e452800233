// font2.pal: the one palette of the credits, shared by the font and the three pictures.
//
//   0          black
//   3..15      the font: 3 its outline, 4..15 its face from top to bottom; the same layout
//              again at +16, +32, +48 and +64 for the five colourings of the text lines
//   34         the background, where the stars fly (no glyph value lands on it: the font
//              never uses 2, 18 or 34)
//   80..103    warm: maroon to pale yellow          104..119  cool: navy to ice white
//   120..135   violet to pink                        136..144  rock: dark to pale grey-brown
//   145..255   the star ramp, dim to white (a star takes 255 - z/2); also the pictures' chrome
#pragma once

#include "lib/palette.h"
#include "lib/ramp.h"

namespace credits_art {

inline constexpr int kBackground = 34;
inline constexpr int kFontOutline = 3;
inline constexpr assetlib::Ramp kFontFace{4, 15};
inline constexpr int kColourings = 5;
inline constexpr int kColouringStride = 16;

inline constexpr assetlib::Ramp kWarm{80, 103};
inline constexpr assetlib::Ramp kCool{104, 119};
inline constexpr assetlib::Ramp kViolet{120, 135};
inline constexpr assetlib::Ramp kRock{136, 144};
inline constexpr assetlib::Ramp kStars{145, 255};

assetlib::Palette CreditsPalette();

}  // namespace credits_art
