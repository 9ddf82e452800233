// The opening picture's palette layout and its three resources: the stage ("main.map"), the
// group logo ("qel.dat") and the caption ("presents.dat").
//
//   0       black: the stage, and the ground the grains move through
//   1..31   the logo: a dark rim (1..6) and a gold face (7..31); faded in second
//   32..47  the stage's metal; faded in first
//   48..63  the caption: a dark rim (48..51) and an ice-blue face (52..63); in the
//           caption's own palette, faded in last
#pragma once

#include "lib/image.h"
#include "lib/palette.h"
#include "lib/ramp.h"

namespace grains_art {

inline constexpr assetlib::Ramp kLogoRim{1, 6};
inline constexpr assetlib::Ramp kLogoFace{7, 31};
inline constexpr assetlib::Ramp kStageMetal{32, 47};
inline constexpr assetlib::Ramp kCaptionRim{48, 51};
inline constexpr assetlib::Ramp kCaptionFace{52, 63};

// Where the program puts the logos, and the window it collects grains from.
inline constexpr int kLogoWidth = 205;
inline constexpr int kCaptionWidth = 113;
inline constexpr int kLogoHeight = 27;
inline constexpr int kLogoTop = 86;
inline constexpr int kLogoLeft = 57;
inline constexpr int kCaptionLeft = 105;
inline constexpr assetlib::Rect kGrainWindow{57, 86, 207, 29};
// The program collects at most this many grains from the window.
inline constexpr int kMaxGrains = 3999;

// The metal plates' lips: grains rise to the upper one and fall onto the lower one.
inline constexpr int kCeilingRow = 44;  // lowest row of the upper plate
inline constexpr int kFloorRow = 157;   // highest row of the lower plate

assetlib::Palette stage_palette();
// stage_palette with the caption's colours laid over 48..63.
assetlib::Palette caption_palette();

assetlib::Image stage_picture();
assetlib::Image logo_picture();
assetlib::Image caption_picture();

}  // namespace grains_art
