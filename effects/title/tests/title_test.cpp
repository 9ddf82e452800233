// part_title: the logo's flight composed in buffers, then the program headless, started
// as the show starts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/title/title_logo.h"
#include "tests/support/effect_run.h"

namespace {

namespace et = effect_test;
namespace ts = testing_support;

constexpr int kScreen = 64000;

TEST(TitleFrames, Run431FramesAndEndFacingTheViewerAtTheTop) {
    std::vector<uint8_t> background(kScreen, 3), work(kScreen, 3), screen(kScreen, 0);
    const std::vector<uint8_t> texture(title::kLogoBytes, 200);
    title::TitleLogo logo;
    title::StartTitleLogo(logo);
    fx::MapperTables tables;
    int frames = 0;
    bool flying = true;
    while (flying) {
        if (logo.D > 230) {
            EXPECT_EQ(logo.angles.a1, 90) << "edge-on until the distance is 230";
        }
        title::ComposeTitleFrame(logo, tables, texture.data(), work.data());
        if (logo.D >= 230) {
            for (int i = 0; i < kScreen; ++i) {
                ASSERT_TRUE(work[i] == 3 || i / 320 == 40) << "edge-on, only row 40 is drawn";
            }
        }
        fx::PresentFrame(logo.rows, work.data(), screen.data(), background.data());
        ASSERT_EQ(work, background) << "frame " << frames;
        ++frames;
        if (logo.D == 140) {
            EXPECT_EQ(logo.angles.a1, 180);
            // The corners in the stated arithmetic: C[0] = 127, so the x and the z rotation
            // (both by 0 degrees) each take their share off the right and bottom corners.
            const int expected[4][2] = {{13, 8}, {301, 8}, {301, 69}, {13, 69}};
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(logo.v[c].sx, expected[c][0]) << "corner " << c;
                EXPECT_EQ(logo.v[c].sy, expected[c][1]) << "corner " << c;
            }
        }
        flying = title::AdvanceTitleLogo(logo);
    }
    EXPECT_EQ(frames, 431);
    EXPECT_EQ(logo.D, 138);
}

TEST(PartTitle, UnderTheLoaderItsLastFrameStaysWithItsPalette) {
    const et::RecordedRun run = et::RunInSequence("title-sequence", {"korvelt3.dat"});
    ASSERT_EQ(run.output.exit_code, 0) << run.output.err;
    EXPECT_EQ(ts::read_file(run.dir + "/sequence.txt"), "korvelt3.dat 0 0000\n");
    const ts::Picture last = run.Frame(run.FrameCount() - 1);
    ASSERT_TRUE(last.indexed);
    EXPECT_TRUE(et::ShowsPalette(last, ts::built_resource("backgr.map").substr(0, 768)));
    const std::vector<uint8_t> background = et::MovedDownBackground();
    int left = 320, right = -1, top = 200, bottom = -1;
    for (int i = 0; i < kScreen; ++i) {
        const uint8_t p = last.pixels[i];
        if (p >= 128 && p <= 191) {
            left = std::min(left, i % 320);
            right = std::max(right, i % 320);
            top = std::min(top, i / 320);
            bottom = std::max(bottom, i / 320);
        } else {
            ASSERT_EQ(p, background[i]) << "pixel " << i % 320 << "," << i / 320;
        }
    }
    // The quad spans columns 13..300 and rows 8..68 (its far edges are not drawn); the
    // logo's transparent margin leaves a pixel or two inside that.
    EXPECT_GE(left, 13);
    EXPECT_LE(left, 16);
    EXPECT_LE(right, 300);
    EXPECT_GE(right, 297);
    EXPECT_GE(top, 8);
    EXPECT_LE(top, 11);
    EXPECT_LE(bottom, 68);
    EXPECT_GE(bottom, 65);
    et::ExpectGoldenLog(
        run, std::string(KORVELTA_SOURCE_DIR) + "/effects/title/tests/golden/part_title.framelog");
}

TEST(PartTitle, AloneItShows431FramesOfFlightAfterTheFadeIn) {
    const std::vector<std::string> files = et::WithArchive("korvelt3.dat");
    const et::RecordedRun run = et::RunRecorded(et::ShowDir("title-alone", files), "korvelt3.dat");
    ASSERT_EQ(run.output.exit_code, 0);
    // The fade's first step shows at one retrace, its 64th 63 retraces later together with
    // the first flight frame; the last flight frame is the first showing the final picture.
    // (The black palette is uploaded first, over the mode's default one.)
    std::vector<ts::Picture> frames;
    int first_step = -1;
    bool black = false;
    for (int f = 0; f < run.FrameCount(); ++f) {
        frames.push_back(run.Frame(f));
        const std::vector<uint8_t>& pal = frames.back().palette;
        const bool lit = std::any_of(pal.begin(), pal.end(), [](uint8_t c) { return c != 0; });
        if (first_step < 0 && frames.back().indexed) {
            if (black && lit) {
                first_step = f;
            }
            black = !lit;
        }
    }
    ASSERT_GE(first_step, 0);
    const int first_full = first_step + 63;
    int last_graphics = static_cast<int>(frames.size()) - 1;
    while (last_graphics > 0 && !frames[last_graphics].indexed) {
        --last_graphics;
    }
    int final_picture = first_full;
    while (frames[final_picture].pixels != frames[last_graphics].pixels) {
        ++final_picture;
    }
    EXPECT_EQ(final_picture - first_full + 1, 431);
}

TEST(PartTitleKeys, EscAndF10EndItAtAnyMoment) {
    et::ExpectKeysEndTheRun("korvelt3.dat", {20, 200, 480}, et::Start::alone);
}

TEST(PartTitleKeys, AMissingArchiveIsAFileError) {
    const ts::RunOutput run = et::RunWithoutArchive("title-no-archive", "korvelt3.dat");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("File Error !"), std::string::npos) << run.out;
}

}  // namespace
