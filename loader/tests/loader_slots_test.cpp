// The loader's start-up checks and its run of the parts, with stand-ins for the parts that
// log how they were started and end with the exit code a test gives them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "loader/tests/fixture_show.h"
#include "tests/support/program_run.h"

namespace {

using loader_testing::MakeShow;
using loader_testing::PartsFrom;
using loader_testing::PartsRun;
using loader_testing::RunLoader;
using loader_testing::Script;
using testing_support::read_frame_log;
using strings = std::vector<std::string>;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

strings Without(strings parts, const std::string& name) {
    std::erase(parts, name);
    return parts;
}

// One start of the loader: its arguments and the parts expected to run. The label becomes both the
// test's name and part of its directory, so it must be unique in its table and hold only letters,
// digits and underscores.
struct SlotCase {
    const char* label;
    strings args;
    strings parts;
};

class StartSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(StartSlot, PicksTheFirstPart) {
    const SlotCase c = GetParam();
    const std::string dir = MakeShow(std::string("slot-") + c.label);
    const auto run = RunLoader(dir, c.args);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(PartsRun(dir), c.parts);
    ASSERT_FALSE(loader_testing::Started(dir).empty());
    EXPECT_EQ(loader_testing::Started(dir).front().program, "korvel19.dat")
        << "the setup runs first";
}

// Slot numbers are not file numbers: "3" starts korvelt5.dat, because korvelt4.dat has no slot.
// "259" is 0x103 with the low byte 3, while "-1" becomes 255, which is above 16 and falls back to
// slot 1. The table is filled before main, which works because AllParts builds its list on the
// first call.
const SlotCase kSlots[] = {
    {"none", {}, PartsFrom("korvelt2.dat")},
    {"one", {"1"}, PartsFrom("korvelt2.dat")},
    {"zero", {"0"}, PartsFrom("korvelt2.dat")},
    {"title", {"2"}, PartsFrom("korvelt3.dat")},
    {"three", {"3"}, PartsFrom("korvelt5.dat")},
    {"last", {"16"}, {"korvel18.dat"}},
    {"seventeen", {"17"}, PartsFrom("korvelt2.dat")},
    {"letters", {"abc"}, PartsFrom("korvelt2.dat")},
    {"minus_one", {"-1"}, PartsFrom("korvelt2.dat")},
    {"low_byte", {"259"}, PartsFrom("korvelt5.dat")},
    {"two_arguments", {"3", "5"}, PartsFrom("korvelt2.dat")},
};
INSTANTIATE_TEST_SUITE_P(Arguments, StartSlot, ::testing::ValuesIn(kSlots),
                         [](const auto& info) { return std::string(info.param.label); });

// The script is the text of fixture.txt, and the expected parts include the one whose exit code
// ends the run.
struct ExitCase {
    const char* label;
    strings args;
    const char* script;
    strings parts;
};

class PartExit : public ::testing::TestWithParam<ExitCase> {};

// The loader itself returns 0 in all these cases, even after a part's code 1, so the list of parts
// run is what tells them apart.
TEST_P(PartExit, DecidesWhatRunsNext) {
    const ExitCase c = GetParam();
    const std::string dir = MakeShow(std::string("exit-") + c.label);
    Script(dir, c.script);
    const auto run = RunLoader(dir, c.args);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(PartsRun(dir), c.parts);
}

// The parts from the first through the given one; an unknown name gives the whole list.
strings Upto(const std::string& last) {
    strings parts;
    for (const std::string& p : loader_testing::AllParts()) {
        parts.push_back(p);
        if (p == last) {
            break;
        }
    }
    return parts;
}

// Code 11 has an effect only from the title, where it drops korvelt4.dat and nothing else. Code 10
// ends the loop and code 1 the loader, so both lists stop with the part that gave the code. Codes
// 2 and 255 steer nothing.
const ExitCase kExits[] = {
    {"esc_in_title",
     {},
     "korvelt3.dat exit=11\n",
     Without(PartsFrom("korvelt2.dat"), "korvelt4.dat")},
    {"esc_in_title_from_slot_2",
     {"2"},
     "korvelt3.dat exit=11\n",
     Without(PartsFrom("korvelt3.dat"), "korvelt4.dat")},
    {"esc_in_first_part", {}, "korvelt2.dat exit=11\n", PartsFrom("korvelt2.dat")},
    {"esc_in_follower", {}, "korvelt4.dat exit=11\n", PartsFrom("korvelt2.dat")},
    {"esc_elsewhere",
     {},
     "korvelt5.dat exit=11\nkorvel12.dat exit=11\n",
     PartsFrom("korvelt2.dat")},
    {"f10", {}, "korvelt6.dat exit=10\n", Upto("korvelt6.dat")},
    {"f10_in_first_part", {}, "korvelt2.dat exit=10\n", {"korvelt2.dat"}},
    {"f10_in_last_part", {}, "korvel18.dat exit=10\n", PartsFrom("korvelt2.dat")},
    {"cannot_run", {}, "korvelt7.dat exit=1\n", Upto("korvelt7.dat")},
    {"other_codes_go_on",
     {},
     "korvelt5.dat exit=2\nkorvelt6.dat exit=255\n",
     PartsFrom("korvelt2.dat")},
};
INSTANTIATE_TEST_SUITE_P(Codes, PartExit, ::testing::ValuesIn(kExits),
                         [](const auto& info) { return std::string(info.param.label); });

// F10 ends on the closing screen, exit code 1 without it.
TEST(PartExit, F10ShowsTheClosingScreenAndExitCodeOneDoesNot) {
    const std::string dir = MakeShow("closing-f10");
    Script(dir, "korvelt6.dat exit=10\n");
    const std::string record = dir + "/record";
    ASSERT_EQ(RunLoader(dir, {}, {"--record", record}).exit_code, 0);
    testing_support::Picture last;
    int64_t final_frame = 0;
    // Looks one number ahead, so final_frame stops at the last picture of an unbroken series.
    while (testing_support::file_exists(testing_support::frame_png(record, final_frame + 1))) {
        ++final_frame;
    }
    ASSERT_TRUE(testing_support::read_png(testing_support::frame_png(record, final_frame), last));
    ASSERT_FALSE(last.indexed) << "text mode at the end";
    const size_t at = (200 * last.width + 100) * 3;
    EXPECT_EQ(last.pixels[at], 0xFF);
    EXPECT_EQ(last.pixels[at + 1], 0xFF);
    EXPECT_EQ(last.pixels[at + 2], 0x55) << "a yellow full block of vandrope.bin";

    const std::string stop = MakeShow("closing-exit-1");
    // The five retraces give the part some frames in mode 13h before it ends with code 1.
    Script(stop, "korvelt7.dat frames=5 exit=1\n");
    const std::string log = stop + "/frames.log";
    ASSERT_EQ(RunLoader(stop, {}, {"--frame-log", log}).exit_code, 0);
    const auto stopped = read_frame_log(log);
    ASSERT_FALSE(stopped.empty());
    EXPECT_EQ(stopped.back().mode, 0x13) << "the screen stays as the part left it";
    // A fade waits 30 ms of machine time at each volume step, which would lengthen the log.
    EXPECT_LT(stopped.size(), 20u) << "no fade-out";
}

// An executable file that is no program and a file without execute permission must fail alike: the
// message, text mode and exit code 0.
TEST(FailedExec, EndsInTextModeWithItsMessage) {
    for (const bool executable : {true, false}) {
        const std::string dir = MakeShow(executable ? "exec-not-a-program" : "exec-not-executable");
        // The broken file is the fourth part, so the three before it must have run.
        testing_support::write_file(dir + "/korvelt5.dat", "this is no program\n");
        chmod((dir + "/korvelt5.dat").c_str(), executable ? 0755 : 0644);
        const std::string log = dir + "/frames.log";
        const auto run = RunLoader(dir, {}, {"--frame-log", log});
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_TRUE(Contains(run.out, "Could not execute properly.")) << run.out;
        EXPECT_EQ(PartsRun(dir), Upto("korvelt4.dat"));
        const auto frames = read_frame_log(log);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().mode, 0x03);
    }
}

