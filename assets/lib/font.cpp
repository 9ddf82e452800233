/*
 * Wraps a FreeType face and renders strings with it into coverage masks. render_text decodes the
 * string code by code, moves a pen in 1/64 pixels, collects a bitmap per glyph, and then sizes one
 * mask to hold them all and merges them into it. Size and transform are state of the shared face,
 * so each call sets both before it loads a glyph. fit_pixel_size repeats whole renderings to find
 * a size.
 */
#include "lib/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace assetlib {

// Owns both handles, so copying is off: a second copy would release them twice. The face goes
// before the library, because closing the library frees its faces too. The null tests let
// open_font drop a half-opened object on failure.
struct FontFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

namespace {

constexpr int kSubpixels = 64;  // FreeType's 26.6 fixed point

// Decodes one UTF-8 sequence at text[i], advancing i; a malformed byte reads as itself.
char32_t next_code(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t code = lead;
    // The lead byte tells how many bytes follow and holds the top bits. For example 0xC3 0xA9
    // starts with 3, then 3 << 6 | 0x29 gives 0xE9.
    if (lead >= 0xF0 && lead < 0xF8) {
        extra = 3, code = lead & 0x07;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        extra = 2, code = lead & 0x0F;
    } else if (lead >= 0xC0 && lead < 0xE0) {
        extra = 1, code = lead & 0x1F;
    }
    // A sequence cut off by the end of the text advances one byte, so the caller's loop still
    // moves on and reads the rest byte by byte.
    if (i + extra >= text.size()) {
        ++i;
        return lead;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    i += 1 + extra;
    return code;
}

struct PlacedGlyph {
    int x = 0;  // left of the bitmap, relative to the pen start
    int y = 0;  // top of the bitmap, relative to the baseline (negative above)
    Mask bitmap;
};

Mask copy_bitmap(const FT_Bitmap& bitmap) {
    Mask mask(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
    for (int y = 0; y < mask.height; ++y) {
        // Rows are stepped by pitch, not width, because FreeType may pad them.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < mask.width; ++x) {
            uint8_t c = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                c = static_cast<uint8_t>(row[x] * 255 / std::max(1, bitmap.num_grays - 1));
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Eight pixels to a byte, leftmost in the highest bit: pixel 10 is byte 1 shifted
                // right by 5.
                c = (row[x / 8] >> (7 - x % 8) & 1) ? kFullCoverage : 0;
            }
            mask.set(x, y, c);
        }
    }
    return mask;
}

}  // namespace

std::filesystem::path dejavu_path(std::string_view file_name) {
    return std::filesystem::path(kDejaVuDir) / file_name;
}

Font open_font(const std::filesystem::path& path) {
    auto face = std::make_shared<FontFace>();
    if (FT_Init_FreeType(&face->library) != 0) {
        std::fprintf(stderr, "FreeType does not start\n");
        return {};
    }
    if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
        std::fprintf(stderr, "cannot open the font %s\n", path.c_str());
        return {};
    }
    return {face};
}

