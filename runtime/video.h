// The video and copy routines the effects and the setup program call.
#pragma once

#include <cstdint>

namespace runtime {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr uint16_t kScreenBytes = 64000;
inline constexpr uint16_t kPaletteBytes = 768;

// Waits for the start of a vertical retrace: while bit 3 of 3DAh is set, then until it is.
void WaitRetrace();
// WaitRetrace, then the BIOS set-mode service.
void SetVideoMode(uint8_t mode);
// WaitRetrace, then WritePalette.
void SetPalette(const uint8_t* palette);
// All 768 bytes to the DAC from index 0.
void WritePalette(const uint8_t* palette);
// Copies forward: one byte first if the destination is odd, then words, then a last byte.
// Overlapping areas are copied forward like any others.
void FastMove(const uint8_t* source, uint8_t* destination, uint16_t count);

}  // namespace runtime
