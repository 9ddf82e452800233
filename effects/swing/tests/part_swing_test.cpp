// part_swing headless: the swing, the rest and the melt counted in recorded frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/effect_run.h"
#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;
namespace fs = std::filesystem;

constexpr const char* kSlot = "korvel18.dat";
// A key ends the part within this many frames.
constexpr int kKeyFrames = 8;
constexpr double kSecondsPerFrame = 1796.0 / 125875.0;

std::string swing_dir(const std::string& name) {
    const std::string dir = ts::fresh_dir(name);
    ts::copy_from_show(dir, {kSlot, "KORVELT1.DAT", "KORVELT1.TBL"});
    return dir;
}

// The frames in mode 13h, from the mode switch at the start to the one at the end.
std::vector<ts::Picture> recorded_frames(const std::string& record) {
    std::vector<ts::Picture> frames;
    for (int64_t f = 0;; ++f) {
        ts::Picture pic;
        if (!ts::read_png(ts::frame_png(record, f), pic) || (!pic.indexed && !frames.empty())) {
            return frames;
        }
        if (pic.indexed) {
            frames.push_back(std::move(pic));
        }
    }
}

uint8_t at(const ts::Picture& frame, int x, int y) {
    return frame.pixels[y * 320 + x];
}

// The picture at rest: columns 109..210 of rows 50..151 hold it, the rest of those rows is 0.
bool at_rest(const ts::Picture& frame, const std::string& picture) {
    for (int y = 0; y < 102; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint8_t want =
                x >= 109 && x <= 210 ? static_cast<uint8_t>(picture[768 + y * 102 + x - 109]) : 0;
            if (at(frame, x, 50 + y) != want) {
                return false;
            }
        }
    }
    return true;
}

TEST(PartSwing, SwingsFor91And36FramesRestsTwoSecondsAndMeltsFor170) {
    const std::string dir = swing_dir("swing-story");
    const ts::RunOutput run = ts::run_headless(dir, kSlot, {}, {"--record", dir + "/rec"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::vector<ts::Picture> frames = recorded_frames(dir + "/rec");
    const std::string picture = ts::built_resource("endpicb.dat");
    ASSERT_EQ(picture.size(), 768u + 102 * 102);

    // The first swing frame shows only the top rows' first columns at the right edge.
    int first = 1;
    while (first < static_cast<int>(frames.size()) &&
           frames[first].pixels == frames[first - 1].pixels) {
        ++first;
    }
    ASSERT_LT(first, static_cast<int>(frames.size()));
    EXPECT_EQ(at(frames[first], 319, 50), static_cast<uint8_t>(picture[768 + 12]));
    EXPECT_EQ(at(frames[first], 306, 50), 0);
    EXPECT_EQ(at(frames[first], 319, 80), 0);

    // One placement a frame: at rest after the 91 of the swing in (90..180 degrees), away
    // through the wag, the bottom row farthest left at 270, at rest again after 36 more.
    auto next_rest = [&](int from) {
        while (from < static_cast<int>(frames.size()) && !at_rest(frames[from], picture)) {
            ++from;
        }
        return from;
    };
    const int swung_in = next_rest(first);
    EXPECT_EQ(swung_in - first, 90);
    const int rest = next_rest(swung_in + 1);
    EXPECT_EQ(rest - swung_in, 36);
    EXPECT_EQ(at(frames[swung_in + 18], 60, 151), static_cast<uint8_t>(picture[768 + 101 * 102]));
    ASSERT_LT(rest, static_cast<int>(frames.size()));

    // Two seconds by the time of day; the melt's first frame ends the rest.
    int melt = rest + 1;
    while (melt < static_cast<int>(frames.size()) && frames[melt].pixels == frames[rest].pixels) {
        ++melt;
    }
    const double rest_seconds = (melt - rest) * kSecondsPerFrame;
    EXPECT_GE(rest_seconds, 2.0);
    EXPECT_LT(rest_seconds, 2.0 + kSecondsPerFrame + 0.01);
    EXPECT_EQ(static_cast<int>(frames.size()) - melt, 170);

    // The melt leaves the last picture row and column, and everything outside, as they were.
    const ts::Picture& before = frames[rest];
    const ts::Picture& last = frames.back();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (y < 50 || y > 150 || x < 109 || x > 209) {
                ASSERT_EQ(at(last, x, y), at(before, x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_NE(at(last, 150, 100), at(before, 150, 100));
}

TEST(PartSwing, APauseAcrossMidnightLastsAsLong) {
    const std::string dir = swing_dir("swing-midnight");
    ASSERT_EQ(ts::run_headless(dir, kSlot, {}, {"--frame-log", dir + "/noon.log"}).exit_code, 0);
    // The rest begins some 1.8 s in, so it runs from 23:59:58.8 into the next day.
    ASSERT_EQ(ts::run_headless(dir, kSlot, {},
                               {"--time", "23:59:57.00", "--frame-log", dir + "/midnight.log"})
                  .exit_code,
              0);
    EXPECT_EQ(ts::read_file(dir + "/midnight.log"), ts::read_file(dir + "/noon.log"));
}

TEST(PartSwing, EscAndF10EndItInEveryPhase) {
    // Swinging in, wagging, resting, melting.
    effect_test::ExpectKeysEndTheRun(kSlot, {30, 110, 200, 350}, effect_test::Start::alone,
                                     kKeyFrames);
}

TEST(PartSwing, MissingArchiveEndsWithOneAndAMissingPictureWithFileError) {
    const std::string no_archive = ts::fresh_dir("swing-no-archive");
    ts::copy_from_show(no_archive, {kSlot});
    const ts::RunOutput missing = ts::run_headless(no_archive, kSlot, {"DemoRun"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out.find("File Error"), std::string::npos);

    const std::string no_picture = ts::fresh_dir("swing-no-picture");
    ts::copy_from_show(no_picture, {kSlot});
    ts::write_archive(no_picture, {{"main.map", ts::built_resource("main.map")}});
    const ts::RunOutput run = ts::run_headless(no_picture, kSlot, {"DemoRun"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("File Error !"), std::string::npos) << run.out;
}

// scripts/update-golden.sh writes the golden log anew when a change is meant.
TEST(PartSwing, FramesMatchTheGoldenLogAndBuffersAreReleasedInOrder) {
    const std::string dir = swing_dir("swing-golden");
    const std::string log = dir + "/frames.log";
    const ts::HeapRun run = ts::run_headless_with_heap_log(dir, kSlot, {}, {"--frame-log", log});
    ASSERT_EQ(run.output.exit_code, 0);
    EXPECT_EQ(run.heap, "768\n64000\n");
    const std::string golden =
        std::string(KORVELTA_SOURCE_DIR) + "/effects/swing/tests/golden/part_swing.log";
    ts::expect_golden(ts::read_file(log), golden);
}

}  // namespace
