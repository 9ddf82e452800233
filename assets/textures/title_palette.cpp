/*
 * Builds the shared palette ramp by ramp, each call filling one named range of entries from a few
 * colour stops. The ranges do not overlap, so the order of the calls does not matter. Together
 * they cover entries 1 to 255; none of them writes entry 0, the transparent index.
 */
#include "title_palette.h"

#include <initializer_list>
#include <span>
#include <vector>

namespace textures {

namespace {

using assetlib::ColourSpace;
using assetlib::ColourStop;
using assetlib::Palette;
using assetlib::Ramp;
using assetlib::rgb;

// Stop positions run from 0 at the ramp's first entry to 1 at its last, and colour parts from 0 to
// 63. The list is copied into a vector to give set_gradient a span over contiguous stops.
void stops(Palette& p, Ramp ramp, std::initializer_list<ColourStop> list) {
    const std::vector<ColourStop> v(list);
    assetlib::set_gradient(p, ramp, std::span<const ColourStop>(v),
                           {.space = ColourSpace::LinearLight});
}

}  // namespace

Palette title_palette() {
    Palette p;
    stops(p, kSky,
          {{0.0, rgb(1, 1, 4)},
           {0.3, rgb(5, 3, 17)},
           {0.55, rgb(20, 6, 30)},
           {0.76, rgb(46, 11, 34)},
           {0.9, rgb(60, 28, 20)},
           {1.0, rgb(63, 48, 26)}});
    stops(p, kSun,
          {{0.0, rgb(63, 62, 46)},
           {0.35, rgb(63, 50, 16)},
           {0.7, rgb(62, 26, 10)},
           {1.0, rgb(50, 8, 22)}});
    stops(p, kFarRidge, {{0.0, rgb(9, 4, 20)}, {0.6, rgb(24, 10, 34)}, {1.0, rgb(54, 26, 36)}});
    stops(p, kNearRidge, {{0.0, rgb(2, 1, 6)}, {0.55, rgb(9, 4, 16)}, {1.0, rgb(52, 24, 14)}});
    // Starts at true black in an entry of its own, since the background picture may not use index
    // 0.
    stops(p, kFloor,
          {{0.0, rgb(0, 0, 0)},
           {0.45, rgb(5, 2, 11)},
           {0.8, rgb(16, 5, 24)},
           {1.0, rgb(38, 12, 34)}});
    stops(p, kGrid, {{0.0, rgb(8, 3, 16)}, {0.5, rgb(10, 28, 48)}, {1.0, rgb(44, 63, 63)}});
    stops(p, kStars, {{0.0, rgb(12, 11, 22)}, {1.0, rgb(63, 63, 63)}});

    // The chrome's horizon lies below the middle, so the middle rows (all an edge-on logo
    // shows) are bright.
    stops(p, kChrome,
          {{0.0, rgb(30, 40, 62)},
           {0.42, rgb(63, 63, 63)},
           {0.55, rgb(50, 54, 62)},
           {0.61, rgb(20, 22, 40)},
           {0.65, rgb(8, 7, 18)},
           {0.69, rgb(38, 22, 8)},
           {0.86, rgb(63, 50, 18)},
           {1.0, rgb(63, 61, 46)}});
    stops(p, kTitleBevel, {{0.0, rgb(5, 6, 18)}, {0.5, rgb(26, 32, 50)}, {1.0, rgb(63, 63, 63)}});
    // title_logo draws the solid outline with position 0 and edge pixels by coverage: 64 of 128
    // lands at 0.5.
    stops(p, kTitleOutline, {{0.0, rgb(0, 0, 2)}, {1.0, rgb(16, 20, 38)}});
    stops(p, kTitleShadow, {{0.0, rgb(1, 0, 3)}, {1.0, rgb(10, 3, 14)}});

    stops(p, kGold,
          {{0.0, rgb(8, 4, 0)},
           {0.4, rgb(32, 19, 3)},
           {0.75, rgb(54, 40, 10)},
           {1.0, rgb(63, 58, 30)}});
    stops(p, kEnamel, {{0.0, rgb(2, 2, 12)}, {0.6, rgb(6, 12, 38)}, {1.0, rgb(14, 26, 56)}});
    // The rune's outline takes the black first entry, the medallion's edge position 0.3.
    stops(p, kRuneOutline, {{0.0, rgb(0, 0, 0)}, {1.0, rgb(26, 17, 4)}});
    stops(p, kRuneFace, {{0.0, rgb(40, 28, 6)}, {0.6, rgb(62, 52, 22)}, {1.0, rgb(63, 63, 56)}});
    return p;
}

}  // namespace textures
