// The timer service: takes over interrupt 8 and sets the interval timer to the rate of the
// routine added to it, keeping the BIOS's own 18.2 ticks a second going underneath.
#pragma once

#include <cstdint>

namespace soundkit {

inline constexpr uint16_t kPlayerTimerDivisor = 11931;  // 1193182 / 11931: about 100 a second

void TimerInit();
// The timer back at the BIOS rate and interrupt 8 back to what it was.
void TimerShutdown();
bool TimerAddRoutine(void (*routine)(), uint16_t divisor);
// The machine time at which the tick being served fell due (ticks may be served late).
int64_t TimerTickTime();

}  // namespace soundkit
