// The picture the card sends to the monitor, computed from VGA memory and registers.
#pragma once

#include "pc/machine.h"

namespace pc {

// Fills slot (kind, size, palette, pixels) with what the display shows now; slot.number is
// the frame number, which decides the blink phase of text mode.
void render_display(FrameSlot& slot);

}  // namespace pc
