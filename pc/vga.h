// What a program sees of the VGA's memory: the windows at A000h and B800h.
#pragma once

#include <cstdint>

namespace pc {

// A000:0000 in chain-4 (mode 13h): CPU address a is linear address a, so the 320 x 200
// picture is the first 64000 bytes and a program may write through this pointer directly.
uint8_t* video_window();
// B800:0000, the text screen: a character byte, then an attribute byte, per cell.
uint8_t* text_window();

// CPU accesses to the A000h window that honour the current memory mode: chain-4 maps the
// address straight through; unchained, writes go to every plane in the sequencer's map mask
// and reads come from the plane the graphics controller's read map select names.
void vga_write(uint16_t offset, uint8_t value);
uint8_t vga_read(uint16_t offset);
void vga_fill(uint16_t offset, uint32_t count, uint8_t value);

}  // namespace pc
