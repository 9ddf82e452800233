// part_grains headless: its phases counted in recorded frames, its grain limit, its keys.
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

constexpr const char* kSlot = "korvelt2.dat";
// A key ends the part within this many frames.
constexpr int kKeyFrames = 8;

std::string grains_dir(const std::string& name) {
    const std::string dir = ts::fresh_dir(name);
    ts::copy_from_show(dir, {kSlot, "KORVELT1.DAT", "KORVELT1.TBL"});
    return dir;
}

// Started by a stand-in for the loader, which sets mode 13h, runs it with "DemoRun" and
// reports the exit code word.
std::string loader_dir(const std::string& name) {
    const std::string dir = ts::fresh_dir(name);
    fs::copy_file(fs::path(KORVELTA_SHOW_DIR) / kSlot, dir + "/child.exe");
    fs::copy_file(std::string(KORVELTA_BIN_DIR) + "/process_fixture", dir + "/loader.exe");
    return dir;
}

std::vector<ts::Picture> recorded_frames(const std::string& record) {
    std::vector<ts::Picture> frames;
    for (int64_t f = 0;; ++f) {
        ts::Picture pic;
        if (!ts::read_png(ts::frame_png(record, f), pic)) {
            return frames;
        }
        frames.push_back(std::move(pic));
    }
}

// Whether the picture's rectangle holds the rows of a logo resource (palette, then rows).
bool shows(const ts::Picture& frame, const std::string& resource, int left, int width) {
    for (int r = 0; r < 27; ++r) {
        for (int c = 0; c < width; ++c) {
            if (frame.pixels[(86 + r) * 320 + left + c] !=
                static_cast<uint8_t>(resource[768 + r * width + c])) {
                return false;
            }
        }
    }
    return true;
}

// The first frame from `from` on for which `test` holds; -1 if none.
template <class Test>
int first_frame(const std::vector<ts::Picture>& frames, int from, Test test) {
    for (int i = std::max(from, 0); i < static_cast<int>(frames.size()); ++i) {
        if (test(i)) {
            return i;
        }
    }
    return -1;
}

// The first shutter step: the upper band one row lower (its rows differ from one another).
bool band_moved_down(const ts::Picture& before, const ts::Picture& after) {
    return std::equal(before.pixels.begin() + 30 * 320, before.pixels.begin() + 54 * 320,
                      after.pixels.begin() + 31 * 320);
}

