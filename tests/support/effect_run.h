// Headless runs of an effect for its tests: recorded runs (one shared by a suite), runs under
// a stand-in for the loader, key runs, runs without the archive, and the golden frame logs.
//
// The golden logs (tests/golden/<program>.framelog beside each effect) are rewritten from
// the current build by scripts/update-golden.sh, for a change that is meant.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/frame.h"
#include "tests/support/program_run.h"

namespace effect_test {

namespace ts = testing_support;

inline const std::vector<std::string> kArchive = {"KORVELT1.DAT", "KORVELT1.TBL"};

// Alone, a program sets mode 13h itself; with the loader's tail it finds the mode set.
enum class Start { alone, demo_run };

inline std::vector<std::string> StartArgs(Start start) {
    if (start == Start::demo_run) {
        return {runtime::kDemoRunTail};
    }
    return {};
}

struct RecordedRun {
    ts::RunOutput output;
    std::vector<ts::FrameLine> log;
    std::string dir;
    std::string record_dir;
    std::string log_path;

    int FrameCount() const { return static_cast<int>(log.size()); }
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

// A directory holding the named files of the built show, named for the running test too:
// ctest runs every test in a process of its own, side by side.
inline std::string ShowDir(const std::string& name, const std::vector<std::string>& files) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir =
        ts::fresh_dir(name + (test != nullptr ? std::string("-") + test->name() : ""));
    ts::copy_from_show(dir, files);
    return dir;
}

// The program and the built archive.
inline std::vector<std::string> WithArchive(const std::string& program) {
    std::vector<std::string> files = kArchive;
    files.push_back(program);
    return files;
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
    run.log = ts::read_frame_log(run.log_path);
    return run;
}

// Mode 13h once, then the programs with "DemoRun" one after the other, as the loader runs
// them (demo_sequence as "sequence.exe", which writes each exit word to "sequence.txt").
inline RecordedRun RunInSequence(const std::string& name,
                                 const std::vector<std::string>& programs) {
    std::vector<std::string> files = kArchive;
    files.insert(files.end(), programs.begin(), programs.end());
    const std::string dir = ShowDir(name, files);
    std::filesystem::copy_file(std::string(KORVELTA_BIN_DIR) + "/demo_sequence",
                               dir + "/sequence.exe");
    return RunRecorded(dir, "sequence.exe", programs);
}

// The run of `program` alone over the built archive that this test process records once, in
// a directory named for the first test that asks.
inline const RecordedRun& SharedRun(const std::string& program) {
    static const RecordedRun run = [&program] {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return RunRecorded(ShowDir(test->test_suite_name(), WithArchive(program)), program);
    }();
    return run;
}

struct KeyRun {
    int exit_code = -1;
    size_t frames = 0;  // the frames it showed
};

inline KeyRun RunWithKeys(const std::string& name, const std::string& program,
                          const std::string& keys, Start start) {
    const std::string dir = ShowDir(name, WithArchive(program));
    const std::string log = dir + "/frames.log";
    const ts::RunOutput run =
        ts::run_headless(dir, program, StartArgs(start), {"--keys", keys, "--frame-log", log});
    return {run.exit_code, ts::read_frame_log(log).size()};
}

// Esc released and F10 pressed at each of the frames end the run with 11 and 10; given
// `within`, no more than that many frames after the key.
inline void ExpectKeysEndTheRun(const std::string& program, const std::vector<int>& frames,
                                Start start, std::optional<int> within = std::nullopt) {
    for (const int frame : frames) {
        for (const auto& [key, code] : {std::pair{"esc", int{runtime::kExitSkipped}},
                                        std::pair{"f10", int{runtime::kExitEndShow}}}) {
            std::string at = "@";
            at += std::to_string(frame);
            const KeyRun run = RunWithKeys(program + "-" + key, program, at + ":" + key, start);
            EXPECT_EQ(run.exit_code, code) << key << " at " << at;
            if (within.has_value()) {
                EXPECT_LE(run.frames, static_cast<size_t>(frame + *within)) << key << " at " << at;
            }
        }
    }
}

// A run with the loader's tail and without the archive files: exit code and console output.
inline ts::RunOutput RunWithoutArchive(const std::string& name, const std::string& program) {
    return ts::run_headless(ShowDir(name, {program}), program, StartArgs(Start::demo_run));
}

inline bool AllZero(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

// The title's background as the screen shows it: "backgr.map" moved down 50 rows over black,
// its last row in place.
inline std::vector<uint8_t> MovedDownBackground() {
    constexpr int kScreen = 64000;
    constexpr int kRow = 320;
    constexpr int kMoved = 50;
    constexpr int kLastRow = 199;
    constexpr int kPalette = 768;
    const std::string map = ts::built_resource("backgr.map");
    std::vector<uint8_t> shown(kScreen, 0);
    for (int i = kMoved * kRow; i < kLastRow * kRow; ++i) {
        shown[i] = static_cast<uint8_t>(map[kPalette + i - kMoved * kRow]);
    }
    for (int i = kLastRow * kRow; i < kScreen; ++i) {
        shown[i] = static_cast<uint8_t>(map[kPalette + i]);
    }
    return shown;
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

}  // namespace effect_test
