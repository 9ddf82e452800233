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

// Headless key script: the machine time of the first scripted key after time_ns (or a far
// future time), and the queueing of every key due by time_ns.
int64_t next_scripted_key_ns(int64_t time_ns);
void queue_scripted_keys(int64_t time_ns);
// Headless: the script has no key left and a program waits for one; Enter follows in a second.
int64_t schedule_exhausted_enter(int64_t time_ns);

}  // namespace pc
