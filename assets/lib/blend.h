// How a partly covered pixel (anti-aliased text, grown outlines) meets what lies under it.
//
// An indexed picture cannot mix colours, so a Blend picks an index for "`over` at this
// coverage on top of `under`": the hard blend takes `over` from a threshold on, the
// nearest blend mixes the two palette colours and finds the closest entry among the ones
// the picture may use (lay a ramp between the colours that meet to give it steps to find).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "lib/palette.h"
#include "lib/ramp.h"

namespace assetlib {

// Coverage is 0..255; 0 leaves `under`, 255 gives `over` (the callers see to both).
using Blend = std::function<uint8_t(uint8_t under, uint8_t over, uint8_t coverage)>;

Blend hard_blend(uint8_t threshold = 128);
// Mixes in linear light; the palette is copied, so set it up before.
Blend nearest_blend(const Palette& palette, std::vector<Ramp> allowed);

}  // namespace assetlib
