// Interval timer channel 0: a divisor written low byte then high byte to port 40h after a
// mode command at 43h. Interrupt 8 then fires every divisor / 1193182 s of machine time; the
// program that set the divisor receives the ticks (the loader's music keeps playing while a
// child runs in front).
#include "pc/timer.h"

#include <unistd.h>

#include "pc/clock.h"
#include "pc/futex.h"
#include "pc/machine.h"
#include "pc/platform.h"

namespace pc {
namespace {
thread_local int64_t g_ticks_taken = 0;  // each program's own (pc/platform.h)
constexpr int64_t kOwnerLookNs = kNsPerMillisecond;

int64_t divisor() {
    const uint16_t d = m().timer.divisor;
    return d == 0 ? 65536 : d;
}

int64_t tick_time(int64_t k) {
    const __int128 num = static_cast<__int128>(k) * divisor() * kNsPerSecond;
    return m().timer.origin_ns + static_cast<int64_t>((num + kTimerInputHz - 1) / kTimerInputHz);
}
}  // namespace

void timer_write(uint16_t port, uint8_t value) {
    TimerState& timer = m().timer;
    if (port == kTimerCommandPort) {
        timer.write_phase = 0;
        return;
    }
    if (port != kTimerChannel0Port) {
        return;
    }
    if (timer.write_phase == 0) {
        timer.latch_low = value;
        timer.write_phase = 1;
        return;
    }
    timer.divisor = static_cast<uint16_t>(timer.latch_low | (value << 8));
    timer.write_phase = 0;
    timer.origin_ns = now_ns();
    timer.owner_pid = self_pid();
    g_ticks_taken = 0;
    timer.next_tick_ns.store(tick_time(1));
}

bool timer_owned_here() {
    return m().timer.owner_pid == self_pid();
}

bool timer_tick_due(int64_t now) {
    return tick_time(g_ticks_taken + 1) <= now;
}

void timer_tick_taken() {
    ++g_ticks_taken;
    m().timer.next_tick_ns.store(tick_time(g_ticks_taken + 1));
}

bool timer_ticks_taken_through(int64_t time_ns, int64_t timeout_ns) {
    const TimerState& timer = m().timer;
    const int64_t until = platform_monotonic_ns() + timeout_ns;
    for (;;) {
        if (timer.owner_pid == 0 || timer_owned_here() || timer.next_tick_ns.load() > time_ns) {
            return true;
        }
        if (platform_monotonic_ns() >= until) {
            return false;
        }
        signal_wake(m().clock.moved);  // an owner asleep in its batch looks again
        platform_sleep_for(kOwnerLookNs);
    }
}

int64_t next_timer_tick_ns() {
    return tick_time(g_ticks_taken + 1);
}

}  // namespace pc
