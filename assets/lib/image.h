// Indexed images: width x height bytes, each a palette index, rows top to bottom.
//
// Writes outside the image are clipped everywhere, so shapes may run off the edges.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/geometry.h"
#include "lib/ramp.h"

namespace assetlib {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int w, int h, uint8_t fill = 0);

    Rect bounds() const { return {0, 0, width, height}; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Unchecked access.
    uint8_t& operator()(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t operator()(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Checked access: `outside` beyond the edges, writes there are dropped.
    uint8_t get(int x, int y, uint8_t outside = 0) const;
    void set(int x, int y, uint8_t index);
};

// A full mode 13h screen.
Image screen_image(uint8_t fill = 0);

// Copies src with its top-left corner at (x, y).
void blit(Image& dst, const Image& src, int x, int y);
// The same, leaving dst alone wherever src holds `transparent`.
void blit_keyed(Image& dst, const Image& src, int x, int y, uint8_t transparent);

Image crop(const Image& src, Rect area);
Image flip_horizontal(const Image& src);
// Every pixel p becomes table[p].
void remap(Image& image, const std::array<uint8_t, 256>& table);
// Adds `offset` to every pixel not equal to `keep` (e.g. moving a sprite to another ramp).
void shift_indices(Image& image, int offset, int keep);

// How many pixels hold each index.
std::array<int, 256> histogram(const Image& image);
int count_in(const Image& image, Ramp indices);

}  // namespace assetlib
