#include <gtest/gtest.h>

#include <vector>

#include "effects/sphere/sphere_scene.h"
#include "tests/support/effect_run.h"

namespace {

using effect_test::RecordedRun;

TEST(SphereScene, FlightDrawsNothingInItsFirstAndLastFrames) {
    static std::vector<uint8_t> work(64000, 0);
    static sphere::Scene scene;
    sphere::BuildSphere(scene);
    scene.canvas.work = work.data();
    std::vector<bool> drew;
    while (sphere::Running(scene)) {
        std::fill(work.begin(), work.end(), 0);
        sphere::DrawSphere(scene);
        drew.push_back(!effect_test::AllZero(work));
    }
    ASSERT_EQ(drew.size(), 97u);
    EXPECT_FALSE(drew.front());
    EXPECT_FALSE(drew.back());
    EXPECT_TRUE(drew[1]);
    EXPECT_TRUE(drew[48]);
}

// One recorded run per test process, shared by the suite's tests when they run together.
class PartSphere : public ::testing::Test {
  protected:
    void SetUp() override { run_ = &effect_test::SharedRun("korvelt9.dat"); }
    const RecordedRun* run_ = nullptr;
};

TEST_F(PartSphere, Flies97FramesAndLeavesNoPolygonPixel) {
    ASSERT_EQ(run_->output.exit_code, 0) << run_->output.err;
    // One retrace per frame, after the retrace of the palette upload and before the retrace
    // of the exit's mode switch; the last shows the screen as the flight left it.
    const std::vector<int64_t> graphics = run_->GraphicsFrames();
    ASSERT_EQ(graphics.size(), 1u + 97u + 1u);
    int shaded = 0;
    for (uint8_t p : run_->Frame(graphics[50]).pixels) {
        shaded += (p >= 65 && p <= 185) ? 1 : 0;
    }
    EXPECT_GT(shaded, 5000);
    EXPECT_TRUE(effect_test::AllZero(run_->Frame(graphics.back()).pixels));
}

TEST_F(PartSphere, GoldenFrameLog) {
    effect_test::ExpectGoldenLog(
        *run_, KORVELTA_SOURCE_DIR "/effects/sphere/tests/golden/part_sphere.framelog");
}

TEST(PartSphereFailures, MissingArchiveEndsWithOneAndNoMessage) {
    const testing_support::RunOutput out =
        effect_test::RunWithoutArchive("part_sphere-no-archive", "korvelt9.dat");
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_EQ(out.out, "");
}

TEST(PartSphereKeys, EscAndF10EndItAtAnyMoment) {
    effect_test::ExpectKeysEndTheRun("korvelt9.dat", {3, 50, 90}, effect_test::Start::demo_run);
}

}  // namespace
