// Changed-rows double buffering: a frame is composed in a work buffer, and only the rows
// that changed reach the screen.
//
// Each frame widens `current` by the rows it draws. To show it, `previous` is widened by
// `current` (rows that held an object last frame must be cleaned on the screen too), those
// rows go from the work buffer to the screen, this frame's rows of the work buffer are
// restored (from a background picture, or cleared to 0 when there is none), and `current`
// becomes `previous`. The empty range is low 319, high 0, so that any drawn row replaces
// both ends. Effects that do something between the widening and the copy (a palette step
// that waits for the retrace) call the steps one by one; the others call `PresentFrame`.
//
// Rows are clamped to 0..199 before any copy, so a range that reaches past the screen (the
// ball smiley's sprite rows reach 203) never touches memory outside the buffers.
#pragma once

#include <cstdint>

namespace fx {

struct RowRange {
    int16_t low = 0;
    int16_t high = 0;
};

inline constexpr RowRange kEmptyRows{319, 0};
inline constexpr RowRange kAllRows{0, 199};

inline void Widen(RowRange& range, int32_t low, int32_t high) {
    if (low < range.low) {
        range.low = static_cast<int16_t>(low);
    }
    if (high > range.high) {
        range.high = static_cast<int16_t>(high);
    }
}

struct ChangedRows {
    RowRange current = kAllRows;
    RowRange previous = kAllRows;
};

// previous := the union of previous and current.
inline void WidenPrevious(ChangedRows& rows) {
    Widen(rows.previous, rows.current.low, rows.current.high);
}

// Whole 320-byte rows of `rows` from `source` to the same place in `destination` (FastMove).
void CopyRows(const uint8_t* source, uint8_t* destination, RowRange rows);
// Restores `rows` of the work buffer from `background`, or fills them with 0 when null.
void RestoreRows(uint8_t* work, const uint8_t* background, RowRange rows);

// After WidenPrevious: previous rows to the screen, current rows restored, current becomes
// previous and is reset to empty.
void ShowAndRestore(ChangedRows& rows, uint8_t* work, uint8_t* screen, const uint8_t* background);
// WidenPrevious, then ShowAndRestore.
void PresentFrame(ChangedRows& rows, uint8_t* work, uint8_t* screen, const uint8_t* background);

}  // namespace fx
