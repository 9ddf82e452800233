// part_tumble: the fall composed in buffers, then the program headless, alone and after
// the title as the show runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/tumble/tumble_logo.h"
#include "tests/support/effect_run.h"

namespace {

namespace et = effect_test;
namespace ts = testing_support;

constexpr int kScreen = 64000;
constexpr uint8_t kFirstLogoEntry = 192;

TEST(TumbleFrames, Run349FramesFromAboveTheTopToBelowTheBottom) {
    // The screen starts at 0 while the background has other values in every row, so the comparison
    // after the loop passes only if the presented rows have covered the whole screen by the end of
    // the fall.
    std::vector<uint8_t> background(kScreen), work(kScreen), screen(kScreen, 0);
    for (int i = 0; i < kScreen; ++i) {
        // The values stay within 0..190, below the texture's 250, so a logo pixel left behind
        // cannot pass for background.
        background[i] = static_cast<uint8_t>(i % 191);
    }
    work = background;
    const std::vector<uint8_t> texture(tumble::kLogoBytes, 250);
    tumble::TumbleLogo logo;
    tumble::StartTumbleLogo(logo);
    fx::MapperTables tables;
    int frames = 0;
    bool falling = true;
    while (falling) {
        tumble::ComposeTumbleFrame(logo, tables, texture.data(), work.data());
        fx::PresentFrame(logo.rows, work.data(), screen.data(), background.data());
        // ComposeTumbleFrame draws over whatever work already holds, so PresentFrame has to put
        // the background back before the next frame; anything left would trail behind the logo.
        ASSERT_EQ(work, background) << "frame " << frames;
        ++frames;
        falling = tumble::AdvanceTumbleLogo(logo);
    }
    // Yoff starts at -150 and gains 1 in each composed frame, so it reaches 199 after 199 + 150 =
    // 349 frames.
    EXPECT_EQ(frames, 349);
    EXPECT_EQ(logo.Yoff, 199);
    // Gone below the bottom: nothing of it stays on the screen.
    EXPECT_EQ(screen, background);
}

std::vector<uint8_t> Pixels(const ts::Picture& p) {
    return p.pixels;
}

// The first frame in which the logo's entries show, from `from` on.
int FirstLogoFrame(const et::RecordedRun& run, int from) {
    for (int f = from; f < run.FrameCount(); ++f) {
        const ts::Picture frame = run.Frame(f);
        for (const uint8_t p : frame.pixels) {
            // A pixel value is a palette entry only in an indexed picture, so other pictures never
            // count as showing the logo.
            if (frame.indexed && p >= kFirstLogoEntry) {
                return f;
            }
        }
    }
    // The callers' ASSERT_GT(first, 0) rejects this -1 and also 0, where no frame would come
    // before the logo's.
    return -1;
}

// Every pixel of `frame` is the background's or the logo's, and the logo shows.
void ExpectLogoOver(const ts::Picture& frame, const std::vector<uint8_t>& background) {
    int logo = 0;
    for (int i = 0; i < kScreen; ++i) {
        if (frame.pixels[i] >= kFirstLogoEntry) {
            ++logo;
        } else {
            ASSERT_EQ(frame.pixels[i], background[i]) << "pixel " << i % 320 << "," << i / 320;
        }
    }
    // Without this minimum a frame holding nothing but the background would pass the loop above.
    EXPECT_GT(logo, 200);
}

constexpr int kMidFall = 150;  // frames after the logo first shows

TEST(PartTumble, AfterTheTitleItFallsOverTheTitlesLastFrame) {
    const std::vector<std::string> programs = {"korvelt3.dat", "korvelt4.dat"};
    const et::RecordedRun run = et::RunInSequence("tumble-after-title", programs);
    ASSERT_EQ(ts::read_file(run.dir + "/sequence.txt"),
              "korvelt3.dat 0 0000\nkorvelt4.dat 0 0000\n");

    // The search runs through the title's own frames first, so it relies on the title showing no
    // entry from 192 up; first - 1 is then the last picture before the logo.
    const int first = FirstLogoFrame(run, 0);
    ASSERT_GT(first, 0);
    const ts::Picture title_last = run.Frame(first - 1);
    const ts::Picture falling = run.Frame(first + kMidFall);
    ExpectLogoOver(falling, Pixels(title_last));
    // The logo's palette shows the title's frame in the title's own colours.
    EXPECT_TRUE(std::equal(title_last.palette.begin(),
                           title_last.palette.begin() + kFirstLogoEntry * 3,
                           falling.palette.begin()));
    et::ExpectGoldenLog(run, std::string(KORVELTA_SOURCE_DIR) +
                                 "/effects/tumble/tests/golden/part_tumble.framelog");
}

TEST(PartTumble, AloneItBuildsTheBackgroundFromThePicture) {
    const std::vector<std::string> files = et::WithArchive("korvelt4.dat");
    const et::RecordedRun run = et::RunRecorded(et::ShowDir("tumble-alone", files), "korvelt4.dat");
    ASSERT_EQ(run.output.exit_code, 0);
    const int first = FirstLogoFrame(run, 0);
    ASSERT_GT(first, 0);
    ExpectLogoOver(run.Frame(first + kMidFall), et::MovedDownBackground());
}

TEST(PartTumble, AShortReadOfTheLogoGoesUnnoticed) {
    const std::string dir = et::ShowDir("tumble-short", {"korvelt4.dat"});
    const std::string drune = ts::built_resource("drune.dat");
    // The palette's 768 bytes are complete, but only 1000 of the logo's 76 x 69 = 5244 follow. The
    // other 4244 texels keep the static buffer's 0, which BlockPlot does not draw.
    ts::write_archive(dir, {{"backgr.map", ts::built_resource("backgr.map")},
                            {"drune.dat", drune.substr(0, 768 + 1000)}});
    const ts::RunOutput run = ts::run_headless(dir, "korvelt4.dat");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.find("Runtime error"), std::string::npos) << run.out;
}

TEST(PartTumbleKeys, EscAndF10EndItAtAnyMoment) {
    et::ExpectKeysEndTheRun("korvelt4.dat", {5, 180, 380}, et::Start::alone);
}

TEST(PartTumbleKeys, AMissingPictureAloneIsAFileError) {
    const std::string dir = et::ShowDir("tumble-no-picture", {"korvelt4.dat"});
    // The archive itself is there and holds the logo, so only the lookup of the picture can fail.
    // Unlike a short payload, a missing entry ends the program with exit code 1.
    ts::write_archive(dir, {{"drune.dat", ts::built_resource("drune.dat")}});
    const ts::RunOutput alone = ts::run_headless(dir, "korvelt4.dat");
    EXPECT_EQ(alone.exit_code, 1);
    EXPECT_NE(alone.out.find("File Error !"), std::string::npos) << alone.out;
}

}  // namespace
