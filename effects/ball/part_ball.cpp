// part_ball: a checkered ball grows out of a point, glides through a row of shapes of
// revolution and back, pulses, flashes white and fades to black.
//
// Neither phase of the animation is tied to the display; each frame is paced here at one
// retrace so that it runs at the speed it was made for.
#include <cstring>

#include "effects/ball/ball_scene.h"
#include "effects/shared/palette_fade.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/part_start.h"
#include "runtime/video.h"

namespace {

runtime::PaletteAndWork Buffers;
ball::Scene Scene;

void ShowFrame(uint8_t* screen) {
    ball::DrawBall(Scene);
    runtime::WaitRetrace();
    fx::PresentFrame(Scene.canvas.changed, Buffers.work, screen, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    Buffers = runtime::StartOnBlackScreen();
    uint8_t* screen = pc::video_window();

    runtime::FindPartResource("ball.pal");
    runtime::ReadPayloadChecked(Buffers.palette, runtime::kPaletteBytes);
    runtime::SetPalette(Buffers.palette);

    ball::BuildBall(Scene);
    std::memset(Buffers.work, 0, runtime::kScreenBytes);
    Scene.canvas.work = Buffers.work;
    Scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
    do {
        ShowFrame(screen);
        ball::MorphStep(Scene);
    } while (ball::Morphing(Scene) && !runtime::StopFlag);

    ball::StartPulse(Scene);
    do {
        ShowFrame(screen);
        ball::PulseStep(Scene);
    } while (ball::Pulsing(Scene) && !runtime::StopFlag);

    for (int step = 0; step < ball::kWhiteSteps; ++step) {
        ball::WhiteStep(Buffers.palette);
        runtime::SetPalette(Buffers.palette);
    }
    std::memset(screen, 0, runtime::kScreenBytes);
    for (int step = 0; step < ball::kFadeOutSteps; ++step) {
        fx::FadeOutStep(Buffers.palette);
        runtime::SetPalette(Buffers.palette);
    }
    runtime::ExitPart();
}
