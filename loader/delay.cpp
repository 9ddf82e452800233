#include "loader/delay.h"

#include <algorithm>

#include "pc/clock.h"
#include "pc/interrupts.h"
#include "pc/timer.h"

namespace loader {

void Delay(uint16_t milliseconds) {
    const int64_t end = pc::now_ns() + milliseconds * pc::kNsPerMillisecond;
    pc::service_interrupts();
    while (pc::now_ns() < end) {
        // Step to each timer tick on the way, so every tick is served at its own time.
        const int64_t next = pc::timer_owned_here() ? std::min(end, pc::next_timer_tick_ns()) : end;
        pc::advance_to(next);
        pc::service_interrupts();
    }
}

}  // namespace loader
