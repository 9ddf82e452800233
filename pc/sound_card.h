// The emulated sound card's I/O ports, as its detection and its drivers probe them.
#pragma once

#include <cstdint>

namespace pc {

uint8_t sound_card_read(uint16_t port);
void sound_card_write(uint16_t port, uint8_t value);

}  // namespace pc
