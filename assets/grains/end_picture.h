// The end picture ("endpicb.dat"): 102 x 102 pixels on one ramp, entries 0..127, whose
// neighbouring entries are neighbouring shades, because the melt averages indices.
#pragma once

#include "lib/image.h"
#include "lib/palette.h"
#include "lib/ramp.h"

namespace grains_art {

inline constexpr int kEndPictureSize = 102;
inline constexpr assetlib::Ramp kEndRamp{0, 127};

assetlib::Palette end_palette();
assetlib::Image end_picture();

}  // namespace grains_art
