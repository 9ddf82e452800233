// The programs a run starts, each with the first frame after its start: the run's chapters.
#pragma once

#include <string>

namespace pc {

// Notes a program starting now; its first frame is the next one the clock publishes.
void note_program_start(const std::string& path);

}  // namespace pc
