/*
 * Loads a palette and a picture from one resource in file order, shifts the picture, then fills
 * both screen and work with it.
 */
#include "effects/shared/title_background.h"

#include <cstring>

#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace fx {
namespace {
constexpr int kRowBytes = runtime::kScreenWidth;
constexpr int kMovedRows = 50;
constexpr int kLastRow = runtime::kScreenHeight - 1;

// Rows 0..148 go down to 50..198 (row 199 keeps its own) and the top 50 rows turn black.
void MoveBackgroundDown(uint8_t* picture) {
    // Source and destination overlap by 99 rows, so memmove is needed, and it must come before the
    // clear, which would otherwise wipe rows 0 to 49 before they are copied.
    std::memmove(picture + kMovedRows * kRowBytes, picture, (kLastRow - kMovedRows) * kRowBytes);
    std::memset(picture, 0, kMovedRows * kRowBytes);
}
}  // namespace

void ShowTitleBackground(uint8_t* palette, uint8_t* background, uint8_t* work, uint8_t* screen) {
    runtime::FindPartResource("backgr.map");
    runtime::ReadPayload(palette, runtime::kPaletteBytes);
    runtime::ReadPayload(background, runtime::kScreenBytes);
    MoveBackgroundDown(background);
    runtime::FastMove(background, screen, runtime::kScreenBytes);
    runtime::FastMove(background, work, runtime::kScreenBytes);
}

}  // namespace fx
