// The end of a run: the window closed, Ctrl+C, the machine-time limit or the host gone.
#pragma once

#include <cstdint>

namespace pc {

// Marks the run as over and wakes everyone who waits, so each program sees it at its next wait.
void stop_run();
// The same, from inside a program, which stops here; pcrun then ends every program.
[[noreturn]] void end_run();
bool run_stopping();
// Ends the run once machine time reaches the limit it was started with (if any).
void check_time_limit(int64_t time_ns);

}  // namespace pc
