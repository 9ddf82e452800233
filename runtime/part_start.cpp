/*
 * Both sequences allocate the part's buffers, start its frame and return the buffers in a struct
 * for the caller to draw with. StartOnBlackScreen allocates before StartPart and StartFadingIn
 * after it.
 */
#include "runtime/part_start.h"

#include <cstring>

#include "pc/vga.h"
#include "runtime/frame.h"
#include "runtime/video.h"

namespace runtime {

PaletteAndWork AllocPaletteAndWork() {
    // Separate statements fix the heap order: palette first, work screen second.
    PaletteAndWork buffers;
    buffers.palette = AllocBuffer(kPaletteBytes);
    buffers.work = AllocAlignedScreen();
    return buffers;
}

PaletteAndWork StartOnBlackScreen() {
    const PaletteAndWork buffers = AllocPaletteAndWork();
    StartPart(FrameConfig{});
    OpenPartArchive();
    EnterStandaloneMode();
    // EnterStandaloneMode sets a mode only when the part runs alone; otherwise this clear is what
    // blanks the screen.
    std::memset(pc::video_window(), 0, kScreenBytes);
    InstallKeyboardHandler();
    return buffers;
}

FadeBuffers StartFadingIn() {
    FrameConfig frame;
    frame.archive_missing = MissingExit::file_error;
    StartPart(frame);
    FadeBuffers buffers;
    buffers.target_palette = AllocBuffer(kPaletteBytes);
    buffers.current_palette = AllocBuffer(kPaletteBytes);
    buffers.work = AllocAlignedScreen();
    buffers.background = AllocBuffer(kScreenBytes);
    EnterStandaloneMode();
    InstallKeyboardHandler();
    return buffers;
}

}  // namespace runtime
