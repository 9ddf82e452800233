// Input abuse: storms of random key events into every program, and runs across midnight.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/faults/fault_run.h"
#include "tests/support/program_run.h"
#include "tests/support/slot_files.h"

namespace {
namespace fs = std::filesystem;
namespace ts = testing_support;
using faults::execs;

constexpr double kFramesPerSecond = 125875.0 / 1796.0;
constexpr int kStormStrokes = 1500;

struct Part {
    std::string file;
    std::string role;
};

std::vector<Part> parts() {
    std::vector<Part> all;
    for (const show_slots::Slot& slot : show_slots::kParts) {
        all.push_back({slot.file, ts::folder_name(slot)});
    }
    return all;
}

void PrintTo(const Part& p, std::ostream* os) {
    *os << p.role;
}

struct Result {
    faults::Outcome out;
    std::vector<ts::FrameLine> frames;
};

Result run_with(const std::string& dir, const std::string& program,
                const std::vector<std::string>& options, const std::string& label) {
    faults::Run run;
    run.dir = dir;
    run.program = program;
    const std::string log = faults::logs_of(dir) + label + ".frames";
    run.options = {"--frame-log", log};
    run.options.insert(run.options.end(), options.begin(), options.end());
    Result r{faults::run(run), {}};
    r.frames = ts::read_frame_log(log);
    return r;
}

bool same_frames(const std::vector<ts::FrameLine>& a, const std::vector<ts::FrameLine>& b,
                 size_t count) {
    if (a.size() < count || b.size() < count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (a[i].frame != b[i].frame || a[i].mode != b[i].mode || a[i].hash != b[i].hash) {
            return false;
        }
    }
    return true;
}

class KeyStorm : public ::testing::TestWithParam<Part> {};

// Thousands of key events at random moments, none of them an Esc release or an F10 press,
// change nothing: the part runs frame for frame as without them and ends with code 0. Then
// the same storm with one Esc stroke, or an F10 press, at a random moment: the part runs as
// before up to that moment and ends with code 11 or 10.
TEST_P(KeyStorm, OnlyEscReleaseOrF10PressEndsAPart) {
    const Part& p = GetParam();
    const std::string dir = faults::show_copy(std::string("storm-") + p.role);
    const Result quiet = run_with(dir, p.file, {}, "quiet");
    ASSERT_EQ(quiet.out.exit_code, 0);
    const double seconds = quiet.frames.size() / kFramesPerSecond;
    const uint32_t seed = static_cast<uint32_t>(std::hash<std::string>()(p.role));
    const std::string storm = faults::key_storm(seed, kStormStrokes, seconds);

    const Result stormed = run_with(dir, p.file, {"--keys", storm}, "storm");
    EXPECT_EQ(stormed.out.exit_code, 0) << stormed.out.err;
    EXPECT_EQ(stormed.frames.size(), quiet.frames.size());
    EXPECT_TRUE(same_frames(stormed.frames, quiet.frames, quiet.frames.size()));

    std::mt19937 random(seed);
    // Late enough for the handler to be in place, early enough to land inside the part.
    std::uniform_real_distribution<double> moment(0.5, seconds - 0.3);
    struct Ending {
        const char* key;
        int code;
    };
    for (const Ending e : {Ending{"esc", 11}, Ending{"press:f10", 10}}) {
        SCOPED_TRACE(e.key);
        const double at = moment(random);
        char item[48];
        std::snprintf(item, sizeof item, " %.3fs:%s", at, e.key);
        const Result ended = run_with(dir, p.file, {"--keys", storm + item}, e.key);
        EXPECT_EQ(ended.out.exit_code, e.code) << ended.out.err;
        const size_t before = static_cast<size_t>(at * kFramesPerSecond);
        EXPECT_LT(ended.frames.size(), quiet.frames.size());
        EXPECT_TRUE(same_frames(ended.frames, quiet.frames, before)) << "up to frame " << before;
    }
    EXPECT_TRUE(faults::no_process_left(dir));
}

INSTANTIATE_TEST_SUITE_P(Parts, KeyStorm, ::testing::ValuesIn(parts()),
                         [](const auto& info) { return info.param.role; });

// The setup program reads the keys itself: whatever a storm answers, it ends with code 0 and
// leaves one whole record (the old one after a conversion error).
TEST(KeyStormSetup, EndsWithCodeZeroAndAWholeRecord) {
    const std::string dir = faults::show_copy("storm-setup");
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ts::write_file(dir + "/korvelta.cfg", faults::default_card_record());
        const Result r = run_with(dir, "korvel19.dat",
                                  {"--keys", faults::key_storm(seed, kStormStrokes, 40)}, "storm");
        EXPECT_EQ(r.out.exit_code, 0) << r.out.out << r.out.err;
        EXPECT_EQ(ts::read_file(dir + "/korvelta.cfg").size(), 54u);
    }
}

