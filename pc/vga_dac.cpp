// The DAC: write index 3C8h, read index 3C7h, data 3C9h, pel mask 3C6h. Components are 6 bits;
// the index moves on after each red, green, blue triple.
#include "pc/machine.h"
#include "pc/vga_registers.h"

namespace pc {

uint8_t dac_read(uint16_t port) {
    VgaRegisters& vga = m().vga;
    switch (port) {
        case kDacPelMaskPort:
            return vga.dac_pel_mask;
        case kDacWriteIndexPort:
            return vga.dac_write_index;
        case kDacDataPort: {
            const uint8_t value = vga.dac[vga.dac_read_index * 3 + vga.dac_read_component];
            if (++vga.dac_read_component == 3) {
                vga.dac_read_component = 0;
                ++vga.dac_read_index;
            }
            return value;
        }
        default:
            return 0;
    }
}

void dac_write(uint16_t port, uint8_t value) {
    VgaRegisters& vga = m().vga;
    switch (port) {
        case kDacPelMaskPort:
            vga.dac_pel_mask = value;
            break;
        case kDacReadIndexPort:
            vga.dac_read_index = value;
            vga.dac_read_component = 0;
            break;
        case kDacWriteIndexPort:
            vga.dac_write_index = value;
            vga.dac_write_component = 0;
            break;
        case kDacDataPort:
            // The triple lands in the entry only when complete, as on the card.
            vga.dac_pending[vga.dac_write_component] = value & 0x3F;
            if (++vga.dac_write_component == 3) {
                uint8_t* entry = &vga.dac[vga.dac_write_index * 3];
                entry[0] = vga.dac_pending[0];
                entry[1] = vga.dac_pending[1];
                entry[2] = vga.dac_pending[2];
                vga.dac_write_component = 0;
                ++vga.dac_write_index;
            }
            break;
        default:
            break;
    }
}

}  // namespace pc
