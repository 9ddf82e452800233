// part_announce run headless: the fade, the strip scroll with its cycling colours, the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kStripTop = 160;
constexpr int kStripRows = 20;
constexpr int kGlyphWidth = 16;
constexpr int kFirstCycled = 48;
constexpr int kLastCycled = 63;
const std::string kText =
    "RECENT STUDIES HAVE SHOWN THAT DEMOVIEWERS HAVE A VERY LIMITED SPAN OF ATTENTI";

// A standalone run: 0 is the machine's first frame, 1 the mode switch, 2 the black palette;
// fade-in step k waits for frame 2 + k and scroll step k for frame 66 + k, each showing what
// the step before left; the black palette at the end waits for 691, the text mode for 692.
constexpr int kFirstFadeFrame = 3;
constexpr int kFadeSteps = 64;
constexpr int kFirstScrollFrame = kFirstFadeFrame + kFadeSteps;  // no step done yet
constexpr int kScrollSteps = 624;
constexpr int kLastScrollFrame = kFirstScrollFrame + kScrollSteps;  // all of them done
constexpr int kBlackFrame = kLastScrollFrame + 1;

std::string ShowDir(const std::string& name, bool archive = true) {
    const std::string dir = ts::fresh_dir(name);
    ts::copy_from_show(dir, {"korvel16.dat"});
    if (archive) {
        ts::copy_from_show(dir, {"KORVELT1.DAT", "KORVELT1.TBL"});
    }
    return dir;
}

int Six(uint8_t eight_bit) {
    return eight_bit >> 2;
}

TEST(Announce, ScrollsTheTextInTwoPixelStepsCyclingOnlyItsColours) {
    const std::string map = ts::built_resource("announc.map");
    const std::string font = ts::built_resource("font1.fnt");
    ASSERT_EQ(map.size(), 768u + 64000u);
    ASSERT_EQ(font.size(), 59u * 320u);
    const std::string dir = ShowDir("announce-scroll");
    const ts::HeapRun heap_run =
        ts::run_headless_with_heap_log(dir, "korvel16.dat", {}, {"--record", dir + "/rec"});
    const ts::RunOutput& run = heap_run.output;
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(heap_run.heap, "768\n768\n18880\n810\n");
    EXPECT_FALSE(ts::file_exists(ts::frame_png(dir + "/rec", kBlackFrame + 2)));

    auto picture = [&](int x, int y) { return static_cast<uint8_t>(map[768 + y * kWidth + x]); };
    // Column j of the text, row r: the glyph bytes as they are, 0 included.
    auto text_column = [&](int j, int r) {
        const int code = static_cast<uint8_t>(kText[j / kGlyphWidth]);
        return static_cast<uint8_t>(font[(code - 32) * 320 + r * kGlyphWidth + j % kGlyphWidth]);
    };
    std::vector<int> target(768);
    for (int i = 0; i < 768; ++i) {
        target[i] = static_cast<uint8_t>(map[i]);
    }
    ts::Picture previous;
    for (int f = kFirstFadeFrame; f <= kLastScrollFrame; ++f) {
        ts::Picture frame;
        ASSERT_TRUE(ts::read_png(ts::frame_png(dir + "/rec", f), frame)) << f;
        const int steps = std::max(0, f - kFirstScrollFrame);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The strip shows the picture's own row moved left, then the text behind it.
                const int from = x + 2 * steps;
                const bool strip = y >= kStripTop && y < kStripTop + kStripRows;
                const uint8_t want = !strip || from < kWidth
                                         ? picture(strip ? from : x, y)
                                         : text_column(from - kWidth, y - kStripTop);
                ASSERT_EQ(frame.pixels[y * kWidth + x], want)
                    << "frame " << f << " x " << x << " y " << y;
            }
        }
        if (f <= kFirstScrollFrame) {
            for (int i = 0; i < 768; ++i) {
                ASSERT_EQ(Six(frame.palette[i]), std::min(target[i], f - kFirstFadeFrame)) << f;
            }
        } else {
            // Only 48..63 change: 63 comes round to 48, the others move up one.
            for (int e = 0; e < 256; ++e) {
                const int from = e < kFirstCycled || e > kLastCycled ? e
                                 : e == kFirstCycled                 ? kLastCycled
                                                                     : e - 1;
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(frame.palette[e * 3 + c], previous.palette[from * 3 + c])
                        << f << " entry " << e;
                }
            }
        }
        previous = frame;
    }
    // The last letter is whole at the right edge.
    for (int r = 0; r < kStripRows; ++r) {
        for (int c = 0; c < kGlyphWidth; ++c) {
            EXPECT_EQ(previous.pixels[(kStripTop + r) * kWidth + 304 + c],
                      static_cast<uint8_t>(font[('I' - 32) * 320 + r * kGlyphWidth + c]));
        }
    }
    ts::Picture black;
    ASSERT_TRUE(ts::read_png(ts::frame_png(dir + "/rec", kBlackFrame), black));
    EXPECT_TRUE(
        std::all_of(black.pixels.begin(), black.pixels.end(), [](uint8_t p) { return p == 0; }));
    EXPECT_TRUE(
        std::all_of(black.palette.begin(), black.palette.end(), [](uint8_t p) { return p == 0; }));
}

TEST(Announce, EscAndF10EndItAtAnyMoment) {
    const struct {
        const char* keys;
        bool archive;
        int exit_code;
    } cases[] = {
        {"@20:esc", true, 11}, {"@300:esc", true, 11}, {"@680:esc", true, 11},
        {"@20:f10", true, 10}, {"@300:f10", true, 10}, {"@689:f10", true, 10},
        {"", true, 0},         {"", false, 1},
    };
    for (const auto& c : cases) {
        const std::string dir = ShowDir("announce-keys", c.archive);
        std::vector<std::string> options;
        if (*c.keys != '\0') {
            options = {"--keys", c.keys};
        }
        EXPECT_EQ(ts::run_headless(dir, "korvel16.dat", {}, options).exit_code, c.exit_code)
            << c.keys;
    }
}

TEST(Announce, FramesMatchTheGoldenLog) {
    const std::string dir = ShowDir("announce-golden");
    const ts::RunOutput run =
        ts::run_headless(dir, "korvel16.dat", {}, {"--frame-log", dir + "/frames.log"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string golden =
        std::string(KORVELTA_SOURCE_DIR) + "/effects/announce/testdata/announce.framelog";
    ts::expect_golden(ts::read_file(dir + "/frames.log"), golden);
}

}  // namespace
