// The one-line scroller of the announcement: two pixel columns a frame enter a 20-row strip
// from the right while DAC entries 48..63 cycle through the font's colours.
#pragma once

#include <cstdint>

namespace announce {

inline constexpr int kStripTop = 160;
inline constexpr int kStripRows = 20;
inline constexpr int kGlyphWidth = 16;
inline constexpr int kGlyphBytes = kGlyphWidth * kStripRows;
inline constexpr int kFontGlyphs = 59;
inline constexpr uint32_t kFontBytes = kFontGlyphs * kGlyphBytes;
inline constexpr int kFirstCycled = 48;
inline constexpr int kLastCycled = 63;

inline constexpr int kTextTableLines = 10;
inline constexpr int kLineBytes = 81;  // length byte, then up to 80 characters
inline constexpr uint32_t kTextTableBytes = kTextTableLines * kLineBytes;
inline constexpr int kTextLines = 2;
inline constexpr uint8_t kLineEnd = '$';

// Where the text stands: line 1..2, character from 1, column pair 0..7 within the glyph.
struct ScrollPosition {
    int line = 1;
    int index = 1;
    int pair = 0;
};

// Writes the two lines, each ended by "$", into the 810-byte table.
void SetUpTextTable(uint8_t* table);

// Entry 63 comes round to 48, the others move up one.
void CycleColours(uint8_t* palette);
// Entries 48..63 to the DAC, after WaitRetrace.
void WriteCycledEntries(const uint8_t* palette);
// The same without the wait.
void LoadCycledEntries(const uint8_t* palette);
// The strip moves two pixels left and takes the next column pair of the current glyph.
void ShiftStrip(uint8_t* screen, const uint8_t* font, uint8_t code, int pair);
// On to the next column pair; false once the last line has passed.
bool Advance(ScrollPosition& position, const uint8_t* table);
uint8_t CurrentCode(const ScrollPosition& position, const uint8_t* table);

}  // namespace announce
