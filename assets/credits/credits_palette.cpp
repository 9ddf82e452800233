/*
 * Builds the one palette that the font and the pictures index into. The five colourings are filled
 * first, each repeating the font's layout sixteen entries further on, and then come the background
 * and the five picture ramps. These ranges do not overlap, so the fills do not depend on their
 * order. The gradients are mixed in linear light, and the channel values given here go up to 63.
 */
#include "credits_palette.h"

#include <array>

namespace credits_art {
namespace {

using assetlib::ColourSpace;
using assetlib::ColourStop;
using assetlib::Rgb;
using assetlib::rgb;

// A chrome face: light sky at the top, a dark horizon a little below the middle, the ground
// brightening again to the bottom row.
struct Colouring {
    Rgb outline;
    Rgb sky_top;
    Rgb sky_low;
    Rgb horizon;
    Rgb ground_bottom;
};

// A row's position sets its palette offset: row i is written at i * 16, so text drawn at +32 takes
// row 2. Reordering the rows recolours that text.
const std::array<Colouring, kColourings> kColourings5 = {{
    // +0: names and greetings, gold
    {rgb(14, 6, 0), rgb(63, 63, 50), rgb(63, 50, 16), rgb(34, 16, 2), rgb(63, 58, 30)},
    // +16: the body text, ice silver
    {rgb(4, 6, 16), rgb(63, 63, 63), rgb(36, 44, 58), rgb(10, 14, 34), rgb(50, 60, 63)},
    // +32: headings and the end marker, hot pink into orange
    {rgb(16, 0, 8), rgb(63, 52, 63), rgb(63, 20, 44), rgb(30, 2, 20), rgb(63, 44, 10)},
    // +48: rules, emerald
    {rgb(0, 12, 8), rgb(50, 63, 56), rgb(10, 50, 34), rgb(0, 22, 16), rgb(34, 63, 44)},
    // +64: underlines, violet
    {rgb(8, 2, 18), rgb(58, 50, 63), rgb(36, 20, 63), rgb(14, 4, 32), rgb(52, 40, 63)},
}};

void SetColouring(assetlib::Palette& palette, int offset, const Colouring& c) {
    palette[kFontOutline + offset] = c.outline;
    // The sky falls to the horizon colour within 0.45..0.55, which reads as a hard edge. The stop
    // at 0.6 has already gone 35% of the way to the bottom colour, so the ground lifts quickly and
    // then slowly.
    const std::array<ColourStop, 5> stops = {{
        {0.0, c.sky_top},
        {0.45, c.sky_low},
        {0.55, c.horizon},
        {0.6, mix(c.horizon, c.ground_bottom, 0.35)},
        {1.0, c.ground_bottom},
    }};
    // At the last offset, 64, the face fills 68..79 and ends just below the warm ramp at 80.
    const assetlib::Ramp face{kFontFace.first + offset, kFontFace.last + offset};
    assetlib::set_gradient(palette, face, stops, {.space = ColourSpace::LinearLight});
}

}  // namespace

assetlib::Palette CreditsPalette() {
    assetlib::Palette palette;
    for (int i = 0; i < kColourings; ++i) {
        SetColouring(palette, i * kColouringStride, kColourings5[i]);
    }
    palette[kBackground] = rgb(1, 1, 8);
    const std::array<Rgb, 4> warm = {rgb(12, 0, 4), rgb(42, 6, 4), rgb(62, 32, 6), rgb(63, 60, 40)};
    assetlib::set_gradient(palette, kWarm, warm, {.space = ColourSpace::LinearLight});
    const std::array<Rgb, 4> cool = {rgb(1, 2, 12), rgb(4, 14, 40), rgb(14, 44, 60),
                                     rgb(56, 63, 63)};
    assetlib::set_gradient(palette, kCool, cool, {.space = ColourSpace::LinearLight});
    const std::array<Rgb, 4> violet = {rgb(6, 0, 14), rgb(24, 4, 40), rgb(50, 18, 56),
                                       rgb(63, 46, 60)};
    assetlib::set_gradient(palette, kViolet, violet, {.space = ColourSpace::LinearLight});
    assetlib::set_ramp(palette, kRock, rgb(6, 5, 6), rgb(46, 42, 38),
                       {.space = ColourSpace::LinearLight});
    assetlib::set_ramp(palette, kStars, rgb(13, 13, 24), rgb(63, 63, 63),
                       {.space = ColourSpace::LinearLight});
    return palette;
}

}  // namespace credits_art
