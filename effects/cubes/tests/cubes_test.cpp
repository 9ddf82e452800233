#include <gtest/gtest.h>

#include <vector>

#include "effects/cubes/cubes_scene.h"
#include "effects/shared/random.h"
#include "tests/support/effect_run.h"

namespace {

using effect_test::RecordedRun;

TEST(CubesScene, StartXValuesAreSixDrawsOfRandom269) {
    fx::ResetRandom();
    static cubes::Scene scene;
    cubes::BuildCubes(scene);
    std::vector<int> xs;
    for (const cubes::Cube& cube : scene.cubes) {
        xs.push_back(cube.x);
        EXPECT_EQ(cube.y, -50);
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 8, 231, 54, 73, 180}));
}

// One recorded run per test process, shared by the suite's tests when they run together.
class PartCubes : public ::testing::Test {
  protected:
    void SetUp() override { run_ = &effect_test::SharedRun("korvelt5.dat"); }
    const RecordedRun* run_ = nullptr;
};

TEST_F(PartCubes, AnimatesFor466FramesAndEndsOnABlackScreen) {
    ASSERT_EQ(run_->output.exit_code, 0) << run_->output.err;
    const std::string map = testing_support::built_resource("plixoran.map");
    std::vector<uint8_t> target(768);
    for (int i = 0; i < 768; ++i) {
        target[i] = effect_test::Widened(static_cast<uint8_t>(map[i]));
    }
    // No component exceeds 63, so the 63rd fade step reaches the target: it shows on the
    // retrace the 64th step waits for, on one retrace per animation frame, and on the retrace
    // the fade-out's first step waits for.
    int frames_at_target = 0;
    const std::vector<int64_t> graphics = run_->GraphicsFrames();
    for (const int64_t frame : graphics) {
        frames_at_target += run_->Frame(frame).palette == target ? 1 : 0;
    }
    EXPECT_EQ(frames_at_target, 1 + cubes::kAnimationFrames + 1);

    const testing_support::Picture last = run_->Frame(graphics.back());
    EXPECT_TRUE(effect_test::AllZero(last.pixels));
    EXPECT_TRUE(effect_test::AllZero(last.palette));
}

TEST_F(PartCubes, CubesAreDrawnInTheirOwnColoursOverThePicture) {
    // Mid-way every cube is on the screen: each shows three faces in its entries 1..36.
    const testing_support::Picture mid = run_->Frame(run_->GraphicsFrames()[64 + 200]);
    std::vector<int> faces_seen(7, 0);
    for (uint8_t p : mid.pixels) {
        if (p >= 1 && p <= 36) {
            faces_seen[(p - 1) / 6 + 1] += 1;
        }
    }
    for (int k = 1; k <= 6; ++k) {
        EXPECT_GT(faces_seen[k], 200) << "cube " << k;
    }
}

TEST_F(PartCubes, GoldenFrameLog) {
    effect_test::ExpectGoldenLog(
        *run_, KORVELTA_SOURCE_DIR "/effects/cubes/tests/golden/part_cubes.framelog");
}

TEST(PartCubesKeys, EscAndF10EndItAtAnyMoment) {
    effect_test::ExpectKeysEndTheRun("korvelt5.dat", {10, 300, 560}, effect_test::Start::demo_run);
}

}  // namespace
