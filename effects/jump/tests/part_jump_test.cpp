// part_jump headless, over a fixture picture whose palette makes every step visible.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {
namespace ts = testing_support;
namespace fs = std::filesystem;

// Every component distinct, some at 63, so each fade step and each rotation shows.
std::string fixture_map() {
    std::string map(768 + 64000, '\0');
    // Neighbouring cycled entries differ, so a rotation cannot pass unseen: green is (20 * 5 + 3)
    // % 64 = 39 at entry 20 and 44 at entry 21.
    for (int i = 1; i < 256; ++i) {
        map[i * 3 + 0] = static_cast<char>(i % 64);
        map[i * 3 + 1] = static_cast<char>((i * 5 + 3) % 64);
        map[i * 3 + 2] = static_cast<char>(63 - i % 40);
    }
    for (int p = 0; p < 64000; ++p) {
        map[768 + p] = static_cast<char>(p % 256);
    }
    return map;
}

// Passing false for with_archive serves both the case without an archive and the case where a test
// writes its own under another picture name.
std::string jump_dir(const std::string& name, bool with_archive = true) {
    const std::string dir = ts::fresh_dir(name);
    fs::copy_file(std::string(KORVELTA_BIN_DIR) + "/part_jump", dir + "/korvel11.dat");
    fs::copy_file(std::string(KORVELTA_BIN_DIR) + "/process_fixture", dir + "/loader.exe");
    if (with_archive) {
        ts::write_archive(dir, {{"jump.map", fixture_map()}});
    }
    return dir;
}

enum class Change { none, rise, fall, cycle, other };

// Sorts one palette change by which components moved. The range test comes before the direction
// test because a rotation makes some components rise and others fall, which would otherwise count
// as other.
Change classify(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    bool rise = false, fall = false, outside_cycle = false, any = false;
    for (int i = 0; i < 768; ++i) {
        if (before[i] == after[i]) {
            continue;
        }
        any = true;
        (after[i] > before[i] ? rise : fall) = true;
        if (i / 3 < 20 || i / 3 > 31) {
            outside_cycle = true;
        }
    }
    if (!any) {
        return Change::none;
    }
    if (!outside_cycle) {
        return Change::cycle;
    }
    return rise && !fall ? Change::rise : fall && !rise ? Change::fall : Change::other;
}

// The runs of palette changes between successive recorded frames in mode 13h.
std::vector<std::pair<Change, int>> palette_story(const std::string& record) {
    std::vector<std::pair<Change, int>> story;
    std::vector<uint8_t> last;
    for (int64_t f = 0;; ++f) {
        ts::Picture pic;
        if (!ts::read_png(ts::frame_png(record, f), pic)) {
            break;
        }
        // A frame that is not indexed is skipped and last keeps the palette from before it, so the
        // next indexed frame is compared across the gap.
        if (!pic.indexed) {
            continue;
        }
        if (!last.empty()) {
            const Change c = classify(last, pic.palette);
            // Equal changes in a row extend the last run. Unchanged frames before the first real
            // change are dropped, so the length of the start-up does not enter the story.
            if (!story.empty() && story.back().first == c) {
                ++story.back().second;
            } else if (c != Change::none || !story.empty()) {
                story.emplace_back(c, 1);
            }
        }
        last = pic.palette;
    }
    return story;
}

