#include "pc/run_control.h"

#include <unistd.h>

#include "pc/futex.h"
#include "pc/machine.h"

namespace pc {

void end_run() {
    Machine& mach = m();
    mach.clock.stop.store(1);
    mach.clock.ticks.fetch_add(1);
    futex_wake_all(&mach.clock.ticks);
    mach.frames.wake.fetch_add(1);
    futex_wake_all(&mach.frames.wake);
    mach.sound.wake.fetch_add(1);
    futex_wake_all(&mach.sound.wake);
    // pcrun ends the programs of the run; this one stops here without touching the machine.
    for (;;) {
        pause();
    }
}

bool run_stopping() { return m().clock.stop.load() != 0; }

}  // namespace pc
