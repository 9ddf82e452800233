// part_announce: a picture fades in and one line of text scrolls through a strip near its
// bottom, two pixel columns a frame, in a font whose colours cycle through DAC entries
// 48..63. The text breaks off in mid-word the moment its last letter is on screen, and the
// screen goes black at once. Everything is drawn straight into video memory.
#include <cstring>

#include "effects/announce/announce_scroller.h"
#include "effects/shared/palette_fade.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

constexpr int kFadeSteps = 64;

uint8_t* TargetPalette = nullptr;
uint8_t* CurrentPalette = nullptr;
uint8_t* Font = nullptr;
uint8_t* TextTable = nullptr;

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    TargetPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    CurrentPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    Font = runtime::AllocBuffer(announce::kFontBytes);
    TextTable = runtime::AllocBuffer(announce::kTextTableBytes);
    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);
    runtime::FrameConfig frame;
    runtime::StartPart(frame);

    runtime::OpenPartArchive();
    runtime::EnterStandaloneMode();
    runtime::InstallKeyboardHandler();
    runtime::SetPalette(CurrentPalette);

    uint8_t* screen = pc::video_window();
    runtime::FindPartResource("announc.map");
    runtime::ReadPayloadChecked(TargetPalette, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(screen, runtime::kScreenBytes);
    runtime::FindPartResource("font1.fnt");
    runtime::ReadPayloadChecked(Font, announce::kFontBytes);

    for (int step = 0; step < kFadeSteps; ++step) {
        fx::FadeInStep(CurrentPalette, TargetPalette);
        runtime::SetPalette(CurrentPalette);
    }

    announce::SetUpTextTable(TextTable);
    announce::ScrollPosition position;
    bool scrolling = true;
    while (scrolling && !runtime::StopFlag) {
        announce::CycleColours(TargetPalette);
        announce::WriteCycledEntries(TargetPalette);
        announce::ShiftStrip(screen, Font, announce::CurrentCode(position, TextTable),
                             position.pair);
        scrolling = announce::Advance(position, TextTable);
    }

    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);
    runtime::SetPalette(CurrentPalette);
    std::memset(screen, 0, runtime::kScreenBytes);
    runtime::ExitPart();
}
