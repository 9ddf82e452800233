// The emulated sound card's I/O ports, as its detection and its drivers probe them.
#pragma once

#include <cstdint>

namespace pc {

uint8_t sound_card_read(uint16_t port);
void sound_card_write(uint16_t port, uint8_t value);

// The interrupt vector of a hardware interrupt line (IRQ 2 arrives as IRQ 9 on an AT).
uint8_t irq_vector(uint8_t irq);

}  // namespace pc
