// The one palette of the title and the tumbling logo: "backgr.map", "korvelta.dat" and
// "drune.dat" all carry it.
//
// part_title shows its logo in backgr.map's palette, and part_tumble, run after it, shows
// the title's last frame in drune.dat's palette. So the three ranges never overlap: the
// background picture keeps to 1..127, the title logo to 128..191, the tumbling logo to
// 192..255, and every resource holds all three.
#pragma once

#include "lib/palette.h"
#include "lib/ramp.h"

namespace textures {

// Background picture.
inline constexpr assetlib::Ramp kBackgroundEntries{1, 127};
inline constexpr assetlib::Ramp kSky{1, 40};         // zenith (near black) to horizon glow
inline constexpr assetlib::Ramp kSun{41, 56};        // top (white gold) to bottom (red)
inline constexpr assetlib::Ramp kFarRidge{57, 72};   // shadow to sunlit crest
inline constexpr assetlib::Ramp kNearRidge{73, 88};  // shadow to rim light
inline constexpr assetlib::Ramp kFloor{89, 104};     // black to the glow at the horizon
inline constexpr assetlib::Ramp kGrid{105, 120};     // floor shade to neon line
inline constexpr assetlib::Ramp kStars{121, 127};    // dim to bright

// Title logo "KORVELTA".
inline constexpr assetlib::Ramp kTitleEntries{128, 191};
inline constexpr assetlib::Ramp kChrome{128, 159};        // the face, top row to bottom row
inline constexpr assetlib::Ramp kTitleBevel{160, 175};    // rim, dark to lit
inline constexpr assetlib::Ramp kTitleOutline{176, 183};  // outline, black to the face's edge
inline constexpr assetlib::Ramp kTitleShadow{184, 191};   // drop shadow, a dark violet ramp

// Tumbling logo (the D rune medallion).
inline constexpr assetlib::Ramp kRuneEntries{192, 255};
inline constexpr assetlib::Ramp kGold{192, 215};         // bevelled ring and rune, dark to lit
inline constexpr assetlib::Ramp kEnamel{216, 231};       // the medallion's field, edge to centre
inline constexpr assetlib::Ramp kRuneOutline{232, 239};  // outline, black to gold
inline constexpr assetlib::Ramp kRuneFace{240, 255};     // the rune itself, pale gold to white

assetlib::Palette title_palette();

}  // namespace textures
