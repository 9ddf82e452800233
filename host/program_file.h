// Whether a path names a program pcrun can start, and if not, why, in the user's words.
#pragma once

#include <string>

namespace host {

// Empty when path is a program (a regular executable file of this system); else one line:
// a missing file, a directory and a file that is no program each say so.
std::string program_file_problem(const std::string& path);

}  // namespace host
