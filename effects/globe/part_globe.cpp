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

runtime::FadeBuffers Buffers;
uint8_t* TextureBuffer = nullptr;
globe::Globe Globe;
fx::MapperTables Tables;

void LoadResources() {
    runtime::OpenPartArchive();
    TextureBuffer = runtime::AllocBuffer(globe::kTextureBytes);
    // The texture's own palette block is read past: the plasma's palette replaces it.
    runtime::FindPartResource("ballface.dat");
    runtime::ReadPayloadChecked(Buffers.target_palette, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(TextureBuffer, globe::kTextureBytes);
    runtime::FindPartResource("plas.map");
    runtime::ReadPayloadChecked(Buffers.target_palette, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(Buffers.background, runtime::kScreenBytes);
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    Buffers = runtime::StartFadingIn();
    fx::Angles();
    LoadResources();

    uint8_t* screen = pc::video_window();
    std::memset(Buffers.current_palette, 0, runtime::kPaletteBytes);
    runtime::SetPalette(Buffers.current_palette);
    runtime::FastMove(Buffers.background, Buffers.work, runtime::kScreenBytes);
    runtime::FastMove(Buffers.background, screen, runtime::kScreenBytes);
    fx::FadeIn(Buffers.current_palette, Buffers.target_palette, kFadeSteps);

    globe::StartGlobe(Globe);
    do {
        globe::ComposeGlobeFrame(Globe, Tables, TextureBuffer, Buffers.work);
        fx::PresentFrame(Globe.rows, Buffers.work, screen, Buffers.background);
        globe::RotatePlasmaPalette(Buffers.target_palette);
        runtime::SetPalette(Buffers.target_palette);
        globe::TurnGlobe(Globe);
    } while (globe::GlobeOnPath(Globe));

    fx::FadeOut(Buffers.target_palette, kFadeSteps);
    std::memset(screen, 0, runtime::kScreenBytes);
    runtime::ExitPart();
}
