// CRT controller, ports 3D4h (index) and 3D5h (data): cursor (0Ah, 0Bh, 0Eh, 0Fh), start
// address (0Ch, 0Dh), offset (13h), underline location with doubleword mode and count-by-4
// (14h bits 6, 5), mode control with byte mode, address wrap and count-by-2 (17h bits 6, 5, 3).
// The scan-out reads them as it draws.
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
