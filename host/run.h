// One run of pcrun: the machine, the program started in it and what is recorded of it, filled
// stage by stage (host/pcrun.cpp), and what the stages and the seeks (host/seek.h) share.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/options.h"
#include "host/recorder.h"

namespace host {

inline constexpr int kExitUsage = 2;
inline constexpr int kExitHostFailure = 3;
inline constexpr int kExitTimeLimit = 124;

struct RunResult {
    int status = 0;
    bool time_limit = false;
    bool interrupted = false;
    bool quit = false;  // the user closed the window or pressed Ctrl+F9
};

// Everything one run of pcrun holds, filled stage by stage.
struct Run {
    Options options;
    std::string program;  // the resolved path of the program to start
    std::string dir;      // the DOS current directory
    Recorder recorder;
    RunResult result;
    int64_t first_frame = 0;                            // --start-at: the outputs begin here
    bool recording = false;                             // the recorder runs
    std::optional<RecorderSettings> recorder_settings;  // what it records
    bool progress = false;                              // the progress line on a terminal
};

// Each stage returns an exit code when the run ends there, nothing when it goes on.
using StageEnd = std::optional<int>;

// Ctrl+C, SIGTERM and SIGHUP end the run cleanly: the signal caught, 0 while there is none.
void catch_signals();
int signal_caught();
// The host's monotonic clock, for what pcrun measures of itself.
int64_t host_ns();

// A new machine for the run, headless or not as the options say: fonts, key script, ULTRASND.
StageEnd build_machine(Run& run);
// The program in a process of its own over the machine.
pid_t start_program(const Options& options, const std::string& program, const std::string& dir);
// Headless: until the program ends, the time limit or a signal; with the progress line when
// progress is given.
RunResult wait_headless(pid_t child, const Recorder* progress);
// The progress line, rewritten in place; during an encode that outlasts the run, ffmpeg's own.
void print_progress(bool final_line, const Recorder* recorder);

}  // namespace host
