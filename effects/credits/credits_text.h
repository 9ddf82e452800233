// The credits text: 55 lines set in the 16 x 16 font, each with the colour offset that picks
// one of the font's five colourings.
#pragma once

#include <cstdint>

namespace credits {

inline constexpr int kTextLines = 55;
inline constexpr int kTextTableLines = 60;
inline constexpr int kLineChars = 80;
inline constexpr int kLineBytes = 1 + kLineChars;  // length byte, then the characters
inline constexpr uint32_t kTextTableBytes = kTextTableLines * kLineBytes;

// Writes lines 1..55 into the table (length byte plus characters; unlisted lines empty).
void SetUpTextTable(uint8_t* table);
// Line n (1-based) as the table holds it.
const uint8_t* TextLine(const uint8_t* table, int line);
uint8_t LineColourOffset(int line);

}  // namespace credits
