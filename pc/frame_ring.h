// Frames published at retraces, for the window, the recorder and the frame log.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace pc {

// Captures the displayed picture as frame `number` into the next slot. Headless, waits while
// the recorder is a whole ring behind, so no frame is lost.
void publish_frame(int64_t number);

// Consumer side (pcrun): copies a slot without tearing; false if it changed while copying.
bool read_frame_slot(const FrameSlot& slot, FrameSlot& out);
// The slot of the newest frame published; null before the first.
const FrameSlot* newest_frame_slot();

}  // namespace pc
