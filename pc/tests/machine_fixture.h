// One headless machine per test process, for tests that drive devices directly.
#pragma once

#include <unistd.h>

#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/machine.h"

namespace pc_test {

inline pc::Machine& headless_machine() {
    if (pc::machine() == nullptr) {
        pc::MachineConfig config;
        config.virtual_time = 1;
        pc::create_machine(config);
        pc::start_clock();
        // This process plays the program in front.
        pc::m().foreground_pid.store(getpid());
    }
    return pc::m();
}

}  // namespace pc_test
