// What the end of a DOS program runs, whichever way it ends: its exit routines, then the
// closing of its files.
#pragma once

namespace pc {

// Runs the exit routines not yet run, last registered first.
void run_exit_routines();
void close_all_files();

}  // namespace pc
