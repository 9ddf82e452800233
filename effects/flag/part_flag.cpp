// part_flag: a flag of 60 flat cells waves and tumbles across a black screen from beyond the
// left edge to beyond the right.
//
// The frame loop itself is not tied to the display; it is paced here at one frame per
// retrace so that it runs at the speed it was made for.
#include <cstring>

#include "effects/flag/flag_scene.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/part_start.h"
#include "runtime/video.h"

namespace {

runtime::PaletteAndWork Buffers;
flag::Scene Scene;

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    Buffers = runtime::AllocPaletteAndWork();
    runtime::StartPart(runtime::FrameConfig{});
    runtime::OpenPartArchive();
    runtime::FindPartResource("flag1.pal");
    runtime::EnterStandaloneMode();
    runtime::InstallKeyboardHandler();

    // A short read goes unnoticed, as it always did: the palette is whatever arrived.
    runtime::ReadPayload(Buffers.palette, runtime::kPaletteBytes);
    runtime::SetPalette(Buffers.palette);

    flag::BuildFlag(Scene);
    std::memset(Buffers.work, 0, runtime::kScreenBytes);
    Scene.canvas.work = Buffers.work;
    // The screen is not cleared: the first frame brings all 200 rows of the work buffer.
    Scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
    uint8_t* screen = pc::video_window();
    do {
        flag::DrawFlag(Scene);
        runtime::WaitRetrace();
        fx::PresentFrame(Scene.canvas.changed, Buffers.work, screen, nullptr);
        flag::MoveFlag(Scene);
    } while (flag::Running(Scene) && !runtime::StopFlag);
    runtime::ExitPart();
}
