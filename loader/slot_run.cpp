/*
 * Starts the part programs in order and lets the exit code of each, kept in LastExitCode, decide
 * whether later ones run. A failed start or the cannot-run code ends the loader from inside
 * RunFile, so RunSlots does not return then.
 */
#include "loader/slot_run.h"

#include <cstring>

#include "loader/loader_state.h"
#include "loader/slots.h"
#include "pc/bios_video.h"
#include "pc/dos.h"
#include "pc/dos_console.h"
#include "runtime/frame.h"

namespace loader {
namespace {

constexpr uint8_t kLoaderDone = 0;

[[noreturn]] void FailedExec() {
    pc::bios_set_video_mode(pc::kTextMode3);
    pc::console_write_line("Could not execute properly.");
    pc::dos_terminate(kLoaderDone);
}

void RunFile(const char* file) {
    const pc::DosResult result = pc::dos_exec(file, runtime::kDemoRunTail);
    if (!result.ok()) {
        FailedExec();
    }
    LastExitCode = static_cast<uint16_t>(result.value);
    if (LastExitCode == runtime::kExitEndShow) {
        EndOfShow = true;
    }
    if (LastExitCode == runtime::kExitCannotRun) {
        pc::dos_terminate(kLoaderDone);
    }
}

}  // namespace

void RunSlots() {
    const int first = FirstSlotFile(StartSlot);
    for (int i = first; i < kSlotFileCount; ++i) {
        const char* file = kSlotFiles[i];
        if (i != first && EndOfShow) {
            continue;
        }
        // The follower's predecessor in the list is the title, so LastExitCode is the title's
        // here; the same code from another part skips nothing.
        if (std::strcmp(file, kTitleFollower) == 0 && LastExitCode == runtime::kExitSkipped) {
            continue;
        }
        RunFile(file);
    }
}

}  // namespace loader
