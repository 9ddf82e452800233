#include "pc/run_control.h"

#include "pc/futex.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "pc/time_units.h"
#include "pc/timer.h"

namespace pc {
namespace {
// A loader gone quiet is not waited for longer.
constexpr int64_t kMusicCatchUpNs = 2 * kNsPerSecond;
}  // namespace

void stop_run() {
    Machine& mach = m();
    mach.clock.stop.store(1);
    signal_wake(mach.clock.moved);
    signal_wake(mach.frames.wake);
    signal_wake(mach.sound.wake);
}

void end_run() {
    stop_run();
    // pcrun ends the programs of the run; this one stops here without touching the machine.
    platform_halt();
}

bool run_stopping() {
    return m().clock.stop.load() != 0;
}

void check_time_limit(int64_t time_ns) {
    const int64_t limit = m().config.max_machine_ns;
    if (limit > 0 && time_ns >= limit) {
        // Headless the music's ticks may be rendered a little behind the clock: the run ends
        // with the music of every tick before the limit.
        if (in_virtual_time()) {
            timer_ticks_taken_through(time_ns, kMusicCatchUpNs);
        }
        end_run();
    }
}

}  // namespace pc
