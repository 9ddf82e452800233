// part_globe: the frames composed in buffers, then the program headless.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/globe/globe_frame.h"
#include "effects/shared/changed_rows.h"
#include "tests/support/effect_run.h"

namespace {

namespace et = effect_test;
namespace ts = testing_support;

constexpr int kScreen = 64000;

TEST(GlobeFrames, RunFor330FramesAndNeverDrawOutsideTheRowsCopied) {
    std::vector<uint8_t> background(kScreen), work(kScreen), screen(kScreen, 0);
    for (int i = 0; i < kScreen; ++i) {
        // The bytes run from 1 to 251, so none is 0 or the texture's 255. The screen starts at 0
        // and can only end equal to the background if every byte of it was written. As 320 is not
        // a multiple of 251, neighbouring rows differ, so a row copied to the wrong place shows.
        background[i] = static_cast<uint8_t>(1 + i % 251);
    }
    work = background;
    const std::vector<uint8_t> texture(globe::kTextureBytes, 255);  // opaque everywhere
    globe::Globe g;
    globe::StartGlobe(g);
    fx::MapperTables tables;
    int frames = 0;
    int frames_drawn = 0;
    do {
        globe::ComposeGlobeFrame(g, tables, texture.data(), work.data());
        // Adds 1 when composing changed the buffer. It has to come before PresentFrame, which puts
        // the background back.
        frames_drawn += work != background;
        fx::PresentFrame(g.rows, work.data(), screen.data(), background.data());
        // Every texel lay in this frame's rows: restoring them cleaned the whole buffer.
        ASSERT_EQ(work, background) << "frame " << frames;
        // The turn comes before the path test, as in the program's own loop, so the starting
        // position is drawn untested and counts as a frame.
        globe::TurnGlobe(g);
        ++frames;
    } while (globe::GlobeOnPath(g));
    EXPECT_EQ(frames, 330);
    // Keeps the test from passing on an empty globe: the row check above would also hold if
    // nothing were ever drawn.
    EXPECT_GT(frames_drawn, 250);
    // The globe has left on the left: no trail of it stays on the screen.
    EXPECT_EQ(screen, background);
}

TEST(GlobeFrames, ThePaletteTurnsEntries1To255UpByTwoAndEntry0Stays) {
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) {
        // All three components of entry e hold e, so after the turn a byte tells which entry it
        // came from.
        palette[i] = static_cast<uint8_t>(i / 3);
    }
    globe::RotatePlasmaPalette(palette.data());
    for (int e = 0; e < 256; ++e) {
        const int from = e == 0 ? 0 : e == 1 ? 254 : e == 2 ? 255 : e - 2;
        EXPECT_EQ(palette[e * 3], from) << "entry " << e;
        EXPECT_EQ(palette[e * 3 + 2], from) << "entry " << e;
    }
}

bool TurnedByTwo(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    if (std::memcmp(before.data(), after.data(), 3) != 0) {
        return false;
    }
    for (int e = 1; e < 256; ++e) {
        // Entries 1 to 255 form a ring. Adding 255 keeps the left side of the remainder from going
        // negative: e = 1 gives 253 + 1 = 254, e = 3 gives 0 + 1 = 1.
        const int from = (e - 1 + 255 - 2) % 255 + 1;
        if (std::memcmp(&after[e * 3], &before[from * 3], 3) != 0) {
            return false;
        }
    }
    return true;
}

class PartGlobe : public ::testing::Test {
  protected:
    static const et::RecordedRun& Run() {
        // Made on the first call and kept, so tests of this fixture in one process share a single
        // run.
        static const et::RecordedRun run = [] {
            const std::vector<std::string> files = et::WithArchive("korvelt7.dat");
            return et::RunRecorded(et::ShowDir("globe-run", files), "korvelt7.dat");
        }();
        return run;
    }
};

TEST_F(PartGlobe, Turns330FramesOfPaletteWithEntry0Fixed) {
    const et::RecordedRun& run = Run();
    ASSERT_EQ(run.output.exit_code, 0) << run.output.out << run.output.err;
    std::vector<int> turning_runs;
    std::vector<uint8_t> last;
    bool turning = false;
    for (int f = 0; f < run.FrameCount(); ++f) {
        const ts::Picture frame = run.Frame(f);
        if (!frame.indexed) {
            continue;
        }
        // A palette whose entries 1 to 255 are all alike, such as black, counts as turned against
        // itself, so an unchanged palette is ruled out separately.
        const bool turned =
            !last.empty() && frame.palette != last && TurnedByTwo(last, frame.palette);
        if (turned && !turning) {
            // Each unbroken stretch of turns gets its own count, so a single frame without a turn
            // would split the 330 and fail the comparison below.
            turning_runs.push_back(0);
        }
        if (turned) {
            ++turning_runs.back();
        }
        turning = turned;
        last = frame.palette;
    }
    EXPECT_EQ(turning_runs, std::vector<int>{330});
}

TEST_F(PartGlobe, GoldenFrameLog) {
    et::ExpectGoldenLog(Run(), std::string(KORVELTA_SOURCE_DIR) +
                                   "/effects/globe/tests/golden/part_globe.framelog");
}

TEST(PartGlobeKeys, EscAndF10EndItAtAnyMoment) {
    et::ExpectKeysEndTheRun("korvelt7.dat", {20, 150, 300, 430}, et::Start::alone);
}

TEST(PartGlobeKeys, AMissingArchiveIsAFileError) {
    const ts::RunOutput run = et::RunWithoutArchive("globe-no-archive", "korvelt7.dat");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("File Error !"), std::string::npos) << run.out;
}

}  // namespace
