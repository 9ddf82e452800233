#include "effects/credits/credits_scroller.h"

#include "effects/credits/credits_colours.h"
#include "effects/credits/unchained_vga.h"
#include "runtime/video.h"

namespace credits {
namespace {

constexpr int kScreenColumns = 320;
constexpr uint16_t kRingRows = 256;
constexpr int kFirstCode = 32;

void PutBackground(int first, int last, uint16_t row) {
    for (int x = first; x <= last; ++x) {
        PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(row), kBackground);
    }
}

}  // namespace

void AdvanceRows(Scroller& scroller) {
    ++scroller.display_row;
    ++scroller.write_row;
    if (scroller.write_row == kRingRows) {
        scroller.write_row = 0;
    }
}

void ShowStep(Scroller& scroller) {
    // Row 256 is address 65536, which the 16-bit start address sees as row 0.
    WriteDisplayStart(0, static_cast<int16_t>(scroller.display_row));
    if (scroller.display_row == kRingRows) {
        scroller.display_row = 0;
    }
    UpdateStars(scroller.stars, scroller.display_row);
}

void ScrollStep(Scroller& scroller) {
    AdvanceRows(scroller);
    // The card's own timing made a plain "until retrace" wait enough once per step: drawing
    // took longer than the retrace lasts. Here drawing takes no machine time, so a step could
    // land in the retrace it just waited for; waiting for the retrace's start keeps one step a
    // frame.
    runtime::WaitRetrace();
    ShowStep(scroller);
}

void DrawPictureRow(const uint8_t* picture, int row, uint16_t target) {
    const uint8_t* source = picture + row * kScreenColumns;
    for (int x = 0; x < kScreenColumns; ++x) {
        PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(target), source[x]);
    }
}

void DrawTextRow(const uint8_t* font, const uint8_t* line, uint8_t colour_offset, int r,
                 uint16_t target) {
    if (r >= kGlyphSize) {
        PutBackground(0, kScreenColumns - 1, target);
        return;
    }
    const int length = line[0];
    const int x0 = (kScreenColumns - kGlyphSize * length) / 2;
    PutBackground(0, x0, target);
    for (int i = 1; i <= length; ++i) {
        const uint8_t* glyph_row = font + (line[i] - kFirstCode) * kGlyphBytes + r * kGlyphSize;
        for (int c = 0; c < kGlyphSize; ++c) {
            const uint8_t g = glyph_row[c];
            const auto colour = static_cast<uint8_t>(g != 0 ? g + colour_offset : kBackground);
            PutPixel(static_cast<int16_t>(x0 + (i - 1) * kGlyphSize + c),
                     static_cast<int16_t>(target), colour);
        }
    }
    // Also paints column 320, which lies beyond the shown window.
    PutBackground(x0 + kGlyphSize * length, kScreenColumns, target);
}

void ScrollTextLine(Scroller& scroller, const uint8_t* font, const uint8_t* line,
                    uint8_t colour_offset) {
    for (int r = 0; r < kRowsPerLine; ++r) {
        DrawTextRow(font, line, colour_offset, r, scroller.write_row);
        ScrollStep(scroller);
    }
}

}  // namespace credits
