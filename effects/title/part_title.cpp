// part_title: the title logo comes out of the distance edge-on, a thin line that widens,
// and tips up to face the viewer above the background. The program ends on that frame and
// leaves it, with its palette, for the next effect to take over.
//
// The frame loop has no pacing of its own; it runs one frame per retrace.
#include <cstring>

#include "effects/shared/angles.h"
#include "effects/shared/palette_fade.h"
#include "effects/title/title_logo.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

constexpr int kFadeSteps = 64;
constexpr int kRowBytes = runtime::kScreenWidth;
constexpr int kMovedRows = 50;
constexpr int kLastRow = runtime::kScreenHeight - 1;

uint8_t* TargetPalette = nullptr;
uint8_t* CurrentPalette = nullptr;
uint8_t* WorkBuffer = nullptr;
uint8_t* BackgroundBuffer = nullptr;
uint8_t Texture[title::kLogoBytes];
title::TitleLogo Logo;
fx::MapperTables Tables;

// Rows 0..148 go down to 50..198 (row 199 keeps its own) and the top 50 rows turn black.
void MoveBackgroundDown(uint8_t* picture) {
    std::memmove(picture + kMovedRows * kRowBytes, picture, (kLastRow - kMovedRows) * kRowBytes);
    std::memset(picture, 0, kMovedRows * kRowBytes);
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    runtime::FrameConfig frame;
    frame.archive_missing = runtime::MissingExit::file_error;
    runtime::StartPart(frame);
    TargetPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    CurrentPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    WorkBuffer = runtime::AllocAlignedScreen();
    BackgroundBuffer = runtime::AllocBuffer(runtime::kScreenBytes);
    runtime::EnterStandaloneMode();
    runtime::InstallKeyboardHandler();

    runtime::OpenPartArchive();
    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);
    runtime::SetPalette(CurrentPalette);
    // No read is checked: a short payload leaves what was there.
    runtime::FindPartResource("korvelta.dat");
    runtime::ReadPayload(TargetPalette, runtime::kPaletteBytes);
    runtime::ReadPayload(Texture, title::kLogoBytes);
    runtime::FindPartResource("backgr.map");
    runtime::ReadPayload(TargetPalette, runtime::kPaletteBytes);
    runtime::ReadPayload(BackgroundBuffer, runtime::kScreenBytes);

    uint8_t* screen = pc::video_window();
    MoveBackgroundDown(BackgroundBuffer);
    runtime::FastMove(BackgroundBuffer, screen, runtime::kScreenBytes);
    runtime::FastMove(BackgroundBuffer, WorkBuffer, runtime::kScreenBytes);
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
