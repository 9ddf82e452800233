/*
 * Checks the part at two levels: recorded runs of the whole program, compared by palette, log and
 * exit code, and direct calls of the scene functions on plain buffers. The fixture's tests share
 * one recording and index its graphics frames, where entry 0 comes from the black palette and
 * frame n's palette shows at n + 1. The scene tests need no program run, archive or display.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/smiley/smiley_scene.h"
#include "tests/support/effect_run.h"

namespace {

namespace ts = testing_support;
using effect_test::RecordedRun;

std::vector<uint8_t> BuiltPalette(const std::string& name, size_t offset = 0) {
    const std::string bytes = ts::built_resource(name);
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) {
        palette[i] = static_cast<uint8_t>(bytes[offset + i]);
    }
    return palette;
}

// Applies the helper's per-component conversion to a copy, so built palettes can be compared with
// recorded ones.
std::vector<uint8_t> Widened(std::vector<uint8_t> palette) {
    for (uint8_t& c : palette) {
        c = effect_test::Widened(c);
    }
    return palette;
}

struct PartSmiley : ::testing::Test {
    const RecordedRun* run_ = nullptr;
    void SetUp() override { run_ = &effect_test::SharedRun("korvel14.dat"); }
};

TEST_F(PartSmiley, Runs414FramesAndTurnsToTheSecondPaletteAfterFrame200) {
    ASSERT_EQ(run_->output.exit_code, 0) << run_->output.err;
    const std::vector<int64_t> graphics = run_->GraphicsFrames();
    // The black palette's retrace, one palette step per frame, the exit's mode switch.
    ASSERT_EQ(graphics.size(), 1u + 414u + 1u);

    const std::vector<uint8_t> first = BuiltPalette("ballback.map");
    const std::vector<uint8_t> second = BuiltPalette("ballp2.pal");
    // Frame n's step shows on the retrace of frame n + 1: graphics[n + 1]. From black, one
    // unit a frame, the first palette arrives at frame max(first) and stays to frame 200.
    const int arrival = *std::max_element(first.begin(), first.end());
    const std::vector<uint8_t> shown_first = Widened(first);
    for (int n = 1; n <= 414; ++n) {
        // Equality is demanded in both directions: the palette must match from arrival to frame
        // 200 and must differ in every other frame, so an early arrival or a late switch fails
        // too.
        const bool at_first = run_->Frame(graphics[n + 1]).palette == shown_first;
        ASSERT_EQ(at_first, n >= arrival && n <= 200) << "frame " << n;
    }
    // Frame 201 takes one step from the first palette towards the second.
    std::vector<uint8_t> step = first;
    for (int i = 0; i < 768; ++i) {
        // The two comparisons add one, take one, or do nothing when equal: from 10 towards 7 gives
        // 10 + 0 - 1 = 9.
        step[i] = static_cast<uint8_t>(step[i] + (second[i] > step[i]) - (second[i] < step[i]));
    }
    EXPECT_EQ(run_->Frame(graphics[202]).palette, Widened(step));
    EXPECT_TRUE(effect_test::AllZero(run_->Frame(graphics.back()).palette));
}

TEST_F(PartSmiley, GoldenFrameLog) {
    effect_test::ExpectGoldenLog(
        *run_, KORVELTA_SOURCE_DIR "/effects/smiley/tests/golden/part_smiley.framelog");
}

TEST(PartSmileyKeys, EscAndF10EndItAtAnyMoment) {
    effect_test::ExpectKeysEndTheRun("korvel14.dat", {5, 201, 410}, effect_test::Start::demo_run);
}

TEST(PartSmileyMissing, ArchiveOrResourceMissingEndsAtOnceWithZero) {
    const ts::RunOutput no_archive =
        effect_test::RunWithoutArchive("smiley-no-archive", "korvel14.dat");
    EXPECT_EQ(no_archive.exit_code, 0);
    const std::string dir = ts::fresh_dir("smiley-no-resource");
    ts::copy_from_show(dir, {"korvel14.dat"});
    // With the first two resources present, the program gets as far as looking up ballp2.pal and
    // has to end there.
    ts::write_archive(dir, {{"ball.dat", ts::built_resource("ball.dat")},
                            {"ballback.map", ts::built_resource("ballback.map")}});
    const std::string log = dir + "/frames.log";
    const ts::RunOutput run =
        ts::run_headless(dir, "korvel14.dat", {"DemoRun"}, {"--frame-log", log});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.find("File Error"), std::string::npos);
    EXPECT_LE(ts::read_frame_log(log).size(), 3u);
}

// A sprite of 1..169 in reading order, so every written byte tells where it came from.
std::vector<uint8_t> NumberedBall() {
    std::vector<uint8_t> ball(smiley::kBallBytes);
    for (int i = 0; i < smiley::kBallBytes; ++i) {
        // Values run from 20 to 188, so taking 16 off in the left half never goes below zero or
        // yields the transparent 0.
        ball[i] = static_cast<uint8_t>(i + 20);
    }
    ball[0] = 0;  // transparent
    return ball;
}

TEST(SmileyBall, AStraddlingBallTakesTheLowerEntriesLeftOfColumn160) {
    std::vector<uint8_t> work(64000, 0);
    const std::vector<uint8_t> ball = NumberedBall();
    // Sprite columns 0 to 4 fall on screen columns 155 to 159 and are lowered; columns 5 to 12
    // start at 160 and stay.
    smiley::DrawBall(work.data(), ball.data(), 155, 50);
    for (int r = 0; r < 13; ++r) {
        for (int c = 0; c < 13; ++c) {
            const uint8_t b = ball[r * 13 + c];
            const int x = 155 + c;
            const uint8_t expected = b == 0 ? 0 : (x < 160 ? b - 16 : b);
            ASSERT_EQ(work[(50 + r) * 320 + x], expected) << "row " << r << " column " << c;
        }
    }
}

// Mended: a ball near the bottom (its top row reaches 190) or past an edge writes only
// inside the 320 x 200 buffer.
TEST(SmileyBall, ABallPastTheBottomIsCutAtRow199) {
    // Sixteen spare rows after the screen catch overruns: uncut, the ball at row 192 would reach
    // row 204.
    std::vector<uint8_t> work(64000 + 320 * 16, 0);
    const std::vector<uint8_t> ball = NumberedBall();
    smiley::DrawBall(work.data(), ball.data(), 200, 192);
    smiley::DrawBall(work.data(), ball.data(), 315, 100);
    smiley::DrawBall(work.data(), ball.data(), -6, -6);
    EXPECT_TRUE(std::all_of(work.begin() + 64000, work.end(), [](uint8_t p) { return p == 0; }));
    EXPECT_EQ(work[199 * 320 + 205], ball[7 * 13 + 5]);
    EXPECT_EQ(work[100 * 320 + 319], ball[4]);
    // Column 320 of row 100 has the same index as column 0 of row 101, so a missing right cut
    // would show here.
    EXPECT_EQ(work[101 * 320], 0);  // not wrapped round onto the next row
    EXPECT_EQ(work[0], ball[6 * 13 + 6] - 16);
}

TEST(SmileyScene, TheMouthCornersRiseAfterFrame200) {
    static smiley::Scene scene;
    smiley::BuildFace(scene);
    EXPECT_EQ(scene.points[37].model.y, -7);
    EXPECT_EQ(scene.points[42].model.y, -7);
    // Stops at 199 calls to show the corners still in place; the next call makes the count 200 and
    // moves them.
    for (int frame = 1; frame < 200; ++frame) {
        smiley::CountFrame(scene);
    }
    EXPECT_EQ(scene.points[37].model.y, -7);
    smiley::CountFrame(scene);
    EXPECT_EQ(scene.points[37].model.y, -35);
    EXPECT_EQ(scene.points[42].model.y, -35);
    EXPECT_EQ(scene.points[37].model.x, -35);
    EXPECT_EQ(scene.points[42].model.x, 35);
}

}  // namespace
