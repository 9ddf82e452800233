// BIOS video service (interrupt 10h): modes, display combination, cursor, teletype.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint8_t kMode13h = 0x13;
inline constexpr uint8_t kTextMode3 = 0x03;

struct DisplayCombination {
    uint8_t function_echo;   // AL: 1Ah when the service exists
    uint8_t active_display;  // BL: 08h VGA with colour analog display, 04h EGA colour
};

// Function 0. 13h: memory cleared, chain-4 registers, the default 256-colour palette.
// 3: 80 x 25 colour text at B800h, cursor home, the 16-colour palette.
void bios_set_video_mode(uint8_t mode);
// Function 0Fh: the current video mode.
uint8_t bios_video_mode();
// Function 1Ah, subfunction 0.
DisplayCombination bios_read_display_combination();
// Function 2 (page 0).
void bios_set_cursor(uint8_t row, uint8_t column);
// Function 0Eh: one character in the given attribute (text mode) or colour (mode 13h),
// with carriage return, line feed, backspace, bell, line wrap and scrolling.
void bios_teletype(uint8_t ch, uint8_t attribute);
// Function 6 over the whole screen: clears it to the attribute and puts the cursor home.
void bios_clear_screen(uint8_t attribute);

}  // namespace pc
