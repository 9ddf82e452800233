// The scroll through the ring of 256 rows: each step moves the display start down one row,
// and the content of the row just below the window is drawn before the step that shows it.
#pragma once

#include <cstdint>

#include "effects/credits/star_field.h"

namespace credits {

inline constexpr int kScreenRows = 200;
inline constexpr int kGlyphSize = 16;
inline constexpr int kGlyphBytes = kGlyphSize * kGlyphSize;
inline constexpr int kBlankRowsAfterLine = 8;
inline constexpr int kRowsPerLine = kGlyphSize + kBlankRowsAfterLine;

struct Scroller {
    uint16_t display_row = 0;          // s: the row at the top of the screen
    uint16_t write_row = kScreenRows;  // w: always s + 200 modulo 256
    StarField stars;
};

// One display frame: s and w move on, the display start follows at the retrace, the stars fly.
void ScrollStep(Scroller& scroller);
// Its halves around the retrace wait.
void AdvanceRows(Scroller& scroller);
void ShowStep(Scroller& scroller);

// Row `row` of a 320 x 200 picture into virtual row `target`.
void DrawPictureRow(const uint8_t* picture, int row, uint16_t target);
// Row r (0..23) of a text line (length byte plus characters) in the 16 x 16 font into
// virtual row `target`: glyph rows 0..15, then the blank rows.
void DrawTextRow(const uint8_t* font, const uint8_t* line, uint8_t colour_offset, int r,
                 uint16_t target);
// A text line, 24 scroll steps.
void ScrollTextLine(Scroller& scroller, const uint8_t* font, const uint8_t* line,
                    uint8_t colour_offset);

}  // namespace credits
