/*
 * Keeps up to 16 routines as a stack, and adds its runner to the program's exit routines with the
 * first one registered.
 */
#include "soundkit/shutdown_list.h"

#include "pc/dos.h"

namespace soundkit {
namespace {
constexpr int kMaxRoutines = 16;
ShutdownRoutine g_routines[kMaxRoutines] = {};
int g_count = 0;
bool g_hooked = false;
}  // namespace

void AddShutdownRoutine(ShutdownRoutine routine) {
    if (!g_hooked) {
        pc::dos_add_exit_routine(RunShutdownRoutines);
        g_hooked = true;
    }
    if (g_count < kMaxRoutines) {
        g_routines[g_count++] = routine;
    }
}

void RunShutdownRoutines() {
    while (g_count > 0) {
        // The count drops before the call, so a routine that leads back here is not run again.
        const ShutdownRoutine routine = g_routines[--g_count];
        routine();
    }
}

}  // namespace soundkit
