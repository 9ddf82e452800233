// The shared machine block: created by the first program of a run, joined by every program.
#include "pc/machine.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "pc/platform.h"

namespace pc {
namespace {
Machine* g_machine = nullptr;

// Programs of another build must never map a block they would misread: a change to the
// block's layout comes with a new kMachineVersion, and the layout recorded here with it.
struct MachineLayout {
    uint32_t version;
    size_t bytes;
    size_t clock, vga, keyboard, script, replay, program_starts, vga_memory, frames, sound,
        snapshots;
};
constexpr MachineLayout kLayout{kMachineVersion,
                                sizeof(Machine),
                                offsetof(Machine, clock),
                                offsetof(Machine, vga),
                                offsetof(Machine, keyboard),
                                offsetof(Machine, script),
                                offsetof(Machine, replay),
                                offsetof(Machine, program_starts),
                                offsetof(Machine, vga_memory),
                                offsetof(Machine, frames),
                                offsetof(Machine, sound),
                                offsetof(Machine, snapshots)};
// These stay plain numbers, since values taken from offsetof would match any layout. For example,
// script at 263592 plus 131096 bytes of KeyScript and 4120 of LiveKeys puts replay at 398808, so
// one more scripted key slot would move replay by 16 and stop the build.
constexpr MachineLayout kLayoutOfThisVersion{16,     11007680, 80,     176,    1052,    263592,
                                             398808, 402928,   415232, 716288, 9957656, 11006336};
constexpr bool same(const MachineLayout& a, const MachineLayout& b) {
    return a.version == b.version && a.bytes == b.bytes && a.clock == b.clock && a.vga == b.vga &&
           a.keyboard == b.keyboard && a.script == b.script && a.replay == b.replay &&
           a.program_starts == b.program_starts && a.vga_memory == b.vga_memory &&
           a.frames == b.frames && a.sound == b.sound && a.snapshots == b.snapshots;
}
static_assert(same(kLayout, kLayoutOfThisVersion),
              "the machine block's layout changed: raise kMachineVersion and record the new "
              "layout in kLayoutOfThisVersion");

Machine* construct_machine(void* block, const MachineConfig& config) {
    // Machine{} resets the whole block, zeroing members without an initializer such as vga_memory.
    // The object lives in the shared block, so it is given back through release_machine and never
    // deleted.
    Machine* mach = new (block) Machine{};
    mach->magic = kMachineMagic;
    mach->version = kMachineVersion;
    mach->config = config;
    // The config holds only the starting mode; in_virtual_time reads the clock's copy, which can
    // change during the run.
    mach->clock.virtual_time.store(config.virtual_time);
    mach->owner_pid = self_pid();
    return mach;
}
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
    g_machine = construct_machine(block, config);
    return 0;
}

// Needs a current machine. The snapshot table waits on the heap because construct_machine
// overwrites the entire block, and it is copied as bytes because its atomics cannot be assigned
// from one table to another.
void renew_machine(const MachineConfig& config) {
    auto kept = std::make_unique<SnapshotTable>();
    std::memcpy(static_cast<void*>(kept.get()), &g_machine->snapshots, sizeof *kept);
    g_machine = construct_machine(g_machine, config);
    std::memcpy(static_cast<void*>(&g_machine->snapshots), kept.get(), sizeof *kept);
}

bool attach_machine_from_environment() {
    auto* mach = static_cast<Machine*>(platform_attach_shared_block(sizeof(Machine)));
    // A block of the right size can still have another layout, so the magic number and version are
    // compared too. On false, g_machine keeps its old value.
    if (mach == nullptr || mach->magic != kMachineMagic || mach->version != kMachineVersion) {
        return false;
    }
    g_machine = mach;
    return true;
}

// Clearing the pointer makes a second call do nothing; after it, m() must not be used until a
// machine is created or attached again.
void release_machine() {
    if (g_machine != nullptr) {
        platform_release_shared_block(g_machine, sizeof(Machine));
        g_machine = nullptr;
    }
}

// Tests the pointer itself instead of using m(), so it can be asked before there is a machine and
// then answers false.
bool in_virtual_time() {
    return g_machine != nullptr && g_machine->clock.virtual_time.load() != 0;
}

}  // namespace pc
