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

runtime::FadeBuffers Buffers;
uint8_t Texture[title::kLogoBytes];
title::TitleLogo Logo;
fx::MapperTables Tables;

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    Buffers = runtime::StartFadingIn();

    runtime::OpenPartArchive();
    std::memset(Buffers.current_palette, 0, runtime::kPaletteBytes);
    runtime::SetPalette(Buffers.current_palette);
    // No read is checked: a short payload leaves what was there.
    runtime::FindPartResource("korvelta.dat");
    runtime::ReadPayload(Buffers.target_palette, runtime::kPaletteBytes);
    runtime::ReadPayload(Texture, title::kLogoBytes);

    uint8_t* screen = pc::video_window();
    fx::ShowTitleBackground(Buffers.target_palette, Buffers.background, Buffers.work, screen);
    fx::FadeIn(Buffers.current_palette, Buffers.target_palette, kFadeSteps);

    title::StartTitleLogo(Logo);
    fx::Angles();
    bool flying = true;
    while (flying) {
        title::ComposeTitleFrame(Logo, Tables, Texture, Buffers.work);
        fx::PresentFrame(Logo.rows, Buffers.work, screen, Buffers.background);
        flying = title::AdvanceTitleLogo(Logo);
        runtime::WaitRetrace();
    }
    runtime::ExitPart();
}
