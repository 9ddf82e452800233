/*
 * Builds coverage masks from spans, grows and measures them, and paints them into indexed images.
 * Reads outside a mask count as empty and writes there are dropped, which lets the growing code
 * probe past the edges freely. Painting either asks a blend to combine new and existing indices,
 * or picks a step of a single ramp from the coverage alone.
 */
#include "lib/mask.h"

#include <algorithm>

namespace assetlib {

Mask::Mask(int w, int h)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      coverage(static_cast<size_t>(width) * height) {}

Mask mask_from_spans(const Spans& spans, int width, int height) {
    Mask mask(width, height);
    for (const Span& s : spans) {
        for (int x = s.x0; x < s.x1; ++x) {
            mask.set(x, s.y, kFullCoverage);
        }
    }
    return mask;
}

Mask grow(const Mask& mask, int radius) {
    if (radius <= 0) {
        return mask;
    }
    // A round pen of every offset within radius + 0.5: radius 1 is the full 3 x 3 square,
    // so a 1-pixel outline closes diagonal gaps too.
    std::vector<Point> pen;
    // For radius 1 the limit is 2.25, so the corner offset at squared distance 2 is in. For radius
    // 2 it is 6.25: (2, 1) at 5 is in, (2, 2) at 8 is out.
    const double reach = (radius + 0.5) * (radius + 0.5);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (dx * dx + dy * dy <= reach) {
                pen.push_back({dx, dy});
            }
        }
    }
    Mask out(mask.width + 2 * radius, mask.height + 2 * radius);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint8_t best = 0;
            for (const Point& p : pen) {
                // Output pixel (x, y) lies over source pixel (x - radius, y - radius). Taking the
                // maximum rather than a sum keeps partial edges partial and cannot overflow.
                best = std::max(best, mask.get(x - radius + p.x, y - radius + p.y));
            }
            out.set(x, y, best);
        }
    }
    return out;
}

Rect ink_box(const Mask& mask) {
    // The minimums start past the far edge and the maximums at -1, so the first inked pixel
    // replaces all four; x1 still at -1 means there was none.
    int x0 = mask.width, y0 = mask.height, x1 = -1, y1 = -1;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (mask.get(x, y) != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    // x1 and y1 are the last inked column and row, inclusive, hence the + 1.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

long coverage_sum(const Mask& mask) {
    long sum = 0;
    for (uint8_t c : mask.coverage) {
        sum += c;
    }
    return sum;
}

void paint_mask(Image& image, const Mask& mask, int x, int y, const Paint& paint,
                const Blend& blend) {
    for (int my = 0; my < mask.height; ++my) {
        for (int mx = 0; mx < mask.width; ++mx) {
            const uint8_t c = mask.get(mx, my);
            const int px = x + mx;
            const int py = y + my;
            // This test must come before the unchecked image access below; it also means the paint
            // is asked only about pixels inside the image.
            if (c == 0 || !image.contains(px, py)) {
                continue;
            }
            // The paint gets image coordinates, not mask ones, so a gradient stays fixed to the
            // image wherever the mask is placed.
            const uint8_t over = paint.at(px, py);
            image(px, py) = c == kFullCoverage ? over : blend(image(px, py), over, c);
        }
    }
}

void paint_coverage(Image& image, const Mask& mask, int x, int y, Ramp ramp) {
    for (int my = 0; my < mask.height; ++my) {
        for (int mx = 0; mx < mask.width; ++mx) {
            const uint8_t c = mask.get(mx, my);
            if (c != 0) {
                // The old pixel is overwritten without being read, so the ramp's first colour has
                // to match the background. Coverage 128 asks for position 0.502.
                image.set(x + mx, y + my, static_cast<uint8_t>(ramp.at(c / 255.0)));
            }
        }
    }
}

}  // namespace assetlib
