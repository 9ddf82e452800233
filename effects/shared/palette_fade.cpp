/*
 * Steps palette bytes, three to an entry, up to a target or down to 0, and plays whole fades from
 * those steps. The caller's palette is changed in place and holds the faded colours afterwards.
 */
#include "effects/shared/palette_fade.h"

#include "runtime/video.h"

namespace fx {

void FadeInStep(uint8_t* current, const uint8_t* target, int first, int last) {
    for (int i = first * 3; i < (last + 1) * 3; ++i) {
        // A component already above its target is left as it is, not lowered.
        if (current[i] < target[i]) {
            ++current[i];
        }
    }
}

void FadeOutStep(uint8_t* palette, int first, int last) {
    for (int i = first * 3; i < (last + 1) * 3; ++i) {
        if (palette[i] > 0) {
            --palette[i];
        }
    }
}

void FadeIn(uint8_t* current, const uint8_t* target, int steps) {
    for (int s = 0; s < steps; ++s) {
        FadeInStep(current, target);
        runtime::SetPalette(current);
    }
}

void FadeOut(uint8_t* palette, int steps) {
    for (int s = 0; s < steps; ++s) {
        FadeOutStep(palette);
        runtime::SetPalette(palette);
    }
}

}  // namespace fx
