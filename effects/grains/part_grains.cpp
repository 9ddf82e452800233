// part_grains: the group logo fades in on the stage and crumbles into grains that fall like
// sand onto the lower plate; the caption fades in and crumbles upwards against the upper
// plate; then the plates close like a shutter while the palette fades to black.
#include <cstdlib>
#include <cstring>

#include "effects/grains/grains.h"
#include "effects/grains/shutter.h"
#include "effects/shared/hundredths.h"
#include "effects/shared/palette_fade.h"
#include "pc/bios_video.h"
#include "pc/boot.h"
#include "pc/cpu_interrupt_flag.h"
#include "pc/dos.h"
#include "pc/dos_console.h"
#include "pc/interrupts.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

constexpr int kFadeSteps = 64;
constexpr int kLogoRows = 27;
constexpr int kLogoTop = 86;
constexpr int kQelLeft = 57;
constexpr uint16_t kQelRowBytes = 205;
constexpr int kPresentsLeft = 105;
constexpr uint16_t kPresentsRowBytes = 113;
constexpr int kFallingFrames = 150;
constexpr int kRisingFrames = 200;
constexpr int kFadeOutAfterShutter = 11;

// Palette ranges in the order they come up: the stage, the logo, the caption.
constexpr int kStageFirst = 32;
constexpr int kStageLast = 47;
constexpr int kLogoFirst = 0;
constexpr int kLogoLast = 31;
constexpr int kCaptionFirst = 48;
constexpr int kCaptionLast = 63;
constexpr uint32_t kStagePause = 100;
constexpr uint32_t kLogoPause = 200;

uint8_t* TargetPalette = nullptr;
uint8_t* CurrentPalette = nullptr;
uint8_t* Work = nullptr;
pc::InterruptHandler SavedKeyboardVector = nullptr;
grains::GrainList Grains;

void FadeInRange(int first, int last, uint32_t pause) {
    for (int step = 0; step < kFadeSteps; ++step) {
        fx::FadeInStep(CurrentPalette, TargetPalette, first, last);
        runtime::SetPalette(CurrentPalette);
    }
    fx::WaitHundredths(pause);
}

void ShowWholeWork() {
    runtime::FastMove(Work, pc::video_window(), runtime::kScreenBytes);
}

void ReadRows(int left, uint16_t row_bytes) {
    for (int r = 0; r < kLogoRows; ++r) {
        runtime::ReadPayloadChecked(Work + (kLogoTop + r) * runtime::kScreenWidth + left,
                                    row_bytes);
    }
}

// The palette block in front of the logo is not used: the read position passes over it.
void SkipPaletteBlock() {
    uint8_t unused[runtime::kPaletteBytes];
    (void)runtime::ReadPayload(unused, runtime::kPaletteBytes);
}

// The clean-up of FileErrorExit, with its own line and exit code 0: the loader goes on.
[[noreturn]] void TooManyGrainsExit() {
    pc::set_vector(pc::kKeyboardVector, SavedKeyboardVector);
    // Released in allocation order, as the frame's exits release them.
    for (uint8_t* buffer : {TargetPalette, CurrentPalette, Work}) {
        std::free(buffer);
    }
    (void)runtime::CloseArchive();
    runtime::SetVideoMode(pc::kTextMode3);
    pc::console_write_line("too many grains");
    pc::dos_terminate(runtime::kExitDone);
}

void CollectOrFail() {
    if (!grains::CollectGrains(Work, Grains)) {
        TooManyGrainsExit();
    }
}

void GrainPhase(int16_t step, int frames) {
    grains::ChangedSpan span;
    for (int frame = 0; frame < frames && !runtime::StopFlag; ++frame) {
        span.Reset();
        grains::MoveGrains(Work, Grains, step, span);
        // The retrace is waited for with maskable interrupts held off, the music timer too.
        pc::cli();
        runtime::WaitRetrace();
        pc::sti();
        if (!span.Empty()) {
            runtime::FastMove(Work + span.lowest, pc::video_window() + span.lowest,
                              static_cast<uint16_t>(span.highest - span.lowest + 1));
        }
    }
}

void CloseShutter() {
    grains::Shutter shutter;
    bool closed = false;
    while (!closed) {
        closed = grains::ShutterStep(pc::video_window(), shutter);
        fx::FadeOutStep(CurrentPalette);
        runtime::SetPalette(CurrentPalette);
    }
    for (int step = 0; step < kFadeOutAfterShutter; ++step) {
        fx::FadeOutStep(CurrentPalette);
        runtime::SetPalette(CurrentPalette);
    }
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    runtime::StartPart(runtime::FrameConfig{});
    SavedKeyboardVector = pc::get_vector(pc::kKeyboardVector);
    TargetPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    CurrentPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    Work = runtime::AllocAlignedScreen();
    runtime::OpenPartArchive();

    runtime::FindPartResource("main.map");
    runtime::EnterStandaloneMode();
    runtime::InstallKeyboardHandler();
    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);
    runtime::SetPalette(CurrentPalette);
    runtime::ReadPayloadChecked(TargetPalette, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(Work, runtime::kScreenBytes);
    ShowWholeWork();
    FadeInRange(kStageFirst, kStageLast, kStagePause);

    runtime::FindPartResource("qel.dat");
    SkipPaletteBlock();
    ReadRows(kQelLeft, kQelRowBytes);
    ShowWholeWork();
    FadeInRange(kLogoFirst, kLogoLast, kLogoPause);
    CollectOrFail();
    GrainPhase(grains::kFallStep, kFallingFrames);

    runtime::FindPartResource("presents.dat");
    runtime::ReadPayloadChecked(TargetPalette, runtime::kPaletteBytes);
    ReadRows(kPresentsLeft, kPresentsRowBytes);
    ShowWholeWork();
    FadeInRange(kCaptionFirst, kCaptionLast, kLogoPause);
    CollectOrFail();
    GrainPhase(grains::kRiseStep, kRisingFrames);

    CloseShutter();
    runtime::ExitPart();
}
