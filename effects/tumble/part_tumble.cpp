// part_tumble: a square logo tumbles about three axes while it falls through the screen.
//
// Behind it stays a still picture. Under the loader that is whatever the effect before left
// on the screen (the title's last frame), shown in this logo's palette, which keeps the
// title's colours; started alone it builds the same background from "backgr.map".
//
// The frame loop has no pacing of its own; it runs one frame per retrace.
#include <cstring>

#include "effects/shared/angles.h"
#include "effects/shared/palette_fade.h"
#include "effects/shared/title_background.h"
#include "effects/tumble/tumble_logo.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

constexpr int kFadeSteps = 64;

uint8_t* Palette = nullptr;
uint8_t* WorkBuffer = nullptr;
uint8_t* BackgroundBuffer = nullptr;
uint8_t Texture[tumble::kLogoBytes];
tumble::TumbleLogo Logo;
fx::MapperTables Tables;

void SetUpBackground(uint8_t* screen) {
    if (runtime::Standalone) {
        // The picture's palette only replaces the buffer: the fade-out starts from it.
        fx::ShowTitleBackground(Palette, BackgroundBuffer, WorkBuffer, screen);
        return;
    }
    runtime::FastMove(screen, BackgroundBuffer, runtime::kScreenBytes);
    runtime::FastMove(screen, WorkBuffer, runtime::kScreenBytes);
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    runtime::FrameConfig frame;
    frame.archive_missing = runtime::MissingExit::file_error;
    runtime::StartPart(frame);
    Palette = runtime::AllocBuffer(runtime::kPaletteBytes);
    WorkBuffer = runtime::AllocAlignedScreen();
    BackgroundBuffer = runtime::AllocBuffer(runtime::kScreenBytes);
    runtime::EnterStandaloneMode();
    runtime::InstallKeyboardHandler();

    runtime::OpenPartArchive();
    // No read is checked: a short payload leaves what was there.
    runtime::FindPartResource("drune.dat");
    runtime::ReadPayload(Palette, runtime::kPaletteBytes);
    runtime::ReadPayload(Texture, tumble::kLogoBytes);
    runtime::SetPalette(Palette);

    uint8_t* screen = pc::video_window();
    SetUpBackground(screen);

    tumble::StartTumbleLogo(Logo);
    fx::Angles();
    bool falling = true;
    while (falling) {
        tumble::ComposeTumbleFrame(Logo, Tables, Texture, WorkBuffer);
        fx::PresentFrame(Logo.rows, WorkBuffer, screen, BackgroundBuffer);
        falling = tumble::AdvanceTumbleLogo(Logo);
        runtime::WaitRetrace();
    }

    fx::FadeOut(Palette, kFadeSteps);
    std::memset(screen, 0, runtime::kScreenBytes);
    runtime::ExitPart();
}
