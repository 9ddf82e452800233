/*
 * Mode and palette changes first wait for a retrace to begin, so they start while no picture lines
 * are shown. FastMove copies in 16-bit words, which decides what overlapping areas end up holding.
 */
#include "runtime/video.h"

#include <cstdint>
#include <cstring>

#include "pc/bios_video.h"
#include "pc/ports.h"
#include "pc/vga_registers.h"

namespace runtime {

void WaitRetrace() {
    // A retrace already under way is let pass, since returning inside it would leave the caller
    // only part of its time.
    while (pc::inp(pc::kInputStatus1Port) & pc::kStatusVerticalRetrace) {
    }
    while (!(pc::inp(pc::kInputStatus1Port) & pc::kStatusVerticalRetrace)) {
    }
}

void SetVideoMode(uint8_t mode) {
    WaitRetrace();
    pc::bios_set_video_mode(mode);
}

void SetPalette(const uint8_t* palette) {
    WaitRetrace();
    WritePalette(palette);
}

void WritePalette(const uint8_t* palette) {
    // The DAC moves to its next entry after three data bytes, so one index write serves all 256
    // colours.
    pc::outp(pc::kDacWriteIndexPort, 0);
    for (int i = 0; i < kPaletteBytes; ++i) {
        pc::outp(pc::kDacDataPort, palette[i]);
    }
}

void FastMove(const uint8_t* source, uint8_t* destination, uint16_t count) {
    uint32_t left = count;
    if (left != 0 && (reinterpret_cast<uintptr_t>(destination) & 1)) {
        *destination++ = *source++;
        --left;
    }
    while (left >= 2) {
        uint16_t word;
        std::memcpy(&word, source, 2);
        std::memcpy(destination, &word, 2);
        source += 2;
        destination += 2;
        left -= 2;
    }
    if (left == 1) {
        *destination = *source;
    }
}

}  // namespace runtime
