// part_globe: a globe of 35 textured faces tumbles along a looping path from beyond the
// right edge to beyond the left, over a plasma whose palette runs two entries a frame.
//
// The palette upload is the frame's pacing: one frame per retrace, 330 of them.
#include <cstring>

#include "effects/globe/globe_frame.h"
#include "effects/shared/angles.h"
#include "effects/shared/palette_fade.h"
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
uint8_t* TextureBuffer = nullptr;
globe::Globe Globe;
fx::MapperTables Tables;

void LoadResources() {
    runtime::OpenPartArchive();
    TextureBuffer = runtime::AllocBuffer(globe::kTextureBytes);
    // The texture's own palette block is read past: the plasma's palette replaces it.
    runtime::FindPartResource("ballface.dat");
    runtime::ReadPayloadChecked(TargetPalette, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(TextureBuffer, globe::kTextureBytes);
    runtime::FindPartResource("plas.map");
    runtime::ReadPayloadChecked(TargetPalette, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(BackgroundBuffer, runtime::kScreenBytes);
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    const runtime::FadeBuffers buffers = runtime::StartFadingIn();
    TargetPalette = buffers.target_palette;
    CurrentPalette = buffers.current_palette;
    WorkBuffer = buffers.work;
    BackgroundBuffer = buffers.background;
    fx::Angles();
    LoadResources();

    uint8_t* screen = pc::video_window();
    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);
    runtime::SetPalette(CurrentPalette);
    runtime::FastMove(BackgroundBuffer, WorkBuffer, runtime::kScreenBytes);
    runtime::FastMove(BackgroundBuffer, screen, runtime::kScreenBytes);
    fx::FadeIn(CurrentPalette, TargetPalette, kFadeSteps);

    globe::StartGlobe(Globe);
    do {
        globe::ComposeGlobeFrame(Globe, Tables, TextureBuffer, WorkBuffer);
        fx::PresentFrame(Globe.rows, WorkBuffer, screen, BackgroundBuffer);
        globe::RotatePlasmaPalette(TargetPalette);
        runtime::SetPalette(TargetPalette);
        globe::TurnGlobe(Globe);
    } while (globe::GlobeOnPath(Globe));

    fx::FadeOut(TargetPalette, kFadeSteps);
    std::memset(screen, 0, runtime::kScreenBytes);
    runtime::ExitPart();
}
