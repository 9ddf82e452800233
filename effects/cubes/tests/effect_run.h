// Headless runs of the span-polygon effects for their tests: one recorded run shared by a
// suite, the frames it showed, the key cases, and the golden frame logs.
//
// The golden logs (tests/golden/<program>.framelog beside each effect) are rewritten from
// the current build by running the tests with KORVELTA_UPDATE_GOLDEN=1, e.g.
//   KORVELTA_UPDATE_GOLDEN=1 ctest --test-dir build -R Golden
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace effect_test {

namespace ts = testing_support;

inline const std::vector<std::string> kArchive = {"KORVELT1.DAT", "KORVELT1.TBL"};

struct RecordedRun {
    ts::RunOutput output;
    std::vector<ts::FrameLine> log;
    std::string record_dir;
    std::string log_path;

    // The frames in mode 13h, in order.
    std::vector<int64_t> GraphicsFrames() const {
        std::vector<int64_t> frames;
        for (const ts::FrameLine& line : log) {
            if (line.mode == 0x13) {
                frames.push_back(line.frame);
            }
        }
        return frames;
    }
    ts::Picture Frame(int64_t frame) const {
        ts::Picture picture;
        EXPECT_TRUE(ts::read_png(ts::frame_png(record_dir, frame), picture)) << "frame " << frame;
        return picture;
    }
};

// Runs `program` standalone over the built archive, recording every frame.
inline RecordedRun RunRecorded(const std::string& name, const std::string& program) {
    RecordedRun run;
    const std::string dir = ts::fresh_dir(name);
    ts::copy_from_show(dir, {program});
    ts::copy_from_show(dir, kArchive);
    run.record_dir = dir + "/frames";
    run.log_path = dir + "/frames.log";
    run.output = ts::run_headless(dir, program, {},
                                  {"--frame-log", run.log_path, "--record", run.record_dir});
    run.log = ts::read_frame_log(run.log_path);
    return run;
}

// The run of `program` that this test process records once, in a directory named for the
// first test that asks (tests in separate processes never share a directory).
inline const RecordedRun& SharedRun(const std::string& program) {
    static const RecordedRun run = [&program] {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return RunRecorded(std::string(test->test_suite_name()) + "-" + test->name(), program);
    }();
    return run;
}

inline int RunWithKeys(const std::string& name, const std::string& program,
                       const std::string& keys) {
    const std::string dir = ts::fresh_dir(name);
    ts::copy_from_show(dir, {program});
    ts::copy_from_show(dir, kArchive);
    return ts::run_headless(dir, program, {"DemoRun"}, {"--keys", keys}).exit_code;
}

// A run without the archive files: exit code and console output.
inline ts::RunOutput RunWithoutArchive(const std::string& name, const std::string& program) {
    const std::string dir = ts::fresh_dir(name);
    ts::copy_from_show(dir, {program});
    return ts::run_headless(dir, program, {"DemoRun"});
}

// Esc released and F10 pressed early, mid-way and late in a run end it with 11 and 10.
inline void ExpectKeysEndTheRun(const std::string& program, const std::vector<int>& frames) {
    for (const int frame : frames) {
        const std::string at = "@" + std::to_string(frame);
        EXPECT_EQ(RunWithKeys(program + "-esc", program, at + ":esc"), 11) << "Esc at " << at;
        EXPECT_EQ(RunWithKeys(program + "-f10", program, at + ":f10"), 10) << "F10 at " << at;
    }
}

inline bool AllZero(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

// A 6-bit DAC component as the recorded frames show it.
inline uint8_t Widened(uint8_t component) {
    return static_cast<uint8_t>((component << 2) | (component >> 4));
}

inline void ExpectGoldenLog(const RecordedRun& run, const std::string& golden_path) {
    ts::expect_golden(ts::read_file(run.log_path), golden_path);
}

}  // namespace effect_test
