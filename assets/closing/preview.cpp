/*
 * Draws a text screen into an RGB buffer and saves it as a PNG. Each cell's character code picks a
 * 16-byte glyph and its attribute picks two palette colours, and the 8-pixel glyph is widened to a
 * 9-pixel cell. The caller supplies the glyphs and gets back the PNG writer's error text.
 */
#include "preview.h"

#include <array>
#include <cstdio>
#include <vector>

#include "pngfile/png_file.h"

namespace closing {
namespace {

constexpr int kCellWidth = 9;
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr uint8_t kLineGraphicsFirst = 0xc0;  // these repeat their 8th column in the 9th
constexpr uint8_t kLineGraphicsLast = 0xdf;

// Indexed by colour number: bit 0 adds blue, bit 1 green, bit 2 red and bit 3 brightness. Entry 6
// departs from the pattern with half the green, which gives brown. Backgrounds reach just the
// first eight.
constexpr std::array<std::array<uint8_t, 3>, 16> kPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xaa},
    {0x00, 0xaa, 0x00},
    {0x00, 0xaa, 0xaa},
    {0xaa, 0x00, 0x00},
    {0xaa, 0x00, 0xaa},
    {0xaa, 0x55, 0x00},
    {0xaa, 0xaa, 0xaa},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xff},
    {0x55, 0xff, 0x55},
    {0x55, 0xff, 0xff},
    {0xff, 0x55, 0x55},
    {0xff, 0x55, 0xff},
    {0xff, 0xff, 0x55},
    {0xff, 0xff, 0xff},
}};

}  // namespace

std::string write_preview_png(const TextScreen& screen, const uint8_t* glyphs,
                              const std::string& path) {
    const int width = kColumns * kCellWidth;
    const int height = kRows * kGlyphHeight;
    // 720 x 400 pixels of three bytes, 864000 in all.
    std::vector<uint8_t> rgb(static_cast<size_t>(width * height * 3));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const size_t cell = static_cast<size_t>((row * kColumns + column) * 2);
            const uint8_t code = screen[cell];
            const uint8_t attribute = screen[cell + 1];
            const uint8_t* glyph = glyphs + code * kGlyphHeight;
            const bool line_graphics = code >= kLineGraphicsFirst && code <= kLineGraphicsLast;
            for (int y = 0; y < kGlyphHeight; ++y) {
                const uint8_t bits = glyph[y];
                for (int x = 0; x < kCellWidth; ++x) {
                    // The ninth column has no bit in the glyph: it repeats column 7 for line
                    // graphics, so horizontal lines join across cells, and is background (-1) for
                    // the other codes.
                    const int source = x < kGlyphWidth ? x : (line_graphics ? kGlyphWidth - 1 : -1);
                    const bool on = source >= 0 && (bits & (0x80 >> source));
                    // The low four bits are the foreground, bits 4 to 6 the background: 0x1e is
                    // entry 14 on entry 1. The mask drops bit 7.
                    const auto& c = kPalette[on ? attribute & 0x0f : (attribute >> 4) & 0x07];
                    const size_t p = static_cast<size_t>(
                        ((row * kGlyphHeight + y) * width + column * kCellWidth + x) * 3);
                    rgb[p] = c[0];
                    rgb[p + 1] = c[1];
                    rgb[p + 2] = c[2];
                }
            }
        }
    }
    return pngfile::write_png(path,
                              pngfile::PictureView{width, height, false, rgb.data(), nullptr});
}

}  // namespace closing
