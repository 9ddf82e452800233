// part_smiley: a face of ball sprites turns, sways and bobs over a picture; halfway through
// it smiles and the picture turns to a second palette; then everything fades to black.
//
// The palette step of every frame waits for the retrace, so the part shows one frame per
// display refresh.
#include <cstring>

#include "effects/smiley/smiley_scene.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

uint8_t* TargetPalette1 = nullptr;
uint8_t* Background = nullptr;
uint8_t* TargetPalette2 = nullptr;
uint8_t* CurrentPalette = nullptr;
uint8_t* Work = nullptr;
uint8_t Ball[smiley::kBallBytes];
smiley::Scene Scene;

// Every component one unit toward the target, then to the DAC on the retrace.
void PaletteStep(const uint8_t* target) {
    for (int i = 0; i < runtime::kPaletteBytes; ++i) {
        if (CurrentPalette[i] < target[i]) {
            ++CurrentPalette[i];
        } else if (CurrentPalette[i] > target[i]) {
            --CurrentPalette[i];
        }
    }
    runtime::SetPalette(CurrentPalette);
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    runtime::FrameConfig frame;
    frame.archive_missing = runtime::MissingExit::end_at_once;
    frame.resource_missing = runtime::MissingExit::end_at_once;
    // Allocated in the order the exit releases them.
    TargetPalette1 = runtime::AllocBuffer(runtime::kPaletteBytes);
    Background = runtime::AllocBuffer(runtime::kScreenBytes);
    TargetPalette2 = runtime::AllocBuffer(runtime::kPaletteBytes);
    CurrentPalette = runtime::AllocBuffer(runtime::kPaletteBytes);
    Work = runtime::AllocAlignedScreen();
    runtime::StartPart(frame);
    runtime::EnterStandaloneMode();
    runtime::InstallKeyboardHandler();
    std::memset(CurrentPalette, 0, runtime::kPaletteBytes);

    runtime::OpenPartArchive();
    // The sprite's own palette block is read and then replaced by the picture's.
    runtime::FindPartResource("ball.dat");
    runtime::ReadPayloadChecked(TargetPalette1, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(Ball, smiley::kBallBytes);
    runtime::FindPartResource("ballback.map");
    runtime::ReadPayloadChecked(TargetPalette1, runtime::kPaletteBytes);
    runtime::ReadPayloadChecked(Background, runtime::kScreenBytes);
    runtime::FindPartResource("ballp2.pal");
    runtime::ReadPayloadChecked(TargetPalette2, runtime::kPaletteBytes);

    runtime::SetPalette(CurrentPalette);
    uint8_t* screen = pc::video_window();
    runtime::FastMove(Background, Work, runtime::kScreenBytes);
    runtime::FastMove(Background, screen, runtime::kScreenBytes);
    smiley::BuildFace(Scene);

    const uint8_t* target = TargetPalette1;
    while (smiley::Running(Scene)) {
        smiley::ComposeFrame(Scene, Work, Ball);
        PaletteStep(target);
        fx::ShowAndRestore(Scene.changed, Work, screen, Background);
        smiley::CountFrame(Scene);
        if (Scene.frame_counter == smiley::kSmileFrame) {
            target = TargetPalette2;
        }
        if (Scene.frame_counter == smiley::kDarkFrame) {
            std::memset(TargetPalette2, 0, runtime::kPaletteBytes);
        }
    }
    runtime::ExitPart();
}
