// A stand-in for the loader in the credits' tests: sets mode 13h, runs the program named by
// its argument with "DemoRun" and reports what the next program of the show would find.
#include <cstdio>
#include <string>

#include "pc/bios_video.h"
#include "pc/boot.h"
#include "pc/dos.h"
#include "pc/dos_console.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "pc/vga_registers.h"

namespace {

constexpr int kScreenBytes = 64000;

// The index port selects the register, and the port after it then reads that register's value.
uint8_t ReadIndexed(uint16_t index_port, uint8_t index) {
    pc::outp(index_port, index);
    return pc::inp(static_cast<uint16_t>(index_port + 1));
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    const auto& args = pc::dos_arguments();
    // Setting the mode first gives the program a known start, so differences reported below come
    // from its run.
    pc::bios_set_video_mode(pc::kMode13h);
    const pc::DosResult run = pc::dos_exec(args.empty() ? "" : args[0], "DemoRun");

    const unsigned memory_mode = ReadIndexed(pc::kSequencerIndexPort, pc::kSeqMemoryMode);
    const unsigned underline = ReadIndexed(pc::kCrtcIndexPort, pc::kCrtcUnderline);
    const unsigned mode_control = ReadIndexed(pc::kCrtcIndexPort, pc::kCrtcModeControl);
    const unsigned offset = ReadIndexed(pc::kCrtcIndexPort, pc::kCrtcOffset);
    // The display start is split over two registers: high byte 1 and low byte 2 would give 258.
    const unsigned start = ReadIndexed(pc::kCrtcIndexPort, pc::kCrtcStartHigh) << 8 |
                           ReadIndexed(pc::kCrtcIndexPort, pc::kCrtcStartLow);
    (void)pc::inp(pc::kInputStatus1Port);
    // The status read before this makes the attribute port take an index next. The address source
    // bit keeps the picture on while the panning register is read.
    pc::outp(pc::kAttributePort, pc::kAttrPelPanning | pc::kAttrPaletteAddressSource);
    const unsigned panning = pc::inp(pc::kAttributeReadPort);
    int lit = 0;
    for (int i = 0; i < kScreenBytes; ++i) {
        // Counts the bytes that are not 0, so a single leftover pixel is enough to show.
        lit += pc::video_window()[i] != 0 ? 1 : 0;
    }
    char line[160];
    // A program that failed to run reports 999, which no exit code masked to 0..255 can equal.
    std::snprintf(
        line, sizeof line,
        "exit %u chain4 %u doubleword %u bytemode %u offset %u start %u panning %u lit %d",
        run.ok() ? run.value & 0xFF : 999u, (memory_mode >> 3) & 1, (underline >> 6) & 1,
        (mode_control >> 6) & 1, offset, start, panning, lit);
    pc::console_write_line(line);
    // The probe itself ends with 0 whatever the program returned; that code is only in the printed
    // line.
    pc::dos_terminate(0);
}
