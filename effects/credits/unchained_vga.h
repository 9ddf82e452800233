// The credits' own VGA operations: an unchained 256-colour mode whose lines are wider than
// the screen, pixels by plane, the display start with pel panning.
//
// Pixel (x, y) lies in plane x mod 4 at offset y * (W / 4) + x div 4; offsets are 16-bit,
// so with W = 1024 the 256 rows of video memory form a ring that the display start scrolls.
#pragma once

#include <cstdint>

namespace credits {

inline constexpr int kVirtualWidth = 1024;

// W rounded down to a multiple of 8 and clamped to 320..1310: chain-4, doubleword mode off,
// byte mode on, CRTC offset W / 8.
void EnterUnchainedMode(int width);
// Back to the mode 13h layout: chain-4, doubleword mode on, byte mode off, offset 40.
void LeaveUnchainedMode();
// All four planes, the whole 64 KB window, colour 0.
void ClearVideoMemory();
void PutPixel(int16_t x, int16_t y, uint8_t colour);
uint8_t GetPixel(int16_t x, int16_t y);
// runtime::WaitRetrace, then WriteDisplayStart.
void SetDisplayStart(int16_t x, int16_t y);
// Start address and pel panning.
void WriteDisplayStart(int16_t x, int16_t y);

}  // namespace credits