TextRun render_text(const Font& font, std::string_view text, const TextOptions& options) {
    TextRun run;
    if (!font) {
        return run;
    }
    FT_Face face = font.face->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(options.pixel_size, 1)));
    const FT_Int32 load = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP |
                          (options.hinting ? FT_LOAD_TARGET_NORMAL : FT_LOAD_NO_HINTING);
    const FT_Pos strength = static_cast<FT_Pos>(std::lround(options.embolden * kSubpixels));
    // Kerning is also skipped after glyph index 0, which stands for both "no glyph yet" and a
    // missing glyph.
    const bool use_kerning = options.kerning && FT_HAS_KERNING(face);
    // The matrix is in 16.16 fixed point, so a scale of 0.8 becomes 52429; heights keep their
    // scale of 1.
    FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(options.width_scale * 0x10000)), 0, 0,
                     0x10000};
    FT_Set_Transform(face, &matrix, nullptr);

    std::vector<PlacedGlyph> glyphs;
    FT_Pos pen = 0;  // 26.6
    FT_UInt previous = 0;
    for (size_t i = 0; i < text.size();) {
        const FT_UInt glyph_index = FT_Get_Char_Index(face, next_code(text, i));
        if (use_kerning && previous != 0) {
            FT_Vector delta{};
            FT_Get_Kerning(face, previous, glyph_index, FT_KERNING_DEFAULT, &delta);
            // FreeType applies the transform to outlines and advances when loading, but not to
            // kerning, so the scale is applied by hand here.
            pen += static_cast<FT_Pos>(std::lround(delta.x * options.width_scale));
        }
        previous = glyph_index;
        if (FT_Load_Glyph(face, glyph_index, load) != 0) {
            continue;
        }
        FT_GlyphSlot slot = face->glyph;
        // Runs after the load has applied the transform, so strokes thicken by the full amount
        // even in condensed text.
        if (strength != 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_Embolden(&slot->outline, strength);
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
            continue;
        }
        // Embolden grows the outline by half the strength each side: move the glyph by that
        // and widen the advance by the whole.
        const int pen_px = static_cast<int>((pen + strength / 2 + kSubpixels / 2) >> 6);
        // FreeType counts bitmap_top upwards from the baseline, while rows here grow downwards,
        // hence the minus. The bitmap is copied because the next load reuses the slot.
        glyphs.push_back(
            {pen_px + slot->bitmap_left, -slot->bitmap_top, copy_bitmap(slot->bitmap)});
        // The pen keeps its fraction and rounding happens just for placement, so errors do not add
        // up along the line: a pen of 100 places at pixel 2 but stays 100.
        pen += slot->advance.x + strength + static_cast<FT_Pos>(options.tracking) * kSubpixels;
    }

    const int advance = static_cast<int>((pen + kSubpixels / 2) >> 6);
    // Both line edges round away from the baseline: an ascender of 950 gives 15 rows, and a
    // descender of -300 gives -5.
    const int ascender = static_cast<int>((face->size->metrics.ascender + kSubpixels - 1) >> 6);
    const int descender =
        static_cast<int>(-((-face->size->metrics.descender + kSubpixels - 1) >> 6));
    // Starting from the pen's path and the font's line height gives even an empty string a mask of
    // full height; glyphs can only push the box outwards.
    int left = 0, right = advance, top = -ascender, bottom = -descender;
    for (const PlacedGlyph& g : glyphs) {
        left = std::min(left, g.x);
        right = std::max(right, g.x + g.bitmap.width);
        top = std::min(top, g.y);
        bottom = std::max(bottom, g.y + g.bitmap.height);
    }
    run.mask = Mask(right - left, bottom - top);
    run.origin_x = -left;
    run.baseline = -top;
    run.advance = advance;
    for (const PlacedGlyph& g : glyphs) {
        for (int y = 0; y < g.bitmap.height; ++y) {
            for (int x = 0; x < g.bitmap.width; ++x) {
                const int mx = g.x - left + x;
                const int my = g.y - top + y;
                // Taking the larger coverage where neighbouring glyphs overlap keeps the value
                // within a byte and stops a later glyph's empty pixels from erasing an earlier
                // one.
                run.mask.set(mx, my, std::max(run.mask.get(mx, my), g.bitmap.get(x, y)));
            }
        }
    }
    run.ink = ink_box(run.mask);
    return run;
}

// The incoming pixel_size is ignored. With max_height 20 the search starts at 40 and returns the
// first size that fits; text without ink returns that bound at once. A result of 1 is not tested,
// so the ink may still be too large.
int fit_pixel_size(const Font& font, std::string_view text, int max_width, int max_height,
                   TextOptions options) {
    // Ink grows with the size, give or take hinting: search downwards from a safe bound.
    for (int size = std::max(max_height, 1) * 2; size > 1; --size) {
        options.pixel_size = size;
        const Rect ink = render_text(font, text, options).ink;
        if (ink.w <= max_width && ink.h <= max_height) {
            return size;
        }
    }
    return 1;
}

}  // namespace assetlib
