// DOS process services: arguments, environment, exit routines, terminate.
#include <cstdio>
#include <cstdlib>

#include "pc/boot.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/dos_process_end.h"
#include "pc/interrupts.h"
#include "pc/platform.h"

namespace pc {
namespace {
constexpr int kMaxExitRoutines = 32;
// Each program's own (pc/platform.h).
thread_local void (*g_exit_routines[kMaxExitRoutines])() = {};
// Both the number of routines registered and the index of the next free slot.
thread_local int g_exit_count = 0;
}  // namespace

const std::vector<std::string>& dos_arguments() {
    return program_arguments();
}

std::string dos_getenv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::string() : std::string(value);
}

// Once 32 routines are registered, further ones are dropped without notice.
void dos_add_exit_routine(void (*routine)()) {
    if (g_exit_count < kMaxExitRoutines) {
        g_exit_routines[g_exit_count++] = routine;
    }
}

void run_exit_routines() {
    while (g_exit_count > 0) {
        // The count drops before the call, so a routine that itself terminates the program goes on
        // with the next one instead of running again.
        void (*routine)() = g_exit_routines[--g_exit_count];
        routine();
    }
}

void dos_terminate(uint8_t code) {
    // Exit routines come first because they may still write to open files.
    run_exit_routines();
    close_all_files();
    std::fflush(stdout);
    announce_program_end();
    platform_end_program(code);
}

}  // namespace pc
