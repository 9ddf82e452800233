// Kestrel's list of shut-down routines: what the kit set up in the machine (the card's output,
// the timer interrupt, the player) is taken down again, last registered first, on every way
// out of the program: its normal end, an end with an exit code, a run-time error.
#pragma once

namespace soundkit {

using ShutdownRoutine = void (*)();

void AddShutdownRoutine(ShutdownRoutine routine);
// Runs the list now (the program's exit routine does this); each routine runs once.
void RunShutdownRoutines();

}  // namespace soundkit
