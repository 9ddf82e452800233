#include "pc/cpu.h"

#include "pc/machine.h"

namespace pc {

uint16_t cpu_flags_after(bool set_top_bits) {
    constexpr uint16_t kTopBits = 0xF000;
    constexpr uint16_t kOtherFlags = 0x0002;  // bit 1 always reads 1
    switch (m().config.cpu) {
        case CpuClass::i8086:
            return kTopBits | kOtherFlags;
        case CpuClass::i286:
            return kOtherFlags;
        default:
            // An 80386 in real mode: IOPL and NT follow what was written; bit 15 stays clear.
            return set_top_bits ? static_cast<uint16_t>(0x7000 | kOtherFlags) : kOtherFlags;
    }
}

}  // namespace pc
