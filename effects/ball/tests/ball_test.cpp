/*
 * Checks the ball animation in two ways: through a recorded run of the whole program and by
 * stepping a scene directly. The PartBall tests read a shared recording and find the phases by
 * their palettes, while the BallRun tests rebuild the scene before each test and inspect vertices
 * and work pixels. Both expect 701 morph frames followed by 62 pulse frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/ball/ball_scene.h"
#include "tests/support/effect_run.h"

namespace {

namespace ts = testing_support;
using effect_test::RecordedRun;

// The recording is shared, so the tests hold it through a pointer to const and only read it.
struct PartBall : ::testing::Test {
    const RecordedRun* run_ = nullptr;
    void SetUp() override { run_ = &effect_test::SharedRun("korvel13.dat"); }
};

TEST_F(PartBall, MorphsPulsesFlashesWhiteAndFades) {
    ASSERT_EQ(run_->output.exit_code, 0) << run_->output.err;
    const std::string bytes = ts::built_resource("ball.pal");
    std::vector<uint8_t> ball_pal(768);
    for (int i = 0; i < 768; ++i) {
        // The recorded pictures hold widened palette components, so the file's values are widened
        // too before the two are compared.
        ball_pal[i] = effect_test::Widened(static_cast<uint8_t>(bytes[i]));
    }
    const std::vector<int64_t> graphics = run_->GraphicsFrames();
    std::vector<ts::Picture> pictures;
    for (const int64_t f : graphics) {
        pictures.push_back(run_->Frame(f));
    }
    // ball.pal shows on the retraces before the 701 morph and the 62 pulse frames' copies,
    // and on the one the first white step waits for.
    const auto first = std::find_if(pictures.begin(), pictures.end(),
                                    [&](const ts::Picture& p) { return p.palette == ball_pal; });
    ASSERT_NE(first, pictures.end());
    // Stops at the first different palette, so the distance counts one unbroken stretch of frames.
    const auto after = std::find_if(first, pictures.end(),
                                    [&](const ts::Picture& p) { return p.palette != ball_pal; });
    EXPECT_EQ(after - first, 701 + 62 + 1);
    // Then the 22 white steps, each shown on the next retrace, and the 64 fade-out steps.
    ASSERT_EQ(pictures.end() - after, 22 + 64);
    // Index 21 is the 22nd and last white step. The size check above also covers the furthest
    // access below, after + 84.
    const ts::Picture& white = *(after + 21);
    for (const uint8_t c : white.palette) {
        ASSERT_TRUE(c == effect_test::Widened(61) || c == effect_test::Widened(62) ||
                    c == effect_test::Widened(63))
            << int(c);
    }
    // The program clears the screen right after setting the last white palette, so the frame that
    // shows this palette is already blank.
    EXPECT_TRUE(effect_test::AllZero(white.pixels));
    // One unit a step from 61..63 down: black after the 63rd, shown on the 64th's retrace.
    const auto brightest = [](const ts::Picture& p) {
        return *std::max_element(p.palette.begin(), p.palette.end());
    };
    // Index after + 22 is fade step 1, so after + 22 + n is step n + 1: a component of 63 is at 63
    // - 62 = 1 for n = 61 and at 0 for n = 62.
    EXPECT_EQ(brightest(*(after + 22)), effect_test::Widened(62));
    EXPECT_EQ(brightest(*(after + 22 + 61)), effect_test::Widened(1));
    EXPECT_EQ(brightest(*(after + 22 + 62)), 0);
}

TEST_F(PartBall, GoldenFrameLog) {
    effect_test::ExpectGoldenLog(
        *run_, KORVELTA_SOURCE_DIR "/effects/ball/tests/golden/part_ball.framelog");
}

TEST(PartBallKeys, EscAndF10EndItAtAnyMoment) {
    effect_test::ExpectKeysEndTheRun("korvel13.dat", {5, 400, 740, 800},
                                     effect_test::Start::demo_run);
}

// The scene is static and outlives each test, while work is new for each one, so SetUp must point
// the canvas at the current buffer again.
struct BallRun : ::testing::Test {
    static inline ball::Scene scene;
    std::vector<uint8_t> work = std::vector<uint8_t>(64000, 0);
    void SetUp() override {
        ball::BuildBall(scene);
        scene.canvas.work = work.data();
    }
};

TEST_F(BallRun, GrowsOutOfOnePointAtTheCentre) {
    for (const mesh::MeshVertex& v : scene.vertices) {
        // The OR of the three coordinates is zero only if each of them is.
        ASSERT_EQ(v.position.x | v.position.y | v.position.z, 0);
    }
    ball::DrawBall(scene);
    for (const mesh::MeshVertex& v : scene.vertices) {
        ASSERT_EQ(v.screen.x, 159);
        ASSERT_EQ(v.screen.y, 99);
    }
    // With all corners on one pixel position, no quad has an area to fill.
    EXPECT_TRUE(effect_test::AllZero(work));
    for (int frame = 0; frame < 60; ++frame) {
        ball::MorphStep(scene);
        ball::DrawBall(scene);
    }
    // After 60 steps the ball has grown to its full radius of 60.
    const auto lit = std::count_if(work.begin(), work.end(), [](uint8_t p) { return p != 0; });
    EXPECT_GT(lit, 5000);
}

// Numbers start at 1 so that 0 still means an unpainted pixel. They fit the byte only while the
// mesh has at most 255 quads.
uint8_t QuadNumber(int quad, int32_t) {
    return static_cast<uint8_t>(quad + 1);
}

// Painted in quad numbers, no frame of either phase shows a quad whose band + point is odd.
TEST_F(BallRun, QuadsWhoseDrawnFlagIsZeroAreNeverFilled) {
    int frames = 0;
    bool pulsing = false;
    for (;;) {
        // Clearing first means that each number found below was painted in this frame.
        std::fill(work.begin(), work.end(), 0);
        // Calls RenderMesh itself to swap in QuadNumber for the depth colours, so the turn that
        // DrawBall would make follows by hand.
        mesh::RenderMesh({scene.vertices, mesh::kRingVertices, scene.quads, mesh::kRingQuads},
                         scene.camera, scene.canvas, QuadNumber);
        fx::StepAngles(scene.camera.angles, ball::kTurn);
        for (const uint8_t p : work) {
            if (p != 0) {
                // Undoes the quad numbering with 14 points to a band: number 16 gives 15 / 14 + 1
                // = band 2 and 15 % 14 + 1 = point 2, an even sum.
                const int b = (p - 1) / 14 + 1;
                const int k = (p - 1) % 14 + 1;
                ASSERT_EQ((b + k) % 2, 0) << "quad " << int(p) << " in frame " << frames;
            }
        }
        ++frames;
        if (!pulsing) {
            ball::MorphStep(scene);
            // The counter reaches 701 after the 701st frame; the next frame drawn is already the
            // first of the pulse phase, although it still shows the last morph positions.
            if (!ball::Morphing(scene)) {
                ball::StartPulse(scene);
                pulsing = true;
            }
        } else {
            ball::PulseStep(scene);
            if (!ball::Pulsing(scene)) {
                break;
            }
        }
    }
    EXPECT_EQ(frames, 701 + 62);
}

}  // namespace
