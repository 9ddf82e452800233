// The programmable interval timer, channel 0 (ports 40h and 43h): the rate of interrupt 8.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr int64_t kTimerInputHz = 1193182;
inline constexpr uint16_t kTimerChannel0Port = 0x40;
inline constexpr uint16_t kTimerCommandPort = 0x43;

void timer_write(uint16_t port, uint8_t value);
// Ticks of this process's timer interrupt, counted from the moment the divisor was set.
bool timer_owned_here();
bool timer_tick_due(int64_t now_ns);
void timer_tick_taken();
int64_t next_timer_tick_ns();
// Another program's view, in virtual time: waits, at most timeout_ns of host time, until the
// timer's owner has taken every tick due by time_ns, waking it to look. True once it has, or
// when no other program owns the timer.
bool timer_ticks_taken_through(int64_t time_ns, int64_t timeout_ns);

}  // namespace pc
