/*
 * Each test composes the scene afresh and checks the result: its own list of problems and its
 * size, the palette under rotation, and equality between two runs.
 */
#include <gtest/gtest.h>

#include "jump_scene.h"

namespace jump {
namespace {

TEST(JumpScene, EveryPhaseHiddenOnTheBandAndOnlyTheFirstLit) {
    const Scene scene = compose_scene();
    EXPECT_EQ(scene_problems(scene), std::vector<std::string>{});
    ASSERT_EQ(scene.picture.width, 320);
    ASSERT_EQ(scene.picture.height, 200);
}

TEST(JumpScene, RotationWalksTheLightUpThroughThePhases) {
    const Scene scene = compose_scene();
    const assetlib::Rgb lit = scene.palette[kFirstPhase];
    const assetlib::Rgb band = scene.palette[scene.sky_band];
    // Two full rounds also cover the wrap from the last entry to the first: after 12 steps phase 0
    // is lit again, after 13 phase 1.
    for (int steps = 0; steps <= 2 * kPhases; ++steps) {
        const assetlib::Palette p = rotated(scene.palette, steps);
        for (int k = 0; k < kPhases; ++k) {
            EXPECT_EQ(p[kFirstPhase + k], k == steps % kPhases ? lit : band)
                << "after " << steps << " steps, phase " << k;
        }
    }
    // The part turns three full rounds and ends where it began.
    EXPECT_EQ(rotated(scene.palette, 36).entries, scene.palette.entries);
}

TEST(JumpScene, SameBytesEveryTime) {
    // Composed twice in one process, so state carried over from the first run would show as a
    // difference.
    const Scene a = compose_scene();
    const Scene b = compose_scene();
    EXPECT_EQ(a.picture.pixels, b.picture.pixels);
    EXPECT_EQ(a.palette.entries, b.palette.entries);
}

}  // namespace
}  // namespace jump
