// The run-time library's Delay: waits the given milliseconds of machine time while the
// interrupts (the music's timer) go on being served.
#pragma once

#include <cstdint>

namespace loader {

void Delay(uint16_t milliseconds);

}  // namespace loader
