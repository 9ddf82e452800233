// Frames kept, compressed, from the video's first frame until ffmpeg can start (the sound's
// format is known only once the card starts playing).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pc/machine.h"

namespace host {

struct HeldFrame {
    uint16_t width = 0;
    uint16_t height = 0;
    int64_t repeats = 1;  // output frames of the same picture, one after another
    uint64_t hash = 0;
    std::vector<uint8_t> packed;  // pixels then palette, deflated
};

struct HeldFrames {
    std::vector<HeldFrame> frames;
};

// The frame stays on screen for `times` output frames (0: it is on screen between two of them).
void hold_frame(HeldFrames& held, const pc::FrameSlot& frame, int64_t times);
// The picture before stays on screen `times` frames more.
void hold_repeats(HeldFrames& held, int64_t times);
// Hands each held picture (pixels, palette, width, height, repeats) on in order and forgets them.
// False when one does not unpack or `send` fails.
bool release_held(
    HeldFrames& held,
    const std::function<bool(const uint8_t*, const uint8_t*, int, int, int64_t)>& send);

}  // namespace host
