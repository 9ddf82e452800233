// The keyboard controller: a queue of set-1 scan codes, port 60h (data) and 61h (control).
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint16_t kKeyboardDataPort = 0x60;
inline constexpr uint16_t kKeyboardControlPort = 0x61;
inline constexpr uint8_t kBreakBit = 0x80;

// A host key event (or a scripted one) arrives; false when the queue is full.
bool queue_scan_code(uint8_t code);
bool key_queued();
// Takes the next code into the data latch; false when the queue is empty.
bool latch_next_scan_code();

uint8_t keyboard_read(uint16_t port);
void keyboard_write(uint16_t port, uint8_t value);

}  // namespace pc
