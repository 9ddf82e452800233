// The end of a run: the window closed, Ctrl+C, the machine-time limit or the host gone.
#pragma once

namespace pc {

// Marks the run as over and wakes everyone who waits; pcrun then ends every program.
[[noreturn]] void end_run();
bool run_stopping();

}  // namespace pc
