// How the DOS layer finds a program's files on the host.
#pragma once

#include <string>

namespace pc {

// The host path of a DOS file name in the current directory (matched without regard to
// case; the per-user write directory, when set, lies over it); empty when there is none.
std::string find_dos_file(const std::string& name);

// The per-user directory laid over the current directory for files the show writes.
inline constexpr const char* kWriteDirVariable = "KORVELTA_WRITE_DIR";

}  // namespace pc
