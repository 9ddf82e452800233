// The viewer's display of where the run is: the time and the show's length, the part's number
// and name, a bar of the whole show with the parts marked, and whether a recording runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/chapters.h"

namespace host {

struct RunPlace {
    int64_t frame = 0;
    int32_t part = -1;  // the index of the program start in front; -1 before the first
    std::string part_file;
    int32_t parts = 0;                 // program starts known (a survey's, or the run's so far)
    int64_t end_frame = -1;            // the show's last frame, once known
    std::vector<int64_t> part_frames;  // where each part starts, for the bar's marks
    bool recording = false;
};

// The lines of the display; the bar's marks and filling are characters of the code page the
// machine's font draws.
std::vector<std::string> on_screen_display(const RunPlace& place);

}  // namespace host
