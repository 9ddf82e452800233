// A PC Screen Font (version 1, gzip-compressed) with its Unicode table, as the Linux
// console keeps its fonts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace closing {

struct PsfFont {
    int height = 0;               // rows of a glyph, 8 pixels wide
    std::vector<uint8_t> glyphs;  // height bytes per glyph, top row first, MSB leftmost
    std::unordered_map<char32_t, int> glyph_of;  // from the Unicode table

    // The glyph's rows, or nullptr when the font has none for `c`.
    const uint8_t* glyph(char32_t c) const;
};

struct FontResult {
    PsfFont font;
    std::string error;  // empty on success
};

FontResult load_psf1_gz(const std::string& path);

}  // namespace closing
