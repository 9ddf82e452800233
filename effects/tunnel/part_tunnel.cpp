// part_tunnel: a wire-frame tunnel flies towards the viewer inside a white frame, zooms in
// from far away, begins to snake and fades to black.
//
// The frames are not tied to the display except through the fade's palette writes; every
// other frame is paced here at one retrace so that it runs at the speed it was made for.
#include <cstring>

#include "effects/shared/palette_fade.h"
#include "effects/tunnel/tunnel_scene.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

constexpr int kFadeInSteps = 64;
constexpr int kFirstWindowRow = tunnel::kWindowTop;
constexpr int kWindowRows = tunnel::kWindowBottom - tunnel::kWindowTop + 1;

uint8_t* CurrentPalette = nullptr;
uint8_t* TargetPalette = nullptr;
// The exit releases only the two palettes: the work buffer is the program's own block and
// stays until the program ends. Segment-aligned like any screen buffer.
alignas(16) uint8_t Work[runtime::kScreenBytes];
tunnel::Scene Scene;

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    runtime::FrameConfig frame;
    frame.uses_archive = false;
    runtime::StartPart(frame);
    std::memset(Work, 0, runtime::kScreenBytes);
    CurrentPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    TargetPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);
    tunnel::BuildTargetPalette(TargetPalette);

    runtime::InstallKeyboardHandler();
    runtime::EnterStandaloneMode();
    runtime::SetPalette(CurrentPalette);

    tunnel::BuildRings(Scene);
    tunnel::DrawWindowFrame(Work);
    uint8_t* screen = pc::video_window();
    runtime::FastMove(Work, screen, runtime::kScreenBytes);
    for (int step = 0; step < kFadeInSteps; ++step) {
        fx::FadeInStep(CurrentPalette, TargetPalette);
        runtime::SetPalette(CurrentPalette);
    }

    const int window = kFirstWindowRow * runtime::kScreenWidth;
    while (tunnel::Running(Scene)) {
        tunnel::ComposeFrame(Scene, Work);
        const bool fading = Scene.frame_counter + 1 > tunnel::kFadeAfter;
        if (!fading) {
            runtime::WaitRetrace();
        }
        runtime::FastMove(Work + window, screen + window,
                          static_cast<uint16_t>(kWindowRows * runtime::kScreenWidth));
        tunnel::ClearWindow(Work);
        if (tunnel::CountFrame(Scene)) {
            tunnel::FadeTargetStep(TargetPalette);
            runtime::SetPalette(TargetPalette);
        }
    }
    runtime::ExitPart();
}
