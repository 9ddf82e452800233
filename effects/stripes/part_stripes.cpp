// part_stripes: a sphere of separate meridian segments tumbles across a black screen from
// above the top left to below the bottom right; its far side shows through the gaps.
//
// The frame loop itself is not tied to the display; it is paced here at one frame per
// retrace so that it runs at the speed it was made for.
#include <cstring>

#include "effects/stripes/stripes_scene.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/part_start.h"
#include "runtime/video.h"

namespace {

runtime::PaletteAndWork Buffers;
stripes::Scene Scene;

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    Buffers = runtime::StartOnBlackScreen();
    uint8_t* screen = pc::video_window();

    runtime::FindPartResource("purple.pal");
    // A short read goes unnoticed, as it always did: the palette is whatever arrived.
    runtime::ReadPayload(Buffers.palette, runtime::kPaletteBytes);
    runtime::SetPalette(Buffers.palette);

    stripes::BuildStripes(Scene);
    std::memset(Buffers.work, 0, runtime::kScreenBytes);
    Scene.canvas.work = Buffers.work;
    Scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
    do {
        stripes::DrawStripes(Scene);
        runtime::WaitRetrace();
        fx::PresentFrame(Scene.canvas.changed, Buffers.work, screen, nullptr);
    } while (stripes::Running(Scene));
    runtime::ExitPart();
}