// Takes away a part, an archive file, the setup, the module and the loader's own file in turn.
// Each must stop the loader before the sound start-up and before its first child, yet with exit
// code 0.
TEST(FileCheck, AMissingFileStopsBeforeAnySound) {
    for (const char* missing :
         {"korvel12.dat", "korvelt1.tbl", "korvel19.dat", "korvelta.mod", "korvelta.exe"}) {
        const std::string dir = MakeShow(std::string("missing-") + missing);
        if (std::string(missing) == "korvelta.exe") {
            // The loader itself, under another name, misses its own file.
            std::filesystem::rename(dir + "/korvelta.exe", dir + "/loader.exe");
            // RunLoader starts the program by its usual name, so the renamed one is run directly.
            const auto run = testing_support::run_headless(dir, "loader.exe");
            EXPECT_EQ(run.exit_code, 0);
            EXPECT_TRUE(Contains(run.out, "File not found")) << run.out;
            continue;
        }
        std::filesystem::remove(dir + "/" + missing);
        const auto run = RunLoader(dir);
        EXPECT_EQ(run.exit_code, 0) << missing;
        EXPECT_TRUE(Contains(run.out, "Checking if all files are present ...\nFile not found\n"))
            << run.out;
        EXPECT_FALSE(Contains(run.out, "Init DSMI")) << missing;
        EXPECT_TRUE(loader_testing::Started(dir).empty()) << missing << ": nothing ran";
    }
}

