// part_cubes: six spinning solid cubes bounce over a picture, then drop out of the screen.
//
// The animation itself is not tied to the display; it is paced here at one frame per
// retrace so that it runs at the speed it was made for.
#include <cstring>

#include "effects/cubes/cubes_scene.h"
#include "effects/shared/palette_fade.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

constexpr int kFadeSteps = 64;

uint8_t* TargetPalette = nullptr;
uint8_t* Background = nullptr;
uint8_t* CurrentPalette = nullptr;
uint8_t* Work = nullptr;
cubes::Scene Scene;

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    runtime::StartPart(runtime::FrameConfig{});
    // Allocated in the order the exit releases them.
    TargetPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    Background = runtime::AllocBuffer(runtime::kScreenBytes);
    CurrentPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    Work = runtime::AllocAlignedScreen();

    runtime::InstallKeyboardHandler();
    runtime::EnterStandaloneMode();
    runtime::OpenPartArchive();
    runtime::FindPartResource("plixoran.map");
    runtime::ReadPayloadChecked(TargetPalette, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(Background, runtime::kScreenBytes);

    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);
    runtime::SetPalette(CurrentPalette);
    cubes::BuildCubes(Scene);
    Scene.canvas.work = Work;

    uint8_t* screen = pc::video_window();
    runtime::FastMove(Background, Work, runtime::kScreenBytes);
    runtime::FastMove(Background, screen, runtime::kScreenBytes);
    for (int step = 0; step < kFadeSteps; ++step) {
        fx::FadeInStep(CurrentPalette, TargetPalette);
        runtime::SetPalette(CurrentPalette);
    }

    Scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
    while (!runtime::StopFlag && cubes::Running(Scene)) {
        cubes::DrawCubes(Scene);
        fx::WidenPrevious(Scene.canvas.changed);
        cubes::CountFrame(Scene);
        runtime::WaitRetrace();
        fx::ShowAndRestore(Scene.canvas.changed, Work, screen, Background);
    }

    for (int step = 0; step < kFadeSteps; ++step) {
        fx::FadeOutStep(CurrentPalette);
        runtime::SetPalette(CurrentPalette);
    }
    std::memset(screen, 0, runtime::kScreenBytes);
    runtime::ExitPart();
}
