// A machine for a run, as every host brings one up: the block with its fonts and key script,
// then power-on (the clock, the BIOS's text mode, the first frame).
#pragma once

#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace host {

enum class BringUpStep : uint8_t { machine, fonts, keys };

struct BringUpFailure {
    int exit_code = 0;  // 0: the machine is up
    std::string message;
    BringUpStep step = BringUpStep::machine;  // where it failed
};

// A new machine: the console fonts from the host's font files, the key script, and for a
// Gravis Ultrasound the ULTRASND setting its programs find in their environment.
BringUpFailure create_run_machine(const pc::MachineConfig& config, const std::string& keys);
// The same over the block of the machine in use (pc::renew_machine), whose snapshots it keeps.
BringUpFailure renew_run_machine(const pc::MachineConfig& config, const std::string& keys);
// Power-on: the clock starts at machine time 0 and the BIOS sets text mode 3. In virtual time
// frame 0 is published at once; in real time the first retrace publishes it.
void power_on_machine();

}  // namespace host
