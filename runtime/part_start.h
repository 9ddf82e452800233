// Start-up sequences that several parts share call for call. The heap order is part of each
// (the exit releases the buffers in the order they were allocated, and tests read it), so a
// part whose order differs keeps its own sequence.
#pragma once

#include <cstdint>

namespace runtime {

struct PaletteAndWork {
    uint8_t* palette = nullptr;
    uint8_t* work = nullptr;  // an aligned screen
};

// A palette buffer, then an aligned work screen.
PaletteAndWork AllocPaletteAndWork();

// AllocPaletteAndWork, the common frame, the archive, mode 13h when alone, a black screen and
// the keyboard handler: the start of the parts that draw in one palette onto a black screen.
PaletteAndWork StartOnBlackScreen();

struct FadeBuffers {
    uint8_t* target_palette = nullptr;
    uint8_t* current_palette = nullptr;
    uint8_t* work = nullptr;  // an aligned screen
    uint8_t* background = nullptr;
};

// The frame with a missing archive as a file error, the buffers of a part that fades a picture
// in behind what it draws, mode 13h when alone and the keyboard handler.
FadeBuffers StartFadingIn();

}  // namespace runtime
