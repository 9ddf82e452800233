// How a run ends, and the exit code the host gives for it: the program's own DOS exit code,
// or one of the host's.
#pragma once

#include "pc/platform.h"

namespace host {

inline constexpr int kExitUsage = 2;
inline constexpr int kExitHostFailure = 3;
inline constexpr int kExitTimeLimit = 124;
inline constexpr int kExitBySignal = 128;  // plus the signal's number, as a shell reports it

struct RunResult {
    pc::ProgramEnd end;       // the program in front of the run
    bool time_limit = false;  // the machine-time limit, or the machine stopped the run
    int signal = 0;           // the host asked the run to end (Ctrl+C, SIGTERM, SIGHUP)
    bool quit = false;        // the viewer closed the window or pressed Ctrl+F9
};

int run_exit_code(const RunResult& result);

}  // namespace host
