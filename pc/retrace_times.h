// When the VGA's retraces fall in machine time.
//
// Frame n starts at vertical retrace n, at exactly n x 1796/125875 s of machine time
// (25.175 MHz / (800 x 449)).
#pragma once

#include <cstdint>

namespace pc {

inline constexpr int64_t kRetraceNumerator = 1796;  // seconds per frame = 1796 / 125875
inline constexpr int64_t kRetraceDenominator = 125875;
inline constexpr int64_t kScanLinesPerFrame = 449;
inline constexpr int64_t kRetraceScanLines = 2;  // vertical sync pulse

int64_t retrace_time_ns(int64_t frame);
int64_t frame_at(int64_t time_ns);  // the newest retrace at or before time_ns
int64_t retrace_end_ns(int64_t frame);

}  // namespace pc
