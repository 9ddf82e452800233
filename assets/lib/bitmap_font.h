// Bitmap fonts for the scrollers and menus, built from a TTF: one glyph per code of a
// range, each in a fixed cell of w x h bytes that are palette indices (the background index
// where there is no ink), shaded top to bottom along a ramp.
//
// The glyph bytes are laid out glyph after glyph, each row by row: exactly what a .fnt
// resource holds. The builder picks the largest pixel size at which the sizing glyphs (all
// of the range unless named) fit the cell's height, puts one baseline through all cells,
// centres each glyph across its cell and shades the rows the sizing glyphs use together, so
// a capital shows every step of the ramp. Nothing is cut off: a glyph too wide for the cell
// (W, M) is condensed, one too tall (a bracket reaching below the capitals) drawn smaller.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lib/blend.h"
#include "lib/font.h"
#include "lib/geometry.h"
#include "lib/image.h"
#include "lib/ramp.h"

namespace assetlib {

struct BitmapFont {
    int cell_width = 0;
    int cell_height = 0;
    int first_code = 0;
    int glyph_count = 0;
    std::vector<uint8_t> bytes;

    bool has(int code) const { return code >= first_code && code < first_code + glyph_count; }
    // The cell of a code in the range.
    std::span<const uint8_t> glyph(int code) const;
    Image glyph_image(int code) const;
};

struct BitmapFontStyle {
    TextOptions text{.pixel_size = 0};  // pixel_size 0: the largest that fits
    std::string_view size_by;           // the (ASCII) codes that decide the size; empty: all
    Ramp shade{15, 15};                 // top row (first) to bottom row (last)
    Dither dither = Dither::None;
    int outline = 0;
    uint8_t outline_index = 0;
    Point shadow{};
    uint8_t shadow_index = 0;
    uint8_t background = 0;
    Blend blend = hard_blend();  // hard by default: crisp at 1x
};

BitmapFont build_bitmap_font(const Font& font, int first_code, int last_code, int cell_width,
                             int cell_height, const BitmapFontStyle& style);

// All glyphs side by side, `columns` to a row, one pixel of `gap_index` between cells: for
// the preview.
Image font_sheet(const BitmapFont& font, int columns, uint8_t gap_index);

}  // namespace assetlib
