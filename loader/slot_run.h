// The run of the part programs, each as a DOS child with the tail "DemoRun", steered by the
// exit code each leaves behind.
#pragma once

namespace loader {

// Returns when the show reaches its end; ends the loader itself on exit code 1 (code 0, the
// screen as the part left it) and on a failed EXEC ("Could not execute properly.").
void RunSlots();

}  // namespace loader
