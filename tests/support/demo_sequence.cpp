// A stand-in for the loader in the tests of the effects: sets mode 13h once, then
// runs each program named on its command line with the tail "DemoRun", one after the other,
// as the show does, and writes each child's exit word to "sequence.txt". After each child one
// retrace passes, so the picture it left becomes a frame.
#include <cstdio>
#include <string>

#include "pc/bios_video.h"
#include "pc/boot.h"
#include "pc/dos.h"
#include "runtime/frame.h"
#include "runtime/video.h"

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    pc::bios_set_video_mode(pc::kMode13h);
    std::string report;
    for (const std::string& program : pc::dos_arguments()) {
        const pc::DosResult r = pc::dos_exec(program, runtime::kDemoRunTail);
        runtime::WaitRetrace();
        char line[64];
        std::snprintf(line, sizeof line, "%s %u %04X\n", program.c_str(), r.error, r.value);
        report += line;
    }
    const pc::DosResult file = pc::dos_create("sequence.txt");
    if (file.ok()) {
        pc::dos_write(static_cast<int>(file.value), report.data(),
                      static_cast<uint32_t>(report.size()));
        pc::dos_close(static_cast<int>(file.value));
    }
    pc::dos_terminate(0);
}
