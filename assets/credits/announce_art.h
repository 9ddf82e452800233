// The announcement's resources: announc.map (a sunset over the sea under a "NEWSFLASH"
// title, with a framed ticker band at rows 160..179) and font1.fnt (16 x 20 capitals in the
// cycled entries 48..63, shaded one entry per row, with a shadow in entry 47).
#pragma once

#include "lib/bitmap_font.h"
#include "lib/image.h"
#include "lib/palette.h"
#include "lib/ramp.h"

namespace credits_art {

inline constexpr assetlib::Ramp kTickerCycle{48, 63};
inline constexpr int kTickerShadow = 47;
inline constexpr int kTickerTop = 160;
inline constexpr int kTickerRows = 20;
inline constexpr int kTickerGlyphWidth = 16;

assetlib::Palette AnnouncePalette();
assetlib::Image AnnouncePicture();
// Empty on a font that cannot be opened.
assetlib::BitmapFont AnnounceFont();

}  // namespace credits_art
