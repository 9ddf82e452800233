// The three pictures of the credits, 320 x 200 in font2.pal's colours on the background 34:
// the group's logo, a ringed planet over a moonscape, a cut gem in its own light.
#pragma once

#include "lib/image.h"

namespace credits_art {

assetlib::Image LogoPicture();
assetlib::Image PlanetPicture();
assetlib::Image GemPicture();

}  // namespace credits_art