// A frame shows a grain phase's last copy together with what follows it (the caption, the
// shutter's first step), so a phase of N frames spans N - 1 frames after its first move.
TEST(PartGrains, FallsFor150FramesRisesFor200AndClosesIn47Steps) {
    const std::string dir = grains_dir("grains-phases");
    const ts::RunOutput run = ts::run_headless(dir, kSlot, {}, {"--record", dir + "/rec"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::vector<ts::Picture> frames = recorded_frames(dir + "/rec");
    const std::string qel = ts::built_resource("qel.dat");
    const std::string presents = ts::built_resource("presents.dat");
    ASSERT_FALSE(qel.empty());
    ASSERT_FALSE(presents.empty());

    const int logo = first_frame(frames, 0, [&](int i) { return shows(frames[i], qel, 57, 205); });
    const int fall =
        first_frame(frames, logo, [&](int i) { return !shows(frames[i], qel, 57, 205); });
    const int caption =
        first_frame(frames, fall, [&](int i) { return shows(frames[i], presents, 105, 113); });
    const int rise =
        first_frame(frames, caption, [&](int i) { return !shows(frames[i], presents, 105, 113); });
    const int shutter =
        first_frame(frames, rise, [&](int i) { return band_moved_down(frames[i - 1], frames[i]); });
    ASSERT_GT(logo, 0);
    ASSERT_GT(rise, 0);
    ASSERT_GT(shutter, 0);
    EXPECT_EQ(caption - fall + 1, 150);
    EXPECT_EQ(shutter - rise + 1, 200);

    // The shutter moves the bands once a frame, each step with one fade-out step (the first
    // shows on the next frame), and 11 more fade-out steps follow.
    int shutter_steps = 0;
    int fade_steps = 0;
    for (size_t i = shutter; i < frames.size() && frames[i].indexed; ++i) {
        shutter_steps += frames[i].pixels != frames[i - 1].pixels ? 1 : 0;
        fade_steps += frames[i].palette != frames[i - 1].palette ? 1 : 0;
    }
    EXPECT_EQ(shutter_steps, 47);
    EXPECT_EQ(fade_steps, 58);
}

struct GrainCountCase {
    const char* name;
    int logo_pixels;
    bool stage_pixel_in_window;  // at the window's far corner, column 263, row 114
    bool refused;
};

TEST(PartGrains, Takes3999GrainsAndEndsWithTooManyGrainsAtThe4000th) {
    const std::vector<GrainCountCase> cases = {
        {"3999 in the logo", 3999, false, false},
        {"4000 in the logo", 4000, false, true},
        {"3999 in the logo and one of the stage in the window", 3999, true, true},
    };
    const std::string stage = ts::built_resource("main.map");
    const std::string presents = ts::built_resource("presents.dat");
    for (const GrainCountCase& c : cases) {
        const std::string dir = loader_dir("grains-count");
        std::string qel(768 + 27 * 205, '\0');
        for (int i = 0; i < c.logo_pixels; ++i) {
            qel[768 + i] = 9;
        }
        std::string map = stage;
        if (c.stage_pixel_in_window) {
            map[768 + 114 * 320 + 263] = 40;
        }
        ts::write_archive(dir, {{"main.map", map}, {"qel.dat", qel}, {"presents.dat", presents}});
        // F10 well after the first collection tells a refusal from a run that went on.
        const std::string log = dir + "/frames.log";
        const ts::RunOutput run = ts::run_headless(dir, "loader.exe", {"parent", "DemoRun"},
                                                   {"--keys", "@500:f10", "--frame-log", log});
        const bool said = run.out.find("too many grains") != std::string::npos;
        EXPECT_EQ(said, c.refused) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find(c.refused ? "word 0000" : "word 000A"), std::string::npos) << c.name;
        // Even started by the loader, the refusal leaves text mode behind.
        EXPECT_EQ(ts::read_frame_log(log).back().mode, c.refused ? 3 : 0x13) << c.name;
    }
}

TEST(PartGrains, EscAndF10EndItInEveryPhase) {
    // The fades, a pause, the falling and rising grains (interrupts held off around each
    // retrace wait), the shutter.
    effect_test::ExpectKeysEndTheRun(kSlot, {40, 160, 330, 700, 930}, effect_test::Start::alone,
                                     kKeyFrames);
}

TEST(PartGrains, MissingResourcesEndWithFileErrorAndCodeOne) {
    const std::string no_archive = ts::fresh_dir("grains-no-archive");
    ts::copy_from_show(no_archive, {kSlot});
    const ts::RunOutput missing = ts::run_headless(no_archive, kSlot, {"DemoRun"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out.find("File Error"), std::string::npos);

    const std::string no_caption = ts::fresh_dir("grains-no-caption");
    ts::copy_from_show(no_caption, {kSlot});
    ts::write_archive(no_caption, {{"main.map", ts::built_resource("main.map")},
                                   {"qel.dat", ts::built_resource("qel.dat")}});
    const ts::RunOutput run = ts::run_headless(no_caption, kSlot, {"DemoRun"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("File Error !"), std::string::npos) << run.out;
}

// scripts/update-golden.sh writes the golden log anew when a change is meant.
TEST(PartGrains, FramesMatchTheGoldenLogAndBuffersAreReleasedInOrder) {
    const std::string dir = grains_dir("grains-golden");
    const std::string log = dir + "/frames.log";
    const ts::HeapRun run = ts::run_headless_with_heap_log(dir, kSlot, {}, {"--frame-log", log});
    ASSERT_EQ(run.output.exit_code, 0);
    EXPECT_EQ(run.heap, "768\n768\n64000\n");
    const std::string golden =
        std::string(KORVELTA_SOURCE_DIR) + "/effects/grains/tests/golden/part_grains.log";
    ts::expect_golden(ts::read_file(log), golden);
}

}  // namespace
