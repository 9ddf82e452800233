// The interrupt vectors of this process and the delivery of hardware interrupts.
//
// Each program has its own vector table, as each DOS program saved and restored its own.
// Interrupts arrive at safe points: whenever the program calls into the machine (a port, a
// BIOS or DOS service, a wait), never half-way through a service.
#pragma once

#include <cstdint>

namespace pc {

using InterruptHandler = void (*)();

inline constexpr uint8_t kTimerVector = 0x08;
inline constexpr uint8_t kKeyboardVector = 0x09;
inline constexpr uint16_t kPicCommandPort = 0x20;
inline constexpr uint8_t kEndOfInterrupt = 0x20;

InterruptHandler get_vector(uint8_t number);
void set_vector(uint8_t number, InterruptHandler handler);

// A safe point: hands queued scan codes to the keyboard vector (when this program is in
// front), runs timer ticks that fell due (when this program owns the timer), and in real
// time publishes a frame whose retrace has passed.
void service_interrupts();
// Only the timer: used while a program waits for a child, which has the keyboard.
void service_timer();

// The processor's interrupt flag as delivery sees it (CLI and STI set it): whether
// interrupts are on for the program in front, and whether an interrupt that fell due at
// machine time due_ns may be taken now: interrupts are on, or came on again at or after
// due_ns (and are off again since).
bool interrupts_enabled();
bool interrupt_let_through(int64_t due_ns);

// Interrupt controller port 20h.
void pic_write(uint8_t value);

// Hands a code to the keyboard vector now if this program is in front; used at start-up.
bool is_foreground();

}  // namespace pc
