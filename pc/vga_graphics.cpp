// Graphics controller, ports 3CEh (index) and 3CFh (data): read map select (4), mode (5).
#include "pc/machine.h"
#include "pc/vga_registers.h"

namespace pc {

uint8_t graphics_read(uint16_t port) {
    VgaRegisters& vga = m().vga;
    if (port == kGraphicsIndexPort) {
        return vga.graphics_index;
    }
    return vga.graphics[vga.graphics_index & 15];
}

void graphics_write(uint16_t port, uint8_t value) {
    VgaRegisters& vga = m().vga;
    if (port == kGraphicsIndexPort) {
        vga.graphics_index = value;
    } else {
        vga.graphics[vga.graphics_index & 15] = value;
    }
}

}  // namespace pc
