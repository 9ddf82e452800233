// The start of a program of the show: join the machine of the run, or start one.
#pragma once

#include <string>
#include <vector>

namespace pc {

// Called first in main. Inside a run (started by pcrun or EXEC), maps the machine. Started
// directly, runs the program again under pcrun with default options, as a user expects.
void boot(int argc, char** argv);
const std::vector<std::string>& program_arguments();

}  // namespace pc
