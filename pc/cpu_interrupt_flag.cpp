#include "pc/cpu_interrupt_flag.h"

#include <unistd.h>

#include "pc/interrupts.h"
#include "pc/machine.h"

namespace pc {

void cli() {
    m().interrupts_off_pid.store(getpid());
}

void sti() {
    m().interrupts_off_pid.store(0);
    service_interrupts();
}

bool interrupts_enabled() {
    const int32_t holder = m().interrupts_off_pid.load();
    return holder == 0 || holder != m().foreground_pid.load();
}

}  // namespace pc
