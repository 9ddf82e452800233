// The Gravis Ultrasound's registers and on-board memory as its driver reaches them.
#pragma once

#include <cstdint>

namespace soundkit {

// Reset and start the synthesiser; true when the on-board memory keeps what is poked into it.
bool GusReset(uint16_t base);
void GusPoke(uint16_t base, uint32_t address, uint8_t value);
uint8_t GusPeek(uint16_t base, uint32_t address);
// The installed memory in bytes, probed in banks of 256 KB (up to 1 MB).
uint32_t GusMemorySize(uint16_t base);
// 14..32 voices; the card then plays at 617400 / voices Hz.
void GusSetActiveVoices(uint16_t base, int voices);
uint32_t GusRateForVoices(int voices);

inline constexpr int kGusMinVoices = 14;
inline constexpr int kGusMaxVoices = 32;

}  // namespace soundkit
