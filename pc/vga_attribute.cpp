// Attribute controller, port 3C0h: one port for index and data, told apart by a flip-flop
// that a read of input status 1 (3DAh) resets to "index". Bit 5 of the index keeps the
// display running. Register 13h is the horizontal pel panning.
#include "pc/machine.h"
#include "pc/vga_registers.h"

namespace pc {

uint8_t attribute_read(uint16_t port) {
    VgaRegisters& vga = m().vga;
    if (port == kAttributePort) {
        return vga.attribute_index;
    }
    return vga.attribute[vga.attribute_index & 31];
}

void attribute_write(uint16_t port, uint8_t value) {
    VgaRegisters& vga = m().vga;
    if (port != kAttributePort) {
        return;
    }
    if (vga.attribute_flip_flop == 0) {
        vga.attribute_index = value;
    } else {
        vga.attribute[vga.attribute_index & 31] = value;
    }
    vga.attribute_flip_flop ^= 1;
}

}  // namespace pc
