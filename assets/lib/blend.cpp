/*
 * Each function returns a closure that picks one palette index per pixel, either by a coverage
 * threshold or by the smallest colour distance to the true mixture.
 */
#include "lib/blend.h"

namespace assetlib {

Blend hard_blend(uint8_t threshold) {
    return [threshold](uint8_t under, uint8_t over, uint8_t coverage) {
        return coverage >= threshold ? over : under;
    };
}

Blend nearest_blend(const Palette& palette, std::vector<Ramp> allowed) {
    return [palette, allowed = std::move(allowed)](uint8_t under, uint8_t over, uint8_t coverage) {
        const Rgb want =
            blend_colour(palette[under], palette[over], coverage / 255.0, ColourSpace::LinearLight);
        // The search starts from `under` and replaces it on a strictly smaller distance, so ties
        // keep `under`, then `over`, then the earlier ramp.
        int best = under;
        int best_distance = distance2(palette[under], want);
        if (const int d = distance2(palette[over], want); d < best_distance) {
            best = over;
            best_distance = d;
        }
        for (const Ramp& ramp : allowed) {
            const int index = nearest_entry(palette, want, ramp);
            if (const int d = distance2(palette[index], want); d < best_distance) {
                best = index;
                best_distance = d;
            }
        }
        return static_cast<uint8_t>(best);
    };
}

}  // namespace assetlib
