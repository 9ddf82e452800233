// part_dots: 800 dots glide between 3-D shapes while the set turns and sways, plotted
// straight onto the screen right after each retrace.
#include <cstring>

#include "effects/dots/dots_scene.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace {

uint8_t* Palette = nullptr;
dots::Scene Scene;

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    runtime::FrameConfig frame;
    frame.archive_missing = runtime::MissingExit::file_error;
    Palette = runtime::AllocBuffer(runtime::kPaletteBytes);
    runtime::StartPart(frame);
    runtime::EnterStandaloneMode();
    runtime::InstallKeyboardHandler();
    runtime::OpenPartArchive();
    runtime::FindPartResource("3d.pal");
    runtime::ReadPayloadChecked(Palette, runtime::kPaletteBytes);
    runtime::SetPalette(Palette);
    dots::ResetScene(Scene);

    uint8_t* screen = pc::video_window();
    do {
        dots::ProjectDots(Scene);
        runtime::WaitRetrace();
        dots::EraseAndDraw(Scene, screen);
        dots::AdvanceDots(Scene);
    } while (dots::Running(Scene));
    std::memset(screen, 0, runtime::kScreenBytes);
    runtime::ExitPart();
}
