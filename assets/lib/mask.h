// Coverage masks, 0 (empty) to 255 (full): rendered text and glyphs, or shapes, before they
// are painted, grown into outlines or bevelled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/blend.h"
#include "lib/geometry.h"
#include "lib/image.h"
#include "lib/paint.h"
#include "lib/shapes.h"

namespace assetlib {

inline constexpr uint8_t kFullCoverage = 255;

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;

    Mask() = default;
    Mask(int w, int h);

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t get(int x, int y) const { return contains(x, y) ? coverage[index(x, y)] : 0; }
    void set(int x, int y, uint8_t c) {
        if (contains(x, y)) {
            coverage[index(x, y)] = c;
        }
    }

  private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * width + x; }
};

// Full coverage on the spans, clipped to width x height.
Mask mask_from_spans(const Spans& spans, int width, int height);
// The mask grown by `radius` pixels all round (a round pen): the result is 2 * radius wider
// and taller, with the source's pixel (0, 0) at (radius, radius). Partial coverage at the
// edges survives, so a grown outline stays anti-aliased.
Mask grow(const Mask& mask, int radius);
// The tightest rectangle around the non-zero coverage; empty for an empty mask.
Rect ink_box(const Mask& mask);
long coverage_sum(const Mask& mask);

// Paints the mask with its pixel (0, 0) at (x, y): full coverage takes the paint, partial
// coverage asks the blend what to put over the pixel already there.
void paint_mask(Image& image, const Mask& mask, int x, int y, const Paint& paint,
                const Blend& blend = hard_blend());
// Anti-aliasing onto one ramp that runs from the background's colour (first) to the ink
// (last): every covered pixel takes the step for its coverage.
void paint_coverage(Image& image, const Mask& mask, int x, int y, Ramp ramp);

}  // namespace assetlib
