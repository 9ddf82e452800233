// part_sphere: a sphere of flat faces coloured by depth tumbles across a black screen from
// the lower left to the upper right.
//
// The flight itself is not tied to the display; it is paced here at one frame per retrace
// so that it runs at the speed it was made for.
#include <cstring>

#include "effects/sphere/sphere_scene.h"
#include "pc/boot.h"
#include "pc/vga.h"
#include "runtime/archive.h"
#include "runtime/frame.h"
#include "runtime/part_start.h"
#include "runtime/video.h"

namespace {

runtime::PaletteAndWork Buffers;
sphere::Scene Scene;

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    Buffers = runtime::StartOnBlackScreen();
    uint8_t* screen = pc::video_window();

    runtime::FindPartResource("green.pal");
    // A short read goes unnoticed, as it always did: the palette is whatever arrived.
    runtime::ReadPayload(Buffers.palette, runtime::kPaletteBytes);
    runtime::SetPalette(Buffers.palette);
    sphere::BuildSphere(Scene);

    std::memset(Buffers.work, 0, runtime::kScreenBytes);
    runtime::FastMove(Buffers.work, screen, runtime::kScreenBytes);
    Scene.canvas.work = Buffers.work;
    Scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
    while (sphere::Running(Scene) && !runtime::StopFlag) {
        sphere::DrawSphere(Scene);
        runtime::WaitRetrace();
        fx::PresentFrame(Scene.canvas.changed, Buffers.work, screen, nullptr);
    }
    runtime::ExitPart();
}
