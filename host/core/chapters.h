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
// One line per chapter: its file name, first frame and time, last frame and time (the frame
// before the next chapter's, or the run's last), and the part's name in words.
std::string chapters_text(const std::vector<Chapter>& chapters, int64_t last_frame);
// The chapters as a video site reads them from a description: "m:ss name" a line, the first
// at 0:00; of programs that start together, the last.
std::string chapter_list_text(const std::vector<Chapter>& chapters);
// The frame a start point names in this run; an error text when the run never gets there.
// option names the option in the error text ("--start-at", "--until").
// A program's name stands for its first start after frame after.
std::string resolve_start_point(const StartPoint& point, const RunSurvey& survey, int64_t& frame,
                                const std::string& option = "--start-at", int64_t after = -1);

}  // namespace host
