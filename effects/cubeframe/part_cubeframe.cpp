// part_cubeframe: a turning cube frame with a spinning cube at each corner, over a picture
// whose entries 16..115 cycle every frame; it fades in over 65 frames and out over 64.
#include <cstring>

#include "effects/cubeframe/cubeframe_scene.h"
#include "effects/shared/palette_fade.h"
#include "pc/boot.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "pc/vga_registers.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

// These bounds must match the range RotateCycledEntries moves; entries moved but not sent would
// keep stale colours on the screen.
constexpr int kFirstCycled = 16;
constexpr int kLastCycled = 115;

uint8_t* TargetPalette = nullptr;
uint8_t* CurrentPalette = nullptr;
uint8_t* Work = nullptr;
uint8_t* Background = nullptr;
cubeframe::Scene Scene;
bool FadingIn = true;
bool FadingOut = false;
int16_t FrameCounter = 0;

// Both palettes turn together so that each entry of the current one keeps fading towards its own
// target colour. It also keeps CurrentPalette in phase while only TargetPalette is being sent, so
// the fade-out starts without a jump.
void RotatePalettes() {
    cubeframe::RotateCycledEntries(CurrentPalette);
    cubeframe::RotateCycledEntries(TargetPalette);
}

// Every path waits for one retrace.
void PaletteStep() {
    if (FadingIn) {
        fx::FadeInStep(CurrentPalette, TargetPalette);
        RotatePalettes();
        runtime::SetPalette(CurrentPalette);
        // Tested after the step, so the frame with counter 64 still fades; counters 0..64 make 65
        // steps.
        if (FrameCounter == cubeframe::kFadeInLastCounter) {
            FadingIn = false;
        }
    } else if (FadingOut) {
        fx::FadeOutStep(CurrentPalette);
        RotatePalettes();
        runtime::SetPalette(CurrentPalette);
    } else {
        // Only the 100 cycled entries are sent, 300 bytes; the DAC moves on to the next entry
        // after every three. The other entries keep the colours the fade-in left.
        runtime::WaitRetrace();
        pc::outp(pc::kDacWriteIndexPort, kFirstCycled);
        RotatePalettes();
        for (int i = kFirstCycled * 3; i < (kLastCycled + 1) * 3; ++i) {
            pc::outp(pc::kDacDataPort, TargetPalette[i]);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    // Allocated in the order the exit releases them.
    TargetPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    CurrentPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    Work = runtime::AllocAlignedScreen();
    Background = runtime::AllocBuffer(runtime::kScreenBytes);
    runtime::StartPart(runtime::FrameConfig{});
    runtime::OpenPartArchive();
    runtime::EnterStandaloneMode();
    runtime::InstallKeyboardHandler();
    // The screen goes black before the picture is read straight into video memory, so its arrival
    // is not seen.
    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);
    runtime::SetPalette(CurrentPalette);

    uint8_t* screen = pc::video_window();
    runtime::FindPartResource("balls.map");
    runtime::ReadPayloadChecked(TargetPalette, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(screen, runtime::kScreenBytes);
    // Work needs the picture because the scene is drawn over it, and Background keeps a copy for
    // restoring what was drawn on.
    runtime::FastMove(screen, Work, runtime::kScreenBytes);
    runtime::FastMove(screen, Background, runtime::kScreenBytes);

    cubeframe::BuildScene(Scene);
    Scene.canvas.work = Work;
    Scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
    FadingIn = true;
    FadingOut = false;
    FrameCounter = 0;

    while (FrameCounter < cubeframe::kFrames) {
        cubeframe::DrawScene(Scene);
        fx::WidenPrevious(Scene.canvas.changed);
        PaletteStep();
        // Follows PaletteStep because that waits for the retrace, so the copy to the screen starts
        // just after it.
        fx::ShowAndRestore(Scene.canvas.changed, Work, screen, Background);
        ++FrameCounter;
        // Set after the increment, so counters 236..299 fade out, 64 steps in all. FadingIn must
        // be false by then, since PaletteStep tests it first.
        if (FrameCounter == cubeframe::kFadeOutCounter) {
            FadingOut = true;
        }
        cubeframe::TurnScene(Scene);
    }
    runtime::ExitPart();
}
