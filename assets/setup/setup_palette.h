// The palette of "backgr2.map", which the font and the guide figure are drawn in too.
//
//   0        black             1..14    the standard text colours (console messages)
//   15       text shadow       16..30   text face, top (light) to bottom
//   31       text shadow as stored in the font (the setup draws it as 15)
//   32..63   the guide figure   64..   the stage (ramps below, dark to bright)
#pragma once

#include "lib/palette.h"
#include "lib/ramp.h"

namespace setup_art {

inline constexpr int kTextShadow = 15;
inline constexpr int kTextShadowStored = 31;
inline constexpr assetlib::Ramp kTextFace{16, 30};

// The figure.
inline constexpr assetlib::Ramp kSkin{32, 37};
inline constexpr assetlib::Ramp kHair{38, 41};
inline constexpr assetlib::Ramp kJacket{42, 49};
inline constexpr assetlib::Ramp kTrousers{50, 55};
inline constexpr assetlib::Ramp kShoes{56, 58};
inline constexpr assetlib::Ramp kShirt{59, 60};
inline constexpr int kEye = 61;
inline constexpr int kMouth = 62;
inline constexpr int kOutline = 63;
inline constexpr int kFigureTransparent = 15;

// The stage.
inline constexpr assetlib::Ramp kVelvet{64, 95};
inline constexpr assetlib::Ramp kGold{96, 111};
inline constexpr assetlib::Ramp kFloor{112, 143};
inline constexpr assetlib::Ramp kBackdrop{144, 175};
inline constexpr assetlib::Ramp kApron{176, 191};
inline constexpr assetlib::Ramp kLamp{192, 207};
inline constexpr assetlib::Ramp kBrass{208, 223};
inline constexpr assetlib::Ramp kPit{224, 231};

assetlib::Palette SetupPalette();

}  // namespace setup_art
