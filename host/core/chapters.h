// The programs a straight run starts: the run's chapters, and the frame a start point names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/start_point.h"
#include "pc/machine.h"

namespace host {

struct Chapter {
    std::string name;
    int64_t frame = 0;
};

struct RunSurvey {
    std::vector<Chapter> chapters;
    int64_t last_frame = 0;
};

// A frame's machine time as a person reads it: "m:ss.cc".
std::string frame_time_text(int64_t frame);
// What a program of the show shows, in words ("Credits scroller"); empty for another file.
std::string part_name(const std::string& file_name);

std::vector<Chapter> chapters_of(const pc::ProgramStart* starts, size_t count);
// One line per chapter: its name, first frame and time.
std::string chapters_text(const std::vector<Chapter>& chapters);
// The frame a start point names in this run; an error text when the run never gets there.
std::string resolve_start_point(const StartPoint& point, const RunSurvey& survey, int64_t& frame);

}  // namespace host
