#include <gtest/gtest.h>

#include <vector>

#include "effects/cubeframe/cubeframe_scene.h"
#include "effects/shared/random.h"
#include "tests/support/effect_run.h"

namespace {

using effect_test::RecordedRun;

TEST(CubeFrameScene, RandomAnglesAndStepsComeOutTheSameOnEveryRun) {
    const int expected[cubeframe::kCubeCount][6] = {
        {0, 11, 309, -3, -2, 2},     {114, 58, 134, -1, -4, 0}, {25, 302, 21, -2, 4, -1},
        {278, 118, 251, 3, 2, -2},   {58, 118, 167, -2, 3, -2}, {173, 53, 314, -2, 2, 4},
        {177, 319, 297, -4, -3, -3}, {180, 7, 213, -4, 2, 1},
    };
    fx::ResetRandom();
    static cubeframe::Scene scene;
    cubeframe::BuildScene(scene);
    for (int k = 0; k < cubeframe::kCubeCount; ++k) {
        const cubeframe::Cube& c = scene.cubes[k];
        EXPECT_EQ((std::vector<int>{c.angles.a1, c.angles.a2, c.angles.a3, c.steps.a1, c.steps.a2,
                                    c.steps.a3}),
                  std::vector<int>(expected[k], expected[k] + 6))
            << "cube " << k + 1;
    }
}

// One recorded run per test process, shared by the suite's tests when they run together.
class PartCubeFrame : public ::testing::Test {
  protected:
    void SetUp() override { run_ = &effect_test::SharedRun("korvelt8.dat"); }
    const RecordedRun* run_ = nullptr;
};

bool OutsideCycle(int byte) {
    return byte < 16 * 3 || byte >= 116 * 3;
}

TEST_F(PartCubeFrame, Runs300FramesAndFromFrame66CyclesOnlyEntries16To115) {
    ASSERT_EQ(run_->output.exit_code, 0) << run_->output.err;
    // One retrace per frame, after the retrace of the black start palette and before the
    // retrace of the exit's mode switch: frame k waits for graphics frame k, and what it
    // writes to the DAC shows from graphics frame k + 1.
    const std::vector<int64_t> graphics = run_->GraphicsFrames();
    ASSERT_EQ(graphics.size(), 1u + cubeframe::kFrames + 1u);

    const std::string map = testing_support::built_resource("balls.map");
    std::vector<uint8_t> previous = run_->Frame(graphics[66]).palette;
    for (int i = 0; i < 768; ++i) {
        if (OutsideCycle(i)) {
            ASSERT_EQ(previous[i], effect_test::Widened(static_cast<uint8_t>(map[i])))
                << "byte " << i;
        }
    }
    for (int k = 66; k <= cubeframe::kFadeOutCounter; ++k) {
        const std::vector<uint8_t> palette = run_->Frame(graphics[k + 1]).palette;
        bool cycled = false;
        for (int i = 0; i < 768; ++i) {
            if (OutsideCycle(i)) {
                ASSERT_EQ(palette[i], previous[i]) << "frame " << k << " byte " << i;
            } else {
                cycled = cycled || palette[i] != previous[i];
            }
        }
        EXPECT_TRUE(cycled) << "frame " << k;
        previous = palette;
    }
    EXPECT_TRUE(effect_test::AllZero(run_->Frame(graphics.back()).palette));
}

TEST_F(PartCubeFrame, GoldenFrameLog) {
    effect_test::ExpectGoldenLog(
        *run_, KORVELTA_SOURCE_DIR "/effects/cubeframe/tests/golden/part_cubeframe.framelog");
}

TEST(PartCubeFrameKeys, EscAndF10EndItAtAnyMoment) {
    effect_test::ExpectKeysEndTheRun("korvelt8.dat", {10, 150, 280}, effect_test::Start::demo_run);
}

}  // namespace
