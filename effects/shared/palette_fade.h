// Palette fades: a step moves every component one unit toward its goal; 64 steps always
// arrive. Each step is written with SetPalette, so it lands on a retrace.
#pragma once

#include <cstdint>

namespace fx {

// Raises every component of current below target by 1 (entries first..last).
void FadeInStep(uint8_t* current, const uint8_t* target, int first = 0, int last = 255);
// Lowers every component above 0 by 1 (entries first..last).
void FadeOutStep(uint8_t* palette, int first = 0, int last = 255);
// Steps with SetPalette after each, the whole palette written each time.
void FadeIn(uint8_t* current, const uint8_t* target, int steps = 64);
void FadeOut(uint8_t* palette, int steps = 64);

}  // namespace fx
