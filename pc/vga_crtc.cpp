// CRT controller, ports 3D4h (index) and 3D5h (data): start address (0Ch, 0Dh), offset (13h),
// underline location with doubleword mode (14h), mode control with byte mode (17h), cursor.
#include "pc/machine.h"
#include "pc/vga_registers.h"

namespace pc {

uint8_t crtc_read(uint16_t port) {
    VgaRegisters& vga = m().vga;
    if (port == kCrtcIndexPort) {
        return vga.crtc_index;
    }
    return vga.crtc[vga.crtc_index & 31];
}

void crtc_write(uint16_t port, uint8_t value) {
    VgaRegisters& vga = m().vga;
    if (port == kCrtcIndexPort) {
        vga.crtc_index = value;
    } else {
        vga.crtc[vga.crtc_index & 31] = value;
    }
}

}  // namespace pc
