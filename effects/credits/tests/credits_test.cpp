// part_credits run headless: the scroll through the ring, its frame counts, the stars, the
// ways out and the display it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr uint8_t kBackground = 34;
constexpr uint8_t kDimmestStar = 145;  // 255 - 221 / 2: a star has moved at least once
constexpr int kGlyph = 16;

// The frames of a standalone run: 0 is the machine's first, 1 the black palette; fade-in
// step k waits for frame 1 + k, scroll step k for frame 65 + k (showing the start written
// one step before), fade-out step k for frame 1785 + k, and the restore for the last.
constexpr int kFirstFadeInFrame = 2;
constexpr int kFadeSteps = 64;
constexpr int kFirstScrollFrame = kFirstFadeInFrame + kFadeSteps;
constexpr int kScrollSteps = 200 + 200 + 55 * 24;
constexpr int kFirstFadeOutFrame = kFirstScrollFrame + kScrollSteps;
constexpr int kRestoreFrame = kFirstFadeOutFrame + kFadeSteps;

// The credits as the show must set them: line, text, colour offset.
struct Credit {
    int line;
    std::string text;
    uint8_t offset;
};
const std::vector<Credit> kCredits = {
    {1, "I'LL KEEP THIS REAL", 16},
    {2, "SHORT, CUZ NOBODY", 16},
    {3, "LIKES TO READ THIS", 16},
    {4, "CRAP ANYWAY", 16},
    {6, "*====+", 48},
    {10, "CREDITS     ", 32},
    {11, "*=====+     ", 64},
    {13, "MUSICSYSTEM :", 16},
    {14, ">KESTREL BY M.HALVA<", 0},
    {18, "CODING- MUSIC- SOME", 16},
    {19, "GFX :", 16},
    {20, ">TAVRIN OSSEK<", 0},
    {24, "COOL GFX :", 16},
    {25, ">SENNA DULOR<", 0},
    {28, "*===============+", 48},
    {31, "GREETZ      ", 32},
    {32, "*====+      ", 64},
    {35, "TO EVERYBODY AT THE", 0},
    {36, "VELMARA PARTY", 0},
    {41, "(FOR DETAILED GREETZ", 16},
    {42, "AND OTHER INFO", 16},
    {43, "CHECK OUT THE", 16},
    {44, "TXT FILE )", 16},
    {46, "<----->", 32},
};

using Row = std::array<uint8_t, kWidth>;

// Fixture pictures: rows that differ from each other, cells of background for the stars.
uint8_t PicturePixel(int picture, int x, int y) {
    if ((x / 40 + y / 25 + picture) % 3 == 0) {
        return kBackground;
    }
    return static_cast<uint8_t>(40 + (y * 3 + x / 16 + picture * 37) % 100);
}

// A fixture font: each glyph one value of 3..15, with holes (glyph byte 0) in a pattern.
uint8_t GlyphByte(int code, int r, int c) {
    if (code == ' ' || (r + c + code) % 6 == 0) {
        return 0;
    }
    return static_cast<uint8_t>(3 + (code - 32) % 13);
}

std::string FixtureMap(int picture) {
    std::string map(768, '\0');
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            map.push_back(static_cast<char>(PicturePixel(picture, x, y)));
        }
    }
    return map;
}

// Entry i: red 63, green i mod 64, blue 0.
uint8_t FixtureComponent(int entry, int component) {
    return component == 0 ? 63 : component == 1 ? static_cast<uint8_t>(entry % 64) : 0;
}

std::map<std::string, std::string> FixtureResources() {
    std::string palette;
    for (int i = 0; i < 768; ++i) {
        palette.push_back(static_cast<char>(FixtureComponent(i / 3, i % 3)));
    }
    std::string font;
    for (int code = 32; code <= 90; ++code) {
        for (int r = 0; r < kGlyph; ++r) {
            for (int c = 0; c < kGlyph; ++c) {
                font.push_back(static_cast<char>(GlyphByte(code, r, c)));
            }
        }
    }
    return {{"1.map", FixtureMap(0)},
            {"2.map", FixtureMap(1)},
            {"3.map", FixtureMap(2)},
            {"font2.pal", palette},
            {"font2.fnt", font}};
}

// Everything the scroll passes, top to bottom: three pictures, then 24 rows per text line.
std::vector<Row> ExpectedStream() {
    std::vector<Row> stream;
    for (int picture = 0; picture < 3; ++picture) {
        for (int y = 0; y < kHeight; ++y) {
            Row row;
            for (int x = 0; x < kWidth; ++x) {
                row[x] = PicturePixel(picture, x, y);
            }
            stream.push_back(row);
        }
    }
    for (int line = 1; line <= 55; ++line) {
        std::string text;
        uint8_t offset = 0;
        for (const Credit& credit : kCredits) {
            if (credit.line == line) {
                text = credit.text;
                offset = credit.offset;
            }
        }
        // A 20-character line starts at column 0 and leaves no margin on either side.
        const int x0 = (kWidth - kGlyph * static_cast<int>(text.size())) / 2;
        for (int r = 0; r < 24; ++r) {
            Row row;
            row.fill(kBackground);
            for (size_t i = 0; r < kGlyph && i < text.size(); ++i) {
                for (int c = 0; c < kGlyph; ++c) {
                    const uint8_t g = GlyphByte(text[i], r, c);
                    row[x0 + i * kGlyph + c] =
                        g != 0 ? static_cast<uint8_t>(g + offset) : kBackground;
                }
            }
            stream.push_back(row);
        }
    }
    return stream;
}

