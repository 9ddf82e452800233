// "plas.map" and "ballface.dat" for part_globe.
//
// The plasma's entries 1..255 are one closed loop of colour (entry 255 flows into entry 1),
// because part_globe moves them up by two every frame; its picture walks that loop twice
// from the darkest to the brightest value of a sum of waves. The globe's face texture is
// shown in the same turning palette, so it is drawn in offsets of the loop: a plate whose
// rim and rivet stand half a loop away from its body, so they always contrast.
#pragma once

#include "lib/image.h"
#include "lib/palette.h"
#include "lib/ramp.h"

namespace textures {

inline constexpr assetlib::Ramp kPlasmaLoop{1, 255};
inline constexpr int kBallFaceSide = 60;

assetlib::Palette plasma_palette();
assetlib::Image plasma_picture();
assetlib::Image ballface_texture();
// The palette after `frames` frames of part_globe's turning (entries up by two a frame).
assetlib::Palette turned(const assetlib::Palette& palette, int frames);

}  // namespace textures
