/*
 * Scales a frame of colour indices to the output size in two stages. prepare_sharp_scale works out
 * two source positions and a weight for each output column and row, and must run before
 * sharp_scale whenever a size changes. sharp_scale then goes down the output rows, keeps up to two
 * scaled source rows in line_a and line_b, and mixes them where an output row falls between two
 * source rows.
 */
#include "host/sharp_scale.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {
constexpr int kWeightOne = 256;

// Output position -> two positions of the integer-scaled picture -> their source pixels.
void prepare_axis(int source, int multiple, int out, std::vector<uint16_t>& a,
                  std::vector<uint16_t>& b, std::vector<uint8_t>& weight) {
    const int scaled = source * multiple;
    a.resize(out);
    b.resize(out);
    weight.resize(out);
    // Two source pixels at multiple 2, drawn 5 wide: for i = 2, u is 5 * 4 * 256 / 10 - 128 = 384,
    // so first is 1, second is 2 and the fraction 128, an even mix of source pixels 0 and 1. For i
    // = 0, u is -26 and is held at the edge.
    for (int i = 0; i < out; ++i) {
        // The centre of output pixel i on the scaled picture, in 1/256ths.
        const int64_t u =
            ((2 * static_cast<int64_t>(i) + 1) * scaled * kWeightOne) / (2 * out) - kWeightOne / 2;
        const int64_t first = std::clamp<int64_t>(u < 0 ? 0 : u / kWeightOne, 0, scaled - 1);
        const int64_t second = std::min<int64_t>(first + 1, scaled - 1);
        const int fraction = u < 0 ? 0 : static_cast<int>(u % kWeightOne);
        a[i] = static_cast<uint16_t>(first / multiple);
        b[i] = static_cast<uint16_t>(second / multiple);
        weight[i] = static_cast<uint8_t>(a[i] == b[i] ? 0 : std::min(fraction, kWeightOne - 1));
    }
}

// The outer two channels share one multiplication and the middle one has its own, which leaves
// each product 8 free bits above it. The weights add up to 256, so the shift restores the scale.
uint32_t blend(uint32_t x, uint32_t y, uint32_t w) {
    const uint32_t rb = ((x & 0xFF00FF) * (kWeightOne - w) + (y & 0xFF00FF) * w) >> 8;
    const uint32_t g = ((x & 0x00FF00) * (kWeightOne - w) + (y & 0x00FF00) * w) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00) | 0xFF000000u;
}

void scale_line(const SharpScale& s, const uint8_t* row, const uint32_t* colours,
                std::vector<uint32_t>& line) {
    for (int x = 0; x < s.width; ++x) {
        const uint32_t first = colours[row[s.column_a[x]]];
        line[x] = s.column_weight[x] == 0
                      ? first
                      : blend(first, colours[row[s.column_b[x]]], s.column_weight[x]);
    }
}
}  // namespace

void prepare_sharp_scale(SharpScale& s, int source_width, int source_height, int width,
                         int height) {
    if (s.source_width == source_width && s.source_height == source_height && s.width == width &&
        s.height == height) {
        return;
    }
    s.source_width = source_width;
    s.source_height = source_height;
    s.width = width;
    s.height = height;
    // Source sizes must not be zero. 320x200 into 800x600 gives min(2, 3) = 2; an output smaller
    // than the source gives 0, raised to 1.
    const int multiple = std::max(1, std::min(width / source_width, height / source_height));
    prepare_axis(source_width, multiple, width, s.column_a, s.column_b, s.column_weight);
    prepare_axis(source_height, multiple, height, s.row_a, s.row_b, s.row_weight);
    s.line_a.assign(width, 0);
    s.line_b.assign(width, 0);
}

void sharp_scale(SharpScale& s, const uint8_t* pixels, const uint32_t* colours, uint8_t* out,
                 int pitch) {
    // The cache lasts for one call, since the pixels or colours may differ in the next.
    int cached_a = -1, cached_b = -1;
    for (int y = 0; y < s.height; ++y) {
        const int ra = s.row_a[y];
        const int rb = s.row_b[y];
        if (ra != cached_a) {
            // The row blended in as second often becomes the next first row, so the swap saves
            // scaling it again.
            if (ra == cached_b) {
                std::swap(s.line_a, s.line_b);
                cached_b = -1;
            } else {
                scale_line(s, pixels + ra * s.source_width, colours, s.line_a);
            }
            cached_a = ra;
        }
        auto* dest = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * pitch);
        const uint32_t w = s.row_weight[y];
        if (w == 0) {
            std::memcpy(dest, s.line_a.data(), static_cast<size_t>(s.width) * 4);
            continue;
        }
        if (rb != cached_b) {
            scale_line(s, pixels + rb * s.source_width, colours, s.line_b);
            cached_b = rb;
        }
        for (int x = 0; x < s.width; ++x) {
            dest[x] = blend(s.line_a[x], s.line_b[x], w);
        }
    }
}

}  // namespace host
