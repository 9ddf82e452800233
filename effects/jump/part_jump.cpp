// part_jump: one picture, animated only by rotating palette entries 20..31.
//
// The picture's pixels in 20..31 are the twelve phases of a jump; the palette lights one of
// them. Each frame the twelve entries move up by one (31 wraps to 20), so the lit phase
// travels and the figure jumps; after 36 frames they stand where they began.
#include <cstring>

#include "effects/shared/palette_fade.h"
#include "pc/boot.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "pc/vga_registers.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

constexpr int kFirstCycled = 20;
constexpr int kLastCycled = 31;
constexpr int kAnimationFrames = 36;
constexpr int kFadeSteps = 64;

uint8_t* CurrentPalette = nullptr;
uint8_t* TargetPalette = nullptr;

void RotateCycledEntries() {
    uint8_t saved[3];
    std::memcpy(saved, &CurrentPalette[kLastCycled * 3], 3);
    for (int i = kLastCycled; i > kFirstCycled; --i) {
        std::memcpy(&CurrentPalette[i * 3], &CurrentPalette[(i - 1) * 3], 3);
    }
    std::memcpy(&CurrentPalette[kFirstCycled * 3], saved, 3);
}

void WriteCycledEntries() {
    runtime::WaitRetrace();
    pc::outp(pc::kDacWriteIndexPort, kFirstCycled);
    for (int i = kFirstCycled * 3; i < (kLastCycled + 1) * 3; ++i) {
        pc::outp(pc::kDacDataPort, CurrentPalette[i]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    runtime::FrameConfig frame;
    frame.archive_missing = runtime::MissingExit::end_at_once;
    frame.resource_missing = runtime::MissingExit::end_at_once;
    CurrentPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    TargetPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    runtime::StartPart(frame);
    runtime::EnterStandaloneMode();
    runtime::InstallKeyboardHandler();
    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);

    runtime::OpenPartArchive();
    runtime::FindPartResource("jump.map");
    runtime::ReadPayloadChecked(TargetPalette, runtime::kPaletteBytes);
    runtime::SetPalette(CurrentPalette);
    runtime::ReadPayloadChecked(pc::video_window(), runtime::kScreenBytes);

    for (int step = 0; step < kFadeSteps; ++step) {
        fx::FadeInStep(CurrentPalette, TargetPalette);
        runtime::SetPalette(CurrentPalette);
    }
    for (int frame_number = 0; frame_number < kAnimationFrames; ++frame_number) {
        RotateCycledEntries();
        WriteCycledEntries();
    }
    for (int step = 0; step < kFadeSteps; ++step) {
        fx::FadeOutStep(TargetPalette);
        runtime::SetPalette(TargetPalette);
    }
    runtime::ExitPart();
}
