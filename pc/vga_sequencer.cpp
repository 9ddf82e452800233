// Sequencer, ports 3C4h (index) and 3C5h (data): map mask (2) and memory mode (4, chain-4).
#include "pc/machine.h"
#include "pc/vga_registers.h"

namespace pc {

uint8_t sequencer_read(uint16_t port) {
    VgaRegisters& vga = m().vga;
    if (port == kSequencerIndexPort) {
        return vga.sequencer_index;
    }
    return vga.sequencer[vga.sequencer_index & 7];
}

void sequencer_write(uint16_t port, uint8_t value) {
    VgaRegisters& vga = m().vga;
    if (port == kSequencerIndexPort) {
        vga.sequencer_index = value;
    } else {
        vga.sequencer[vga.sequencer_index & 7] = value;
    }
}

}  // namespace pc
