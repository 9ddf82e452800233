// BIOS keyboard: the interrupt 9 handler that fills the BIOS buffer, and interrupt 16h.
#pragma once

#include <cstdint>

namespace pc {

// BIOS start-up: points this program's vector 9 at the BIOS's own handler, which fills the
// BIOS buffer and translates with Shift and Caps Lock (US layout).
void install_bios_keyboard();

// Interrupt 16h, function 0: waits for a key; high byte scan code, low byte ASCII.
uint16_t bios_read_key();
// Interrupt 16h, function 1: true when a key waits (without taking it).
bool bios_key_available();

}  // namespace pc
