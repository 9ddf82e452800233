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

bool interrupts_enabled() {
    const int32_t holder = m().interrupts_off_pid.load();
    return holder == 0 || holder != m().foreground_pid.load();
}

bool interrupt_let_through(int64_t due_ns) {
    return interrupts_enabled() || m().interrupts_on_ns.load() >= due_ns;
}

}  // namespace pc