// Thirty-six rotations are three full turns of twelve entries, so the cycled palette ends equal to
// the target palette from which the fade-out starts. Otherwise the first fading step could mix
// rises with falls and be classed as other.
TEST(PartJump, FadesInCyclesTwelveEntriesAndFadesOut) {
    const std::string dir = jump_dir("jump-story");
    const ts::RunOutput run = ts::run_headless(dir, "korvel11.dat", {}, {"--record", dir + "/rec"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto story = palette_story(dir + "/rec");
    // Mode 13h's default palette turns black, then the three phases, one step a frame. The
    // highest component is 63, so the 64th step of each fade shows no change.
    const std::vector<std::pair<Change, int>> expected = {{Change::fall, 1},  {Change::rise, 63},
                                                          {Change::none, 1},  {Change::cycle, 36},
                                                          {Change::fall, 63}, {Change::none, 1}};
    EXPECT_EQ(story, expected);
}

TEST(PartJump, StartedByTheLoaderEscReleaseSkipsAndClearsTheScreen) {
    const std::string dir = jump_dir("jump-esc");
    fs::rename(dir + "/korvel11.dat", dir + "/child.exe");
    const ts::RunOutput run =
        ts::run_headless(dir, "loader.exe", {"parent", "DemoRun"},
                         {"--keys", "1s:press:esc 1.5s:release:esc", "--record", dir + "/rec"});
    EXPECT_NE(run.out.find("word 000B"), std::string::npos) << run.out;
    // The last frame: the stand-in's report covers the top rows, the rest is colour 0.
    int64_t last = 0;
    while (ts::file_exists(ts::frame_png(dir + "/rec", last + 1))) {
        ++last;
    }
    ts::Picture pic;
    ASSERT_TRUE(ts::read_png(ts::frame_png(dir + "/rec", last), pic));
    ASSERT_TRUE(pic.indexed);
    // Skipping 40 rows leaves 160 rows, or 51200 pixels. The fixture picture has only 200 zeros
    // there, as its pixels run through 0..255, so a picture left standing fails the count.
    EXPECT_EQ(std::count(pic.pixels.begin() + 320 * 40, pic.pixels.end(), 0), 320 * 160);
}

// Sends the opposite half of each key that matters: Esc is pressed but not released, F10 released
// but not pressed. Exit code 0 rules out the F10 exit, whose code is 10.
TEST(PartJump, KeysOtherThanTheTwoAreSwallowed) {
    const std::string dir = jump_dir("jump-keys");
    const ts::RunOutput run = ts::run_headless(
        dir, "korvel11.dat", {}, {"--keys", "0.5s:press:esc 1s:a 1.2s:release:f10 1.5s:enter"});
    EXPECT_EQ(run.exit_code, 0);
}

// The limit of 44 log entries lies far below the 164 palette writes of a full run, so passing
// means the part stopped during the fade-in.
TEST(PartJump, F10EndsAtOnce) {
    const std::string dir = jump_dir("jump-f10");
    const std::string log = dir + "/frames.log";
    const ts::RunOutput run =
        ts::run_headless(dir, "korvel11.dat", {}, {"--keys", "@40:press:f10", "--frame-log", log});
    EXPECT_EQ(run.exit_code, 10);
    EXPECT_LE(ts::read_frame_log(log).size(), 44u);
}

// A full run also exits with 0, so the second half checks the length of the frame log too. Its
// archive exists but lacks jump.map, so the search for the picture is what fails.
TEST(PartJump, MissingArchiveOrPictureEndsAtOnceWithZero) {
    const std::string no_archive = jump_dir("jump-no-archive", false);
    EXPECT_EQ(ts::run_headless(no_archive, "korvel11.dat").exit_code, 0);
    const std::string no_picture = jump_dir("jump-no-picture", false);
    ts::write_archive(no_picture, {{"other.map", fixture_map()}});
    const std::string log = no_picture + "/frames.log";
    const ts::RunOutput run =
        ts::run_headless(no_picture, "korvel11.dat", {}, {"--frame-log", log});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.find("File Error"), std::string::npos);
    EXPECT_LE(ts::read_frame_log(log).size(), 4u);
}

TEST(PartJump, TwoHeadlessRunsGiveTheSameFrames) {
    const std::string dir = jump_dir("jump-determinism");
    ts::run_headless(dir, "korvel11.dat", {}, {"--frame-log", dir + "/a.log"});
    ts::run_headless(dir, "korvel11.dat", {}, {"--frame-log", dir + "/b.log"});
    const std::string a = ts::read_file(dir + "/a.log");
    // Keeps two empty logs from passing as equal.
    EXPECT_GT(a.size(), 100u);
    EXPECT_EQ(a, ts::read_file(dir + "/b.log"));
}

}  // namespace