// An entry longer than the setup keeps (255 characters): it cannot convert, so the setup ends
// with "Conversion error" and code 0 and the record stays as it was.
TEST(SetupEntry, AnOverlongEntryIsAConversionError) {
    const std::string dir = faults::show_copy("setup-overlong");
    const std::string record = faults::default_card_record();
    ts::write_file(dir + "/korvelta.cfg", record);
    // "N" at the question, "1" for the Sound Blaster, then 300 digits for its port.
    std::string keys = "30s:n 31s:1";
    for (int i = 0; i < 300; ++i) {
        char item[32];
        std::snprintf(item, sizeof item, " %.2fs:9", 33.0 + 0.06 * i);
        keys += item;
    }
    keys += " 52s:enter";
    const Result r = run_with(dir, "korvel19.dat", {"--keys", keys}, "overlong");
    EXPECT_EQ(r.out.exit_code, 0);
    EXPECT_EQ(r.out.last_line(), "Conversion error");
    EXPECT_EQ(ts::read_file(dir + "/korvelta.cfg"), record);
}

// The whole show under a storm: the setup takes what it gets, every part runs to its end, the
// loader reaches the closing screen.
TEST(KeyStormShow, EveryProgramRunsToItsEnd) {
    const std::string dir = faults::show_copy("storm-show");
    const Result r = run_with(dir, "korvelta.exe",
                              {"--keys", faults::key_storm(7, kStormStrokes, 170)}, "storm");
    EXPECT_EQ(r.out.exit_code, 0) << r.out.err;
    const std::vector<std::string> run = execs(dir);
    ASSERT_EQ(run.size(), 18u);
    for (const std::string& e : run) {
        EXPECT_EQ(e.substr(e.size() - 4), "0000") << e;
    }
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.frames.back().mode, 3) << "the closing screen";
}

std::string time_before_midnight(double seconds) {
    const int hundredths = 8640000 - static_cast<int>(seconds * 100 + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", hundredths / 360000,
                  hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100);
    return text;
}

// The programs that pause by the DOS time of day, started so that midnight falls at many
// moments of their run: every run is frame for frame the one started at noon.
TEST(Midnight, PausesAcrossMidnightEndOnTime) {
    const std::string dir = faults::show_copy("midnight");
    ts::write_file(dir + "/korvelta.cfg", faults::default_card_record());
    for (const char* program : {"korvelt2.dat", "korvel18.dat", "korvel19.dat"}) {
        const Result noon = run_with(dir, program, {}, "noon");
        ASSERT_EQ(noon.out.exit_code, 0);
        for (double before : {0.5, 1.5, 3.0, 5.0, 8.0, 12.0, 20.0}) {
            const std::string start = time_before_midnight(before);
            SCOPED_TRACE(std::string(program) + " from " + start);
            const Result late = run_with(dir, program, {"--time", start}, "late");
            EXPECT_EQ(late.out.exit_code, 0);
            EXPECT_EQ(late.frames.size(), noon.frames.size());
            EXPECT_TRUE(same_frames(late.frames, noon.frames, noon.frames.size()));
        }
    }
}

TEST(Midnight, TheWholeShowFromHalfASecondBefore) {
    const std::string dir = faults::show_copy("midnight-show");
    ts::write_file(dir + "/korvelta.cfg", faults::default_card_record());
    const Result noon = run_with(dir, "korvelta.exe", {}, "noon");
    const Result late = run_with(dir, "korvelta.exe", {"--time", "23:59:59.50"}, "late");
    EXPECT_EQ(noon.out.exit_code, 0);
    EXPECT_EQ(late.out.exit_code, 0);
    EXPECT_EQ(late.frames.size(), noon.frames.size());
    EXPECT_TRUE(same_frames(late.frames, noon.frames, noon.frames.size()));
}

}  // namespace
