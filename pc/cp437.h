// Code page 437, the PC's own character set, as Unicode code points.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {
extern const uint16_t kCp437ToUnicode[256];
// The code of a Unicode character in code page 437, if it has one.
std::optional<uint8_t> unicode_to_cp437(char32_t c);
}  // namespace pc
