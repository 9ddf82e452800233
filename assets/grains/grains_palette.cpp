/*
 * Builds the two palettes one ramp at a time, each gradient running through colour stops that are
 * blended in linear light. The caption palette is a copy of the stage's in which just the two
 * caption ramps are replaced. No gradient touches entry 0, so it keeps the value a default Palette
 * gives it.
 */
#include <array>

#include "grains_look.h"

namespace grains_art {

using assetlib::ColourStop;
using assetlib::rgb;

assetlib::Palette stage_palette() {
    assetlib::Palette p;
    const assetlib::RampStyle linear{{}, assetlib::ColourSpace::LinearLight};
    const std::array<ColourStop, 2> rim{{{0.0, rgb(5, 1, 0)}, {1.0, rgb(20, 6, 1)}}};
    assetlib::set_gradient(p, kLogoRim, rim, linear);
    // The face's darkest stop is dimmer than the rim's brightest, so brightness drops from entry 6
    // to entry 7.
    const std::array<ColourStop, 5> gold{{{0.0, rgb(14, 4, 0)},
                                          {0.3, rgb(38, 16, 2)},
                                          {0.6, rgb(56, 36, 6)},
                                          {0.85, rgb(62, 54, 22)},
                                          {1.0, rgb(63, 63, 52)}}};
    assetlib::set_gradient(p, kLogoFace, gold, linear);
    const std::array<ColourStop, 4> steel{{{0.0, rgb(2, 2, 6)},
                                           {0.35, rgb(13, 13, 24)},
                                           {0.75, rgb(34, 34, 46)},
                                           {1.0, rgb(54, 55, 62)}}};
    assetlib::set_gradient(p, kStageMetal, steel, linear);
    return p;
}

assetlib::Palette caption_palette() {
    // Starting from the stage palette keeps the metal in 32..47 unchanged while the caption is
    // shown.
    assetlib::Palette p = stage_palette();
    const assetlib::RampStyle linear{{}, assetlib::ColourSpace::LinearLight};
    const std::array<ColourStop, 2> rim{{{0.0, rgb(0, 3, 6)}, {1.0, rgb(1, 9, 17)}}};
    assetlib::set_gradient(p, kCaptionRim, rim, linear);
    const std::array<ColourStop, 4> ice{{{0.0, rgb(2, 12, 24)},
                                         {0.4, rgb(8, 32, 48)},
                                         {0.8, rgb(32, 56, 62)},
                                         {1.0, rgb(60, 63, 63)}}};
    assetlib::set_gradient(p, kCaptionFace, ice, linear);
    return p;
}

}  // namespace grains_art
