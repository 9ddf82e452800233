// What the loader asks of the machine before anything else: an 80386 and a VGA.
#pragma once

namespace loader {

inline constexpr int kClass8086 = 0;
inline constexpr int kClass286 = 1;
inline constexpr int kClass386 = 2;

// From bits 12..15 of the flags word: an 8086 keeps them all set, an 80286 all clear.
int ProcessorClass();
// The BIOS confirms its read-display-combination service, or reports a VGA with an analog
// display.
bool DisplayIsVga();

}  // namespace loader
