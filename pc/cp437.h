// Code page 437, the PC's own character set, as Unicode code points.
#pragma once

#include <cstdint>

namespace pc {
extern const uint16_t kCp437ToUnicode[256];
}
