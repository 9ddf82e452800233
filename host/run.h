// One run of pcrun: what the command line asked for, the machine and program it makes, and
// what is recorded of it, filled stage by stage (host/pcrun.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/exit_codes.h"
#include "host/core/program_run.h"
#include "host/core/seeking.h"
#include "host/options.h"
#include "host/recorder.h"

namespace host {

// The recordings the command line asked for: headless from the start, in a window from the
// frame it starts at.
struct Outputs {
    Recorder recorder;
    std::optional<RecorderSettings> settings;  // what is recorded, if anything
    bool recording = false;                    // the recorder runs
};

// Everything one run of pcrun holds, filled stage by stage.
struct Run {
    Options options;
    RunSpec spec;  // the machine and the program, as a seek makes them again
    ProgramRun program;
    Outputs outputs;
    RunResult result;
    int64_t first_frame = 0;  // --start-at: the outputs begin here
    int64_t end_frame = -1;   // --until: the outputs end before this frame
    bool progress = false;    // the progress line on a terminal
    std::vector<std::pair<std::string, std::string>> tags;  // how a capture was made
};

// Each stage returns an exit code when the run ends there, nothing when it goes on.
using StageEnd = std::optional<int>;

// The host's monotonic clock, for what pcrun measures of itself.
int64_t host_ns();

// The progress line of a headless run on a terminal, rewritten in place; during an encode that
// outlasts the run, ffmpeg's own.
class ProgressLine {
  public:
    explicit ProgressLine(const Recorder& recorder) : recorder_(recorder), started_(host_ns()) {}
    void print(bool final_line);

  private:
    const Recorder& recorder_;
    int64_t started_;
    int64_t last_ = 0;
};

}  // namespace host
