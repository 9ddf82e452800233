/*
 * Moves whole rows between the work buffer, the screen and the background, after clamping each
 * range. ShowAndRestore has to copy to the screen before it restores, because restoring wipes the
 * drawn rows out of the work buffer.
 */
#include "effects/shared/changed_rows.h"

#include <algorithm>
#include <cstring>

#include "runtime/video.h"

namespace fx {

namespace {

constexpr int kRowBytes = runtime::kScreenWidth;
constexpr int kLastRow = runtime::kScreenHeight - 1;

// The rows of a range that lie on the screen; false when none do.
bool OnScreen(RowRange rows, int& first, int& last) {
    first = std::max<int>(rows.low, 0);
    // The empty range 319..0 gives first 319 and last 0, so it fails the test below and nothing is
    // copied.
    last = std::min<int>(rows.high, kLastRow);
    return first <= last;
}

}  // namespace

void CopyRows(const uint8_t* source, uint8_t* destination, RowRange rows) {
    int first = 0;
    int last = 0;
    if (!OnScreen(rows, first, last)) {
        return;
    }
    const int offset = first * kRowBytes;
    // The byte count fits in 16 bits even for all rows: 200 * 320 = 64000.
    runtime::FastMove(source + offset, destination + offset,
                      static_cast<uint16_t>((last - first + 1) * kRowBytes));
}

void RestoreRows(uint8_t* work, const uint8_t* background, RowRange rows) {
    if (background != nullptr) {
        CopyRows(background, work, rows);
        return;
    }
    int first = 0;
    int last = 0;
    if (OnScreen(rows, first, last)) {
        std::memset(work + first * kRowBytes, 0, static_cast<size_t>(last - first + 1) * kRowBytes);
    }
}

void ShowAndRestore(ChangedRows& rows, uint8_t* work, uint8_t* screen, const uint8_t* background) {
    CopyRows(work, screen, rows.previous);
    RestoreRows(work, background, rows.current);
    // Must precede the reset, or the next frame would not clean these rows on the screen.
    rows.previous = rows.current;
    rows.current = kEmptyRows;
}

void PresentFrame(ChangedRows& rows, uint8_t* work, uint8_t* screen, const uint8_t* background) {
    WidenPrevious(rows);
    ShowAndRestore(rows, work, screen, background);
}

}  // namespace fx
