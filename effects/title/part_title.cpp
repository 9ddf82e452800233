// part_title: the title logo comes out of the distance edge-on, a thin line that widens,
// and tips up to face the viewer above the background. The program ends on that frame and
// leaves it, with its palette, for the next effect to take over.
//
// The frame loop has no pacing of its own; it runs one frame per retrace.
#include <cstring>

#include "effects/shared/angles.h"
#include "effects/shared/palette_fade.h"
#include "effects/shared/title_background.h"
#include "effects/title/title_logo.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/part_start.h"
#include "runtime/video.h"

namespace {

constexpr int kFadeSteps = 64;

uint8_t* TargetPalette = nullptr;
uint8_t* CurrentPalette = nullptr;
uint8_t* WorkBuffer = nullptr;
uint8_t* BackgroundBuffer = nullptr;
uint8_t Texture[title::kLogoBytes];
title::TitleLogo Logo;
fx::MapperTables Tables;

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    const runtime::FadeBuffers buffers = runtime::StartFadingIn();
    TargetPalette = buffers.target_palette;
    CurrentPalette = buffers.current_palette;
    WorkBuffer = buffers.work;
    BackgroundBuffer = buffers.background;

    runtime::OpenPartArchive();
    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);
    runtime::SetPalette(CurrentPalette);
    // No read is checked: a short payload leaves what was there.
    runtime::FindPartResource("korvelta.dat");
    runtime::ReadPayload(TargetPalette, runtime::kPaletteBytes);
    runtime::ReadPayload(Texture, title::kLogoBytes);

    uint8_t* screen = pc::video_window();
    fx::ShowTitleBackground(TargetPalette, BackgroundBuffer, WorkBuffer, screen);
    fx::FadeIn(CurrentPalette, TargetPalette, kFadeSteps);

    title::StartTitleLogo(Logo);
    fx::Angles();
    bool flying = true;
    while (flying) {
        title::ComposeTitleFrame(Logo, Tables, Texture, WorkBuffer);
        fx::PresentFrame(Logo.rows, WorkBuffer, screen, BackgroundBuffer);
        flying = title::AdvanceTitleLogo(Logo);
        runtime::WaitRetrace();
    }
    runtime::ExitPart();
}
