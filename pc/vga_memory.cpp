// VGA memory: 256 KB as four planes, plane p and offset o at linear address 4o + p.
// Chain-4 passes CPU address a straight to linear a; unchained, the sequencer's map mask
// (register 2) picks the planes written and the graphics controller's read map select
// (register 4) the plane read.
#include "pc/machine.h"
#include "pc/vga.h"
#include "pc/vga_registers.h"

namespace pc {
namespace {
bool chain4() {
    return (m().vga.sequencer[kSeqMemoryMode] & kSeqChain4) != 0;
}
}  // namespace

uint8_t* video_window() {
    return m().vga_memory;
}
uint8_t* text_window() {
    return m().text_memory;
}

void vga_write(uint16_t offset, uint8_t value) {
    uint8_t* mem = m().vga_memory;
    if (chain4()) {
        mem[offset] = value;
        return;
    }
    const uint8_t mask = m().vga.sequencer[kSeqMapMask];
    const uint32_t base = static_cast<uint32_t>(offset) * 4;
    for (int plane = 0; plane < 4; ++plane) {
        if (mask & (1 << plane)) {
            mem[base + plane] = value;
        }
    }
}

uint8_t vga_read(uint16_t offset) {
    const uint8_t* mem = m().vga_memory;
    if (chain4()) {
        return mem[offset];
    }
    const uint8_t plane = m().vga.graphics[kGfxReadMapSelect] & 3;
    return mem[static_cast<uint32_t>(offset) * 4 + plane];
}

void vga_fill(uint16_t offset, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i) {
        vga_write(static_cast<uint16_t>(offset + i), value);
    }
}

}  // namespace pc
