/*
 * Checks the dots at two levels: the scene functions are stepped directly to test bounds, run
 * length and random draws, and the whole program is run and its recorded frames, exit code and
 * output are examined. The direct tests reset the random sequence first, so their results repeat.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/dots/dots_scene.h"
#include "effects/shared/random.h"
#include "tests/support/effect_run.h"

namespace {

using effect_test::RecordedRun;

TEST(DotsScene, EveryDotStaysInsideTheMarginsOverTheWholeRun) {
    fx::ResetRandom();
    static dots::Scene scene;
    dots::ResetScene(scene);
    int frames = 0;
    int16_t min_x = 320, max_x = -1, min_y = 200, max_y = -1;
    do {
        dots::ProjectDots(scene);
        for (const dots::Dot& dot : scene.dots) {
            min_x = std::min(min_x, dot.screen.x);
            max_x = std::max(max_x, dot.screen.x);
            min_y = std::min(min_y, dot.screen.y);
            max_y = std::max(max_y, dot.screen.y);
            // Entries 3 to 20 correspond to a rotated z from -90 to 89.
            ASSERT_GE(dots::DepthColour(dot.rotated.z), 3);
            ASSERT_LE(dots::DepthColour(dot.rotated.z), 20);
        }
        dots::AdvanceDots(scene);
        ++frames;
    } while (dots::Running(scene));
    EXPECT_EQ(frames, dots::kFrames);
    EXPECT_GE(min_x, 3);
    EXPECT_LE(max_x, 314);
    EXPECT_GE(min_y, 2);
    EXPECT_LE(max_y, 195);
    // From frame 1228 on every dot sits at the centre.
    for (const dots::Dot& dot : scene.dots) {
        // The OR of the three coordinates is 0 only if each of them is 0.
        ASSERT_EQ(dot.position.x | dot.position.y | dot.position.z, 0);
    }
}

// The cloud draws 3 numbers for each of 692 dots and the sphere 2 for each of 560: 2076 + 1120 =
// 3196.
TEST(DotsScene, CloudAndSphereTakeOneSequenceOf3196Draws) {
    fx::ResetRandom();
    for (int i = 0; i < 3196; ++i) {
        // The sphere draws with limit 360, not 104, so the comparison relies on the limit not
        // affecting how far a draw advances the sequence.
        fx::Random(104);
    }
    const uint16_t next_after_shapes = fx::Random(60000);

    fx::ResetRandom();
    static dots::Scene scene;
    dots::ResetScene(scene);
    // The last call brings the counter to 300, which sets the sphere.
    while (scene.frame_counter < 300) {
        dots::AdvanceDots(scene);
    }
    EXPECT_EQ(fx::Random(60000), next_after_shapes);
}

// One recorded run per test process, shared by the suite's tests when they run together.
class PartDots : public ::testing::Test {
  protected:
    void SetUp() override { run_ = &effect_test::SharedRun("korvelt6.dat"); }
    const RecordedRun* run_ = nullptr;
};

TEST_F(PartDots, Runs1230FramesAndClearsTheScreen) {
    ASSERT_EQ(run_->output.exit_code, 0) << run_->output.err;
    // One retrace per frame, after the retrace of the palette upload and before the retrace
    // of the exit's mode switch.
    const std::vector<int64_t> graphics = run_->GraphicsFrames();
    ASSERT_EQ(graphics.size(), 1u + dots::kFrames + 1u);
    // Mid-way the dots are up, in the depth ramp.
    int lit = 0;
    for (uint8_t p : run_->Frame(graphics[400]).pixels) {
        lit += (p >= 3 && p <= 20) ? 1 : 0;
    }
    // The limit is below 800 because dots can share a pixel.
    EXPECT_GT(lit, 500);
    EXPECT_TRUE(effect_test::AllZero(run_->Frame(graphics.back()).pixels));
}

TEST_F(PartDots, GoldenFrameLog) {
    effect_test::ExpectGoldenLog(
        *run_, KORVELTA_SOURCE_DIR "/effects/dots/tests/golden/part_dots.framelog");
}

TEST(PartDotsFailures, MissingArchiveIsAFileError) {
    const testing_support::RunOutput out =
        effect_test::RunWithoutArchive("part_dots-no-archive", "korvelt6.dat");
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_NE(out.out.find("File Error !"), std::string::npos) << out.out;
}

TEST(PartDotsKeys, EscAndF10EndItAtAnyMoment) {
    effect_test::ExpectKeysEndTheRun("korvelt6.dat", {3, 600, 1220}, effect_test::Start::demo_run);
}

}  // namespace
