#include "pc/run_control.h"

#include "pc/futex.h"
#include "pc/machine.h"
#include "pc/platform.h"

namespace pc {

void end_run() {
    Machine& mach = m();
    mach.clock.stop.store(1);
    signal_wake(mach.clock.moved);
    signal_wake(mach.frames.wake);
    signal_wake(mach.sound.wake);
    // pcrun ends the programs of the run; this one stops here without touching the machine.
    platform_halt();
}

bool run_stopping() {
    return m().clock.stop.load() != 0;
}

void check_time_limit(int64_t time_ns) {
    const int64_t limit = m().config.max_machine_ns;
    if (limit > 0 && time_ns >= limit) {
        end_run();
    }
}

}  // namespace pc
