// Units of machine time, which every part of the machine counts in nanoseconds.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr int64_t kNsPerSecond = 1000000000;
inline constexpr int64_t kNsPerMillisecond = 1000000;

}  // namespace pc
