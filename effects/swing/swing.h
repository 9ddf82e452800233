// The swing and the melt, on plain 320 x 200 buffers: a 102 x 102 picture placed row by row
// at a swing angle, and the in-place smoothing filter that melts it.
#pragma once

#include <cstdint>

namespace swing {

inline constexpr int kPictureSize = 102;
inline constexpr int kPictureBytes = kPictureSize * kPictureSize;
inline constexpr int kScreenWidth = 320;
inline constexpr int kTop = 50;         // screen row of picture row 0
inline constexpr int kRestLeft = 109;   // screen column of picture column 0 at rest
inline constexpr int kMeltRight = 209;  // the melt's last column
inline constexpr int kMeltFirstLimit = 51;
inline constexpr int kMeltLastRow = 150;

enum class Phase { swing_in, wag };

// Row distances: each picture row's reach at the full swing.
void SwingInDistances(int32_t* r);
void WagDistances(int32_t* r);

// Places picture row `row` on the screen at angle `angle`, with the row's distance r and
// the sine table s (S of the angle tables, in 32 bits). Pixels past column 319 are skipped;
// the columns the row has left are cleared (on its left only while it wags).
void PlaceRow(uint8_t* screen, const uint8_t* picture, int row, int angle, const int32_t* r,
              const int32_t* s, Phase phase);

// One melt frame over rows 50..limit, columns 109..209: every byte becomes the average
// (rounded down) of its eight neighbours, those above and to the left already melted.
void MeltRows(uint8_t* capture, int limit);

}  // namespace swing
