// A program that goes wrong, or watches one that does, for the fault tests. It notes its
// process id in "fault.pid" and then does what the first line of "fault.txt" says:
//   hang   waits for retraces forever (machine time and the music go on)
//   spin   loops without calling the machine (headless machine time stands still)
//   segv, abort, kill   dies by that signal after a few frames
//   cli    holds interrupts off, then dies by SIGSEGV
//   launch PROGRAM [TAIL]   runs PROGRAM as the loader would (with the tail "DemoRun" after
//          setting mode 13h itself), then reports on the console what the program left:
//          "word XXXX mode MM vga same|changed", and ends with the program's exit code
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "pc/bios_video.h"
#include "pc/boot.h"
#include "pc/cpu_interrupt_flag.h"
#include "pc/dos.h"
#include "pc/dos_console.h"
#include "pc/ports.h"
#include "pc/vga_registers.h"
#include "runtime/video.h"

namespace {
constexpr int kFramesBeforeDying = 30;

void wait_frames(int n) {
    for (int i = 0; i < n; ++i) {
        runtime::WaitRetrace();
    }
}

// What a mode 13h program relies on: chain-4, the CRTC's addressing, stride and start.
struct VgaLayout {
    uint8_t memory_mode, underline, mode_control, offset, start_high, start_low;
    bool operator==(const VgaLayout&) const = default;
};

uint8_t indexed(uint16_t index_port, uint8_t index) {
    pc::outp(index_port, index);
    return pc::inp(static_cast<uint16_t>(index_port + 1));
}

VgaLayout vga_layout() {
    return {indexed(pc::kSequencerIndexPort, pc::kSeqMemoryMode),
            indexed(pc::kCrtcIndexPort, pc::kCrtcUnderline),
            indexed(pc::kCrtcIndexPort, pc::kCrtcModeControl),
            indexed(pc::kCrtcIndexPort, pc::kCrtcOffset),
            indexed(pc::kCrtcIndexPort, pc::kCrtcStartHigh),
            indexed(pc::kCrtcIndexPort, pc::kCrtcStartLow)};
}

[[noreturn]] void launch(const std::string& program, const std::string& tail) {
    if (tail == "DemoRun") {
        pc::bios_set_video_mode(pc::kMode13h);
    }
    const VgaLayout before = vga_layout();
    const pc::DosResult run = pc::dos_exec(program, tail);
    wait_frames(2);
    const uint8_t mode = pc::bios_video_mode();
    const bool same = vga_layout() == before;
    char report[64];
    std::snprintf(report, sizeof report, "word %04X mode %02X vga %s",
                  run.ok() ? run.value : 0xFFFFu, mode, same ? "same" : "changed");
    pc::console_write_line(report);
    pc::dos_terminate(static_cast<uint8_t>(run.value & 0xFF));
}
}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    std::string line;
    {
        std::ifstream script("fault.txt");
        std::getline(script, line);
    }
    std::istringstream words(line);
    std::string action;
    words >> action;
    std::ofstream("fault.pid") << getpid() << "\n";
    if (action == "launch") {
        std::string program, tail;
        words >> program >> tail;
        launch(program, tail);
    }
    if (action == "hang") {
        for (;;) {
            runtime::WaitRetrace();
        }
    }
    if (action == "spin") {
        volatile unsigned long turns = 0;
        for (;;) {
            turns = turns + 1;
        }
    }
    wait_frames(kFramesBeforeDying);
    if (action == "segv") {
        std::raise(SIGSEGV);
    } else if (action == "abort") {
        std::abort();
    } else if (action == "kill") {
        kill(getpid(), SIGKILL);
    } else if (action == "cli") {
        pc::cli();
        std::raise(SIGSEGV);
    }
    pc::dos_terminate(0);
}
