// The resource archive's directory layout, shared by the reader and the tool that builds it.
#pragma once

#include <cstdint>

namespace runtime {

inline constexpr const char* kArchiveDataFile = "KORVELT1.DAT";
inline constexpr const char* kArchiveDirectoryFile = "KORVELT1.TBL";
inline constexpr int kRecordBytes = 21;
inline constexpr int kMaxNameLength = 12;
inline constexpr int kOffsetField = 13;
// Every stored name character is (character + kNameScramble) mod 256.
inline constexpr uint8_t kNameScramble = 0x3B;

}  // namespace runtime
