/*
 * Classes the processor by how the top four flag bits read back from two probes, and decides on
 * the display from one BIOS reply.
 */
#include "loader/machine_checks.h"

#include <cstdint>

#include "pc/bios_video.h"
#include "pc/cpu.h"

namespace loader {
namespace {
constexpr uint16_t kTopFlags = 0xF000;
constexpr uint8_t kDisplayCombinationFunction = 0x1A;
constexpr uint8_t kVgaMonochrome = 7;
constexpr uint8_t kVgaColour = 8;
}  // namespace

int ProcessorClass() {
    if ((pc::cpu_flags_after(false) & kTopFlags) == kTopFlags) {
        return kClass8086;
    }
    if ((pc::cpu_flags_after(true) & kTopFlags) == 0) {
        return kClass286;
    }
    return kClass386;
}

bool DisplayIsVga() {
    const pc::DisplayCombination dc = pc::bios_read_display_combination();
    // The echoed function number is enough by itself, whatever display code comes with it.
    return dc.function_echo == kDisplayCombinationFunction || dc.active_display == kVgaMonochrome ||
           dc.active_display == kVgaColour;
}

}  // namespace loader
