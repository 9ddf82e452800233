/*
 * Implements the indexed image: clipped copies between images, and whole-image passes that rewrite
 * or count palette indices. Both blits share one loop that clips once up front and then uses
 * unchecked pixel access. Cropping is itself a blit at a negative offset, so it inherits the same
 * clipping.
 */
#include "lib/image.h"

#include <algorithm>

namespace assetlib {

// Negative sizes become 0. The pixel count reads the clamped members, which works because width
// and height are declared before pixels.
Image::Image(int w, int h, uint8_t fill)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      pixels(static_cast<size_t>(width) * height, fill) {}

uint8_t Image::get(int x, int y, uint8_t outside) const {
    return contains(x, y) ? (*this)(x, y) : outside;
}

void Image::set(int x, int y, uint8_t index) {
    if (contains(x, y)) {
        (*this)(x, y) = index;
    }
}

Image screen_image(uint8_t fill) {
    return Image(kScreenWidth, kScreenHeight, fill);
}

namespace {

template <class Put>
void copy_clipped(Image& dst, const Image& src, int x, int y, Put put) {
    // The intersection keeps both unchecked accesses in range. A source 8 wide placed at x = -3
    // gives columns 0..4, which read source columns 3..7.
    const Rect area = intersect(dst.bounds(), {x, y, src.width, src.height});
    for (int row = area.y; row < area.bottom(); ++row) {
        for (int col = area.x; col < area.right(); ++col) {
            put(dst(col, row), src(col - x, row - y));
        }
    }
}

}  // namespace

void blit(Image& dst, const Image& src, int x, int y) {
    copy_clipped(dst, src, x, y, [](uint8_t& d, uint8_t s) { d = s; });
}

void blit_keyed(Image& dst, const Image& src, int x, int y, uint8_t transparent) {
    copy_clipped(dst, src, x, y, [transparent](uint8_t& d, uint8_t s) {
        if (s != transparent) {
            d = s;
        }
    });
}

Image crop(const Image& src, Rect area) {
    Image out(area.w, area.h);
    // Shifting by the negated corner puts the area's top-left at (0, 0); parts of the area beyond
    // src keep index 0.
    blit(out, src, -area.x, -area.y);
    return out;
}

Image flip_horizontal(const Image& src) {
    Image out(src.width, src.height);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            out(src.width - 1 - x, y) = src(x, y);
        }
    }
    return out;
}

void remap(Image& image, const std::array<uint8_t, 256>& table) {
    for (uint8_t& p : image.pixels) {
        p = table[p];
    }
}

void shift_indices(Image& image, int offset, int keep) {
    for (uint8_t& p : image.pixels) {
        // The comparison is made as int, so a `keep` outside 0..255, such as -1, shifts every
        // pixel.
        if (p != keep) {
            // The sum wraps modulo 256: 250 with an offset of 10 becomes 4.
            p = static_cast<uint8_t>(p + offset);
        }
    }
}

std::array<int, 256> histogram(const Image& image) {
    std::array<int, 256> counts{};
    for (uint8_t p : image.pixels) {
        ++counts[p];
    }
    return counts;
}

int count_in(const Image& image, Ramp indices) {
    return static_cast<int>(std::count_if(image.pixels.begin(), image.pixels.end(),
                                          [&](uint8_t p) { return indices.contains(p); }));
}

}  // namespace assetlib
