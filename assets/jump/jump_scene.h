// The picture of the jump: a leap across a gap between two sea cliffs at sunset, the
// figure drawn once for each of the twelve phases in entries 20..31.
//
// Only the phase whose entry is lit shows: the others carry the colour of the flat band of
// sky behind the whole leap, so rotating the twelve entries moves the light, and with it the
// figure, from phase to phase. Phase k is in entry 20 + k and the palette lights entry 20,
// so after one rotation step (entry 21 takes entry 20's colour) phase 1 shows, and so on.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "lib/image.h"
#include "lib/palette.h"

namespace jump {

inline constexpr int kFirstPhase = 20;
inline constexpr int kPhases = 12;
inline constexpr int kLastPhase = kFirstPhase + kPhases - 1;

struct Scene {
    assetlib::Palette palette;
    assetlib::Image picture;
    assetlib::Image background;        // the picture before the figure went in
    int sky_band = 0;                  // the flat index behind the whole leap
    std::array<int, kPhases> drawn{};  // pixels drawn for each phase, before later ones
};

Scene compose_scene();

// The palette after `steps` rotations as the part does them (entry 20 takes entry 31's).
assetlib::Palette rotated(const assetlib::Palette& palette, int steps);

// What is wrong with the scene; empty when every phase is drawn, only phases use 20..31,
// each phase lies on the flat band alone and exactly one phase entry is lit.
std::vector<std::string> scene_problems(const Scene& scene);

}  // namespace jump
