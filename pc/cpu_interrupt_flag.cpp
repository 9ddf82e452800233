/*
 * Turns interrupts off by recording the caller's pid; turning them on stores the time, clears the
 * pid, wakes waiters and services interrupts.
 */
#include "pc/cpu_interrupt_flag.h"

#include <unistd.h>

#include "pc/clock.h"
#include "pc/futex.h"
#include "pc/interrupts.h"
#include "pc/machine.h"

namespace pc {

void cli() {
    m().interrupts_off_pid.store(self_pid());
}

void sti() {
    Machine& mach = m();
    mach.interrupts_on_ns.store(now_ns());
    mach.interrupts_off_pid.store(0);
    signal_wake(mach.interrupts_on);
    service_interrupts();
}

}  // namespace pc
