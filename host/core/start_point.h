// Where a run starts to be shown: a moment of machine time, a frame, or the first frame of a
// program the run starts (its slot file name).
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct StartPoint {
    bool set = false;
    int64_t frame = 0;  // when slot is empty
    std::string slot;   // a program's file name, as the loader starts it
};

// "83.5" (seconds), "1:23.5" (minutes and seconds), "@FRAME", or a file name. Returns an
// error text, empty on success.
std::string parse_start_point(const std::string& text, StartPoint& point);

// Seconds, not negative, as a decimal number ("5", "0.5"); false for anything else.
bool parse_seconds(const std::string& text, int64_t& ns);

}  // namespace host
