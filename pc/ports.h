// I/O ports, as a program reaches them with IN and OUT. Every access is a safe point.
#pragma once

#include <cstdint>

namespace pc {

uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);
// OUT of a word: the low byte to the port, the high byte to the next one (index/data pairs).
void outpw(uint16_t port, uint16_t value);

}  // namespace pc