std::string ShowDir(const std::string& name) {
    const std::string dir = ts::fresh_dir(name);
    ts::copy_from_show(dir, {"korvel17.dat"});
    return dir;
}

TEST(Credits, ScrollsTheStreamOneRowAFrameWithStarsOnlyOnTheBackground) {
    const std::string dir = ShowDir("credits-scroll");
    ts::write_archive(dir, FixtureResources());
    const ts::HeapRun heap_run =
        ts::run_headless_with_heap_log(dir, "korvel17.dat", {}, {"--record", dir + "/rec"});
    const ts::RunOutput& run = heap_run.output;
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(heap_run.heap, "768\n64000\n64000\n64000\n15104\n4860\n768\n");
    EXPECT_FALSE(ts::file_exists(ts::frame_png(dir + "/rec", kRestoreFrame + 1)));

    const std::vector<Row> stream = ExpectedStream();
    long star_pixels = 0;
    for (int f = kFirstFadeInFrame; f <= kRestoreFrame; ++f) {
        ts::Picture frame;
        ASSERT_TRUE(ts::read_png(ts::frame_png(dir + "/rec", f), frame)) << f;
        // Fade-in and fade-out move every component one step a frame.
        const int red = frame.palette[0] >> 2;
        const int green = frame.palette[3 * 40 + 1] >> 2;
        if (f <= kFirstScrollFrame) {
            ASSERT_EQ(red, std::min(f - kFirstFadeInFrame, 63)) << f;
            ASSERT_EQ(green, std::min(f - kFirstFadeInFrame, 40)) << f;
        } else if (f >= kFirstFadeOutFrame) {
            ASSERT_EQ(red, std::max(63 - (f - kFirstFadeOutFrame), 0)) << f;
            ASSERT_EQ(green, std::max(40 - (f - kFirstFadeOutFrame), 0)) << f;
        } else {
            ASSERT_EQ(red, 63) << f;
        }
        if (f == kRestoreFrame) {
            EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(),
                                    [](uint8_t p) { return p == 0; }));
            continue;
        }
        // Display row y shows stream row s + y, across the wrap of the 256-row ring too.
        const int s = std::clamp(f - kFirstScrollFrame, 0, kScrollSteps);
        for (int y = 0; y < kHeight; ++y) {
            const Row& want = stream[s + y];
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t got = frame.pixels[y * kWidth + x];
                if (got == want[x]) {
                    continue;
                }
                ASSERT_TRUE(want[x] == kBackground && got >= kDimmestStar)
                    << "frame " << f << " x " << x << " y " << y << " got " << int(got) << " want "
                    << int(want[x]);
                ++star_pixels;
            }
        }
    }
    EXPECT_GT(star_pixels, 100000) << "the stars fly while the credits scroll and fade";
}

struct WayOut {
    const char* keys;
    bool archive;
    int exit_code;
};

// Whatever ends it, the next program finds the mode 13h layout with an empty screen.
TEST(Credits, EveryWayOutRestoresTheDisplayFirst) {
    const std::vector<WayOut> cases = {
        {"@10:esc", true, 11}, {"@500:esc", true, 11},  {"@1820:esc", true, 11},
        {"@10:f10", true, 10}, {"@1000:f10", true, 10}, {"@1820:f10", true, 10},
        {"", true, 0},         {"", false, 1},
    };
    for (const WayOut& way : cases) {
        SCOPED_TRACE(std::string(way.keys) + (way.archive ? "" : " no archive"));
        const std::string dir = ShowDir("credits-way-out");
        if (way.archive) {
            ts::copy_from_show(dir, {"KORVELT1.DAT", "KORVELT1.TBL"});
        }
        std::filesystem::copy_file(std::string(KORVELTA_BIN_DIR) + "/display_probe",
                                   dir + "/probe.exe");
        std::vector<std::string> options;
        if (*way.keys != '\0') {
            options = {"--keys", way.keys};
        }
        const ts::RunOutput run = ts::run_headless(dir, "probe.exe", {"KORVEL17.DAT"}, options);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::string report =
            "exit " + std::to_string(way.exit_code) +
            " chain4 1 doubleword 1 bytemode 0 offset 40 start 0 panning 0 lit 0";
        EXPECT_NE(run.out.find(report), std::string::npos) << run.out;
    }
}

TEST(Credits, FramesMatchTheGoldenLog) {
    const std::string dir = ShowDir("credits-golden");
    ts::copy_from_show(dir, {"KORVELT1.DAT", "KORVELT1.TBL"});
    const ts::RunOutput run =
        ts::run_headless(dir, "korvel17.dat", {}, {"--frame-log", dir + "/frames.log"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string golden =
        std::string(KORVELTA_SOURCE_DIR) + "/effects/credits/testdata/credits.framelog";
    ts::expect_golden(ts::read_file(dir + "/frames.log"), golden);
}

}  // namespace
