// The Sound Blaster DSP as the detectors and the SDI driver talk to it through its ports.
#pragma once

#include <cstdint>

namespace soundkit {

// Reset pulse on base+6; true when the DSP answers AAh.
bool DspReset(uint16_t base);
bool DspWrite(uint16_t base, uint8_t value);
bool DspRead(uint16_t base, uint8_t& value);
// Command E1h: major number in the high byte, minor in the low byte.
bool DspVersion(uint16_t base, uint16_t& version);
// Command F2h makes the card raise its interrupt; the line it arrives on (2, 3, 5, 7 or 10).
bool DspFindIrq(uint16_t base, uint8_t& irq);
// The first port of 210h..280h where a DSP answers, with its version.
bool FindSoundBlaster(uint16_t& base, uint16_t& version);

}  // namespace soundkit