TEST(MachineCheck, RefusesAnOlderProcessorOrDisplay) {
    struct Case {
        strings options;
        const char* message;
    };
    const Case cases[] = {
        {{"--cpu", "286"}, "At least a 386 processor is required to run this demo ...\n"},
        {{"--cpu", "8086"}, "At least a 386 processor is required to run this demo ...\n"},
        {{"--adapter", "ega"}, "A VGA card is required to run this demo ...\n"},
    };
    // One directory serves all the cases, since a refusal comes before the files are checked and
    // before a child could write its log.
    const std::string dir = MakeShow("machine-check");
    for (const Case& c : cases) {
        const auto run = RunLoader(dir, {}, c.options);
        EXPECT_EQ(run.exit_code, 1);
        // The output is compared whole: a refusal comes before the banner, so nothing else may be
        // printed.
        EXPECT_EQ(run.out, c.message);
    }
}

// A missing file fails in the open with DOS error 2, file not found. The short one opens but
// yields 100 of the 4000 bytes, which raises runtime error 100, a disk read error; that its size
// is also 100 means nothing. The error number is the exit code too.
TEST(Closing, AnUnreadableClosingScreenIsARuntimeError) {
    struct Case {
        const char* label;
        bool present;
        int code;
    };
    for (const Case c : {Case{"missing", false, 2}, Case{"short", true, 100}}) {
        const std::string dir = MakeShow(std::string("closing-") + c.label);
        if (c.present) {
            testing_support::write_file(dir + "/vandrope.bin", std::string(100, 'x'));
        } else {
            std::filesystem::remove(dir + "/vandrope.bin");
        }
        const auto run = RunLoader(dir);
        EXPECT_EQ(run.exit_code, c.code) << c.label;
        EXPECT_TRUE(Contains(run.out, "Runtime error " + std::to_string(c.code) + " at "))
            << run.out;
    }
}

// The colours of the text in one cell of a recorded text frame (9 x 16 pixels a cell).
std::vector<uint32_t> CellColours(const testing_support::Picture& p, int row, int column) {
    std::vector<uint32_t> colours;
    for (int y = row * 16; y < row * 16 + 16; ++y) {
        for (int x = column * 9; x < column * 9 + 9; ++x) {
            const size_t at = (static_cast<size_t>(y) * p.width + x) * 3;
            const uint32_t rgb = p.pixels[at] << 16 | p.pixels[at + 1] << 8 | p.pixels[at + 2];
            // Black counts as background and is left out, and a colour is listed once however many
            // pixels have it, so a cell of plain text gives a single entry.
            if (rgb != 0 && std::find(colours.begin(), colours.end(), rgb) == colours.end()) {
                colours.push_back(rgb);
            }
        }
    }
    return colours;
}

TEST(Banner, SaysWhatItDoesInOrderAndInItsColours) {
    // Without a card the loader waits for a key, and the banner stays on the screen meanwhile.
    const std::string silent = MakeShow("banner-colours");
    const std::string record = silent + "/record";
    ASSERT_EQ(RunLoader(silent, {}, {"--sound", "none", "--record", record}).exit_code, 0);
    testing_support::Picture banner;
    // By picture 30 the banner must be complete and the loader still waiting in text mode.
    ASSERT_TRUE(testing_support::read_png(testing_support::frame_png(record, 30), banner));
    ASSERT_FALSE(banner.indexed);
    constexpr uint32_t kLightGreyRgb = 0xAAAAAA;
    constexpr uint32_t kLightRedRgb = 0xFF5555;
    // Rows count from 0 on the cleared screen, blank lines included, and the 77 characters of the
    // credits fit on row 3, so the BETA line is row 4. Row 5 is the only text written in light
    // red, and row 7 shows that the colour was set back.
    EXPECT_EQ(CellColours(banner, 4, 0), std::vector<uint32_t>{kLightGreyRgb})
        << "This is a BETA version !";
    EXPECT_EQ(CellColours(banner, 5, 0), std::vector<uint32_t>{kLightRedRgb})
        << "SPREAD THIS AND DIE !";
    EXPECT_EQ(CellColours(banner, 7, 0), std::vector<uint32_t>{kLightGreyRgb})
        << "Checking if all files ...";

    const std::string dir = MakeShow("banner");
    const auto run = RunLoader(dir);
    // The full text is compared, so a start-up line added, dropped or moved has to change here as
    // well. "Running setup system ..." is printed during SoundStartup, between the lines that main
    // and StartMusicOutput write.
    EXPECT_EQ(
        run.out,
        "TavLoader V1.0\n\nRunning Korvelta\n"
        "Code, music and some graphics by Tavrin Ossek, graphics by Senna Dulor of Qel\n"
        "This is a BETA version ! \nSPREAD THIS AND DIE !\n\n"
        "Checking if all files are present ...\nFiles check OK\n"
        "Replay speed is 20000Hz  (default 486 speed)\nThis will be changed for slower machines "
        "...\n\n"
        "Init DSMI\nRunning setup system ...\nLoading modfile\nInit Voice Output\nInit Channels\n"
        "If you can read this, the demo is hanging :-(\nStarting Music\n");
}

}  // namespace
