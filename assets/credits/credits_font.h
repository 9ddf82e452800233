// font2.fnt: 59 glyphs of 16 x 16 for the codes 32..90, bold capitals shaded along the
// chrome face ramp 4..15 with an outline in 3. "*", "=" and "+" are the pieces of a rule
// (left cap, bar, right cap), so "*====+" in the credits draws one unbroken bar.
#pragma once

#include "lib/bitmap_font.h"

namespace credits_art {

inline constexpr int kGlyphSize = 16;
inline constexpr int kFirstCode = 32;
inline constexpr int kLastCode = 90;

// Empty on a font that cannot be opened.
assetlib::BitmapFont CreditsFont();

}  // namespace credits_art
