// The shared machine block: created by the first program of a run, joined by every program.
#include "pc/machine.h"

#include <new>

#include "pc/platform.h"

namespace pc {
namespace {
// Holds the pointer through which m() reaches the shared block. Either create_machine or
// attach_machine_from_environment must succeed before m() is used.
Machine* g_machine = nullptr;
}  // namespace

Machine* machine() {
    return g_machine;
}

int32_t self_pid() {
    return platform_program_id();
}

int create_machine(const MachineConfig& config) {
    void* block = platform_create_shared_block(sizeof(Machine));
    if (block == nullptr) {
        return -1;
    }
    // Construction supplies the defaults that zero-filled memory lacks, such as exhausted_enter_ns
    // = -1.
    Machine* mach = new (block) Machine{};
    mach->magic = kMachineMagic;
    mach->version = kMachineVersion;
    mach->config = config;
    mach->owner_pid = self_pid();
    g_machine = mach;
    return 0;
}

bool attach_machine_from_environment() {
    auto* mach = static_cast<Machine*>(platform_attach_shared_block(sizeof(Machine)));
    // On a mismatch g_machine stays unchanged, so m() never leads to a block with another layout
    // version.
    if (mach == nullptr || mach->magic != kMachineMagic || mach->version != kMachineVersion) {
        return false;
    }
    g_machine = mach;
    return true;
}

bool is_headless() {
    return g_machine != nullptr && g_machine->config.headless != 0;
}

}  // namespace pc
