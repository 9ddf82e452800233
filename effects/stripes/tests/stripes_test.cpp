/*
 * Checks the sphere both as a whole program, through a recorded run, and as a bare scene drawn
 * into a memory buffer. The recorded frames that count are picked out by their palette. The scene
 * test drives BuildStripes, DrawStripes and Running itself and paints by face number, so that the
 * pixels tell which faces were filled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/stripes/stripes_scene.h"
#include "tests/support/effect_run.h"

namespace {

namespace ts = testing_support;
using effect_test::RecordedRun;

struct PartStripes : ::testing::Test {
    const RecordedRun* run_ = nullptr;
    void SetUp() override { run_ = &effect_test::SharedRun("korvel12.dat"); }
};

TEST_F(PartStripes, Runs97FramesAndLeavesNothingOnTheScreen) {
    ASSERT_EQ(run_->output.exit_code, 0) << run_->output.err;
    const std::string bytes = ts::built_resource("purple.pal");
    std::vector<uint8_t> purple(768);
    for (int i = 0; i < 768; ++i) {
        purple[i] = effect_test::Widened(static_cast<uint8_t>(bytes[i]));
    }
    // One retrace before each frame's copy, and the exit's mode switch shows the last one.
    int frames = 0;
    int frames_with_sphere = 0;
    for (const int64_t f : run_->GraphicsFrames()) {
        const ts::Picture picture = run_->Frame(f);
        // Graphics frames shown before the part's palette is set do not match it and stay out of
        // the count.
        if (picture.palette == purple) {
            ++frames;
            frames_with_sphere += effect_test::AllZero(picture.pixels) ? 0 : 1;
        }
    }
    EXPECT_EQ(frames, 97 + 1);
    EXPECT_GT(frames_with_sphere, 80);
    EXPECT_TRUE(effect_test::AllZero(run_->Frame(run_->GraphicsFrames().back()).pixels));
}

TEST_F(PartStripes, GoldenFrameLog) {
    effect_test::ExpectGoldenLog(
        *run_, KORVELTA_SOURCE_DIR "/effects/stripes/tests/golden/part_stripes.framelog");
}

TEST(PartStripesKeys, EscAndF10EndItAtAnyMoment) {
    effect_test::ExpectKeysEndTheRun("korvel12.dat", {5, 50, 90}, effect_test::Start::demo_run);
}

// Face indexes start at 0, so adding 1 keeps 0 for the background and turns even indexes into odd
// numbers; the largest, 140, still fits a byte.
uint8_t FaceNumber(int face, int32_t) {
    return static_cast<uint8_t>(face + 1);
}

// Painted in face numbers, every frame of the flight shows odd faces only, near and far.
TEST(StripesScene, OnlyOddFacesAreFilled) {
    static stripes::Scene scene;
    std::vector<uint8_t> work(64000);
    stripes::BuildStripes(scene);
    scene.canvas.work = work.data();
    std::vector<bool> seen(141, false);
    while (stripes::Running(scene)) {
        std::fill(work.begin(), work.end(), 0);
        stripes::DrawStripes(scene, FaceNumber);
        for (const uint8_t p : work) {
            ASSERT_TRUE(p == 0 || p % 2 == 1) << "face " << int(p);
            seen[p] = true;
        }
    }
    // Half of the 140 numbers are odd, so 70 means that each of them showed at least once during
    // the flight.
    int odd_seen = 0;
    for (int f = 1; f <= 140; f += 2) {
        odd_seen += seen[f] ? 1 : 0;
    }
    EXPECT_EQ(odd_seen, 70);
}

}  // namespace
