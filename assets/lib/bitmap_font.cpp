/*
 * Turns a range of codes into fixed-size cells of palette indices, stored one after another in
 * code order. The sizing glyphs are measured first; they settle the pixel size, the one baseline
 * and the rows the gradient covers. Each glyph is then rendered at that size, made smaller or
 * narrower on its own if it does not fit, and drawn into a fresh cell. Lookups slice the same
 * bytes by cell size, so they depend on that order and on no cell being left out.
 */
#include "lib/bitmap_font.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "lib/shade.h"
#include "lib/text.h"

namespace assetlib {
namespace {

// Reaches up to 0xFFFF in one to three bytes. For example 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 |
// 0x29 = 0xA9.
std::string utf8(int code) {
    std::string s;
    if (code < 0x80) {
        s += static_cast<char>(code);
    } else if (code < 0x800) {
        s += static_cast<char>(0xC0 | code >> 6);
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | code >> 12);
        s += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    }
    return s;
}

// Rows of ink above the baseline and at or below it, and the widest ink, over some glyphs.
struct Extent {
    int above = 0;
    int below = 0;
    int widest = 0;
};

// With the baseline at row 20 and ink from row 5 to a bottom of 23, above becomes 15 and below 3.
// Both start at 0, so ink that stays clear of the baseline does not shrink the other side.
void include(Extent& extent, const TextRun& run) {
    if (run.ink.empty()) {
        return;
    }
    extent.above = std::max(extent.above, run.baseline - run.ink.y);
    extent.below = std::max(extent.below, run.ink.bottom() - run.baseline);
    extent.widest = std::max(extent.widest, run.ink.w);
}

// Measures byte by byte. A lone byte of 0x80 or more is read by render_text as the code of that
// value, not as part of a sequence.
Extent measure(const Font& font, std::string_view codes, const TextOptions& options) {
    Extent extent;
    for (size_t i = 0; i < codes.size(); ++i) {
        include(extent, render_text(font, codes.substr(i, 1), options));
    }
    return extent;
}

// Where the ink of a cell may go: inside the outline and the shadow.
struct Room {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

bool fits_height(const Extent& extent, const Room& room) {
    return extent.above + extent.below <= room.h;
}

constexpr double kCondenseStep = 0.04;
constexpr double kNarrowest = 0.3;

}  // namespace

// The code must lie in the range, as has() tells. With 8 x 16 cells from code 32 on, code 65
// starts at 33 * 128 = 4224. The span views `bytes` and ends with it.
std::span<const uint8_t> BitmapFont::glyph(int code) const {
    const size_t cell = static_cast<size_t>(cell_width) * cell_height;
    return std::span<const uint8_t>(bytes).subspan((code - first_code) * cell, cell);
}

Image BitmapFont::glyph_image(int code) const {
    Image image(cell_width, cell_height);
    const auto cell = glyph(code);
    std::copy(cell.begin(), cell.end(), image.pixels.begin());
    return image;
}

BitmapFont build_bitmap_font(const Font& font, int first_code, int last_code, int cell_width,
                             int cell_height, const BitmapFontStyle& style) {
    BitmapFont out{cell_width, cell_height, first_code, last_code - first_code + 1, {}};
    // A cell 16 wide with outline 1 and shadow.x 2 leaves columns 1 to 12: the outline reaches 0
    // to 13 and its shadow 15. With shadow.x -2 the room moves to columns 3 to 14.
    const Room room{style.outline + std::max(0, -style.shadow.x),
                    style.outline + std::max(0, -style.shadow.y),
                    cell_width - 2 * style.outline - std::abs(style.shadow.x),
                    cell_height - 2 * style.outline - std::abs(style.shadow.y)};
    std::string all;
    for (int code = first_code; code <= last_code; ++code) {
        all += static_cast<char>(code);  // the sizing set is ASCII; others draw regardless
    }
    const std::string_view sizing = style.size_by.empty() ? std::string_view(all) : style.size_by;

    TextOptions options = style.text;
    Extent extent;
    if (options.pixel_size > 0) {
        extent = measure(font, sizing, options);
    } else {
        // Tests height alone, since width is settled glyph by glyph later. The break leaves
        // `options` and `extent` describing the same size; if nothing fits, both stay at size 1.
        for (int size = 2 * cell_height; size >= 1; --size) {
            options.pixel_size = size;
            extent = measure(font, sizing, options);
            if (fits_height(extent, room)) {
                break;
            }
        }
    }
    // One baseline for all cells with the sizing glyphs' height centred in the room.
    const int used = extent.above + extent.below;
    const int top = room.y + (room.h - used) / 2;
    const int baseline = top + extent.above;

    TextStyle text_style;
    text_style.face = vertical_gradient(style.shade, top, top + used - 1, style.dither);
    text_style.outline = style.outline;
    text_style.outline_paint = style.outline_index;
    text_style.shadow = style.shadow;
    text_style.shadow_paint = style.shadow_index;
    text_style.blend = style.blend;
    for (int code = first_code; code <= last_code; ++code) {
        const std::string text = utf8(code);
        TextRun run = render_text(font, text, options);
        // Too tall for the cell: smaller until it fits; too wide: narrower until it fits.
        TextOptions own_options = options;
        // The baseline stays put while the size drops, so the top and the bottom edge both need
        // testing. Size 1 is accepted even if it does not fit.
        while (!run.ink.empty() && own_options.pixel_size > 1) {
            const int own_top = baseline - (run.baseline - run.ink.y);
            if (own_top >= room.y && own_top + run.ink.h <= room.y + room.h) {
                break;
            }
            --own_options.pixel_size;
            run = render_text(font, text, own_options);
        }
        // Keeps the size found above. From a scale of 1.0 the last step goes from 0.32 to 0.28,
        // just past the limit.
        while (!run.ink.empty() && run.ink.w > room.w && own_options.width_scale > kNarrowest) {
            own_options.width_scale -= kCondenseStep;
            run = render_text(font, text, own_options);
        }
        // A glyph without ink, such as a space, still adds a full background cell, which keeps the
        // offsets in glyph() right.
        Image cell(cell_width, cell_height, style.background);
        if (!run.ink.empty()) {
            // Taking off ink.x centres the ink instead of the mask, whose sides include the
            // glyph's own spacing.
            const Point at{room.x + (room.w - run.ink.w) / 2 - run.ink.x, baseline - run.baseline};
            draw_text(cell, at, run, text_style);
        }
        out.bytes.insert(out.bytes.end(), cell.pixels.begin(), cell.pixels.end());
    }
    return out;
}

Image font_sheet(const BitmapFont& font, int columns, uint8_t gap_index) {
    columns = std::max(columns, 1);
    // Rounds up, so 10 glyphs in 4 columns take 3 rows. The extra pixel in each sheet dimension
    // closes the grid with a gap on the far edges.
    const int rows = (font.glyph_count + columns - 1) / columns;
    Image sheet(columns * (font.cell_width + 1) + 1, rows * (font.cell_height + 1) + 1, gap_index);
    for (int i = 0; i < font.glyph_count; ++i) {
        const int x = 1 + (i % columns) * (font.cell_width + 1);
        const int y = 1 + (i / columns) * (font.cell_height + 1);
        blit(sheet, font.glyph_image(font.first_code + i), x, y);
    }
    return sheet;
}

}  // namespace assetlib
