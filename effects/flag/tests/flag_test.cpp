#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/flag/flag_scene.h"
#include "tests/support/effect_run.h"

namespace {

namespace ts = testing_support;
using effect_test::RecordedRun;

// The recorded frames whose palette is the given resource's.
std::vector<int64_t> FramesShowing(const RecordedRun& run, const std::string& palette_resource) {
    const std::string bytes = ts::built_resource(palette_resource);
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) {
        palette[i] = effect_test::Widened(static_cast<uint8_t>(bytes[i]));
    }
    std::vector<int64_t> frames;
    for (const int64_t frame : run.GraphicsFrames()) {
        if (run.Frame(frame).palette == palette) {
            frames.push_back(frame);
        }
    }
    return frames;
}

struct PartFlag : ::testing::Test {
    const RecordedRun* run_ = nullptr;
    void SetUp() override { run_ = &effect_test::SharedRun("korvel10.dat"); }
};

TEST_F(PartFlag, Runs196FramesStartingFromAFlatLineOnRow99) {
    ASSERT_EQ(run_->output.exit_code, 0) << run_->output.err;
    // The palette is uploaded once; one retrace before each of the 196 frames' copies, and
    // the exit's mode switch shows the last one.
    const std::vector<int64_t> frames = FramesShowing(*run_, "flag1.pal");
    ASSERT_EQ(frames.size(), 196u + 1u);

    const ts::Picture first = run_->Frame(frames[1]);
    int lit = 0;
    int rightmost = -1;
    for (int p = 0; p < 64000; ++p) {
        if (first.pixels[p] != 0) {
            ++lit;
            EXPECT_EQ(p / 320, 99) << "column " << p % 320;
            rightmost = std::max(rightmost, p % 320);
        }
    }
    EXPECT_GT(lit, 0);
    EXPECT_GE(rightmost, 10);
    EXPECT_LE(rightmost, 20);
    EXPECT_NE(first.pixels[99 * 320], 0);
}

TEST_F(PartFlag, GoldenFrameLog) {
    effect_test::ExpectGoldenLog(
        *run_, KORVELTA_SOURCE_DIR "/effects/flag/tests/golden/part_flag.framelog");
}

TEST(PartFlagKeys, EscAndF10EndItAtAnyMoment) {
    effect_test::ExpectKeysEndTheRun("korvel10.dat", {5, 90, 190}, effect_test::Start::demo_run);
}

// While the flag crosses the left edge, the plain fill would clip rows lying wholly beside
// the screen to a stray pixel in column 0; the flag's fill draws nothing there and is the
// same everywhere else.
TEST(FlagScene, SpansWhollyBesideTheScreenDrawNothing) {
    static flag::Scene shipped;
    static flag::Scene plain;
    std::vector<uint8_t> work_shipped(64000), work_plain(64000);
    flag::BuildFlag(shipped);
    flag::BuildFlag(plain);
    plain.camera.fill.skip_spans_beside_screen = false;
    shipped.canvas.work = work_shipped.data();
    plain.canvas.work = work_plain.data();
    int stray_pixels = 0;
    for (int frame = 0; frame < 80; ++frame) {
        std::fill(work_shipped.begin(), work_shipped.end(), 0);
        std::fill(work_plain.begin(), work_plain.end(), 0);
        flag::DrawFlag(shipped);
        flag::DrawFlag(plain);
        for (int p = 0; p < 64000; ++p) {
            if (work_shipped[p] == work_plain[p]) {
                continue;
            }
            ASSERT_EQ(p % 320, 0) << "frame " << frame << " row " << p / 320;
            // A stray pixel of a later face, over the background or an earlier face.
            ASSERT_NE(work_plain[p], 0) << "frame " << frame << " row " << p / 320;
            ++stray_pixels;
        }
        flag::MoveFlag(shipped);
        flag::MoveFlag(plain);
    }
    EXPECT_GT(stray_pixels, 0);
}

}  // namespace
