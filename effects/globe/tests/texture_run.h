// Headless runs of the textured effects (globe, title, tumbling logo) for their tests:
// recorded runs, key runs, and the golden frame logs.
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

namespace texture_test {

namespace ts = testing_support;

inline const std::vector<std::string> kArchive = {"KORVELT1.DAT", "KORVELT1.TBL"};

struct RecordedRun {
    ts::RunOutput output;
    std::string dir;
    std::string record_dir;
    std::string log_path;

    int FrameCount() const { return static_cast<int>(ts::read_frame_log(log_path).size()); }
    ts::Picture Frame(int64_t frame) const {
        ts::Picture picture;
        EXPECT_TRUE(ts::read_png(ts::frame_png(record_dir, frame), picture)) << "frame " << frame;
        return picture;
    }
};

// A directory holding the named files of the built show, named for the running test too:
// ctest runs every test in a process of its own, side by side.
inline std::string ShowDir(const std::string& name, const std::vector<std::string>& files) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir =
        ts::fresh_dir(name + (test != nullptr ? std::string("-") + test->name() : ""));
    ts::copy_from_show(dir, files);
    return dir;
}

// Runs `program` in `dir`, recording every frame and the frame log.
inline RecordedRun RunRecorded(const std::string& dir, const std::string& program,
                               const std::vector<std::string>& args = {}) {
    RecordedRun run;
    run.dir = dir;
    run.record_dir = dir + "/frames";
    run.log_path = dir + "/frames.log";
    run.output = ts::run_headless(dir, program, args,
                                  {"--frame-log", run.log_path, "--record", run.record_dir});
    return run;
}

inline int RunWithKeys(const std::string& name, const std::string& program,
                       const std::string& keys) {
    std::vector<std::string> files = kArchive;
    files.push_back(program);
    return ts::run_headless(ShowDir(name, files), program, {}, {"--keys", keys}).exit_code;
}

// Esc released and F10 pressed at each of the frames end the run with 11 and 10.
inline void ExpectKeysEndTheRun(const std::string& program, const std::vector<int>& frames) {
    for (const int frame : frames) {
        const std::string at = "@" + std::to_string(frame);
        EXPECT_EQ(RunWithKeys(program + "-esc", program, at + ":esc"), 11) << "Esc at " << at;
        EXPECT_EQ(RunWithKeys(program + "-f10", program, at + ":f10"), 10) << "F10 at " << at;
    }
}

// A 6-bit DAC component as the recorded frames show it.
inline uint8_t Widened(uint8_t component) {
    return static_cast<uint8_t>((component << 2) | (component >> 4));
}

// The recorded palette of a frame holds `palette` (6-bit) in every entry.
inline bool ShowsPalette(const ts::Picture& frame, const std::string& palette) {
    for (int i = 0; i < 768; ++i) {
        if (frame.palette[i] != Widened(static_cast<uint8_t>(palette[i]))) {
            return false;
        }
    }
    return true;
}

inline void ExpectGoldenLog(const RecordedRun& run, const std::string& golden_path) {
    ts::expect_golden(ts::read_file(run.log_path), golden_path);
}

}  // namespace texture_test
