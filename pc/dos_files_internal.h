// Shared between the DOS file service and the rest of the DOS layer.
#pragma once

#include <string>

namespace pc {

// The host path of a DOS file name in the current directory (matched without regard to
// case; the per-user write directory, when set, lies over it); empty when there is none.
std::string find_dos_file(const std::string& name);
void close_all_files();
// Runs the exit routines not yet run, last registered first.
void run_exit_routines();

// The per-user directory laid over the current directory for files the show writes.
inline constexpr const char* kWriteDirVariable = "KORVELTA_WRITE_DIR";

}  // namespace pc
