// Text from real fonts: FreeType renders a string at a pixel size into a coverage mask.
//
//   const Font font = open_font(dejavu_path(kDejaVuSansBold));
//   const TextRun run = render_text(font, "KORVELTA", {.pixel_size = 40});
//
// The run's mask spans the whole line (ascender to descender, pen start to pen end, plus
// any ink beyond); `ink` is where the coverage actually is.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "lib/geometry.h"
#include "lib/mask.h"

namespace assetlib {

inline constexpr std::string_view kDejaVuDir = "/usr/share/fonts/truetype/dejavu";
inline constexpr std::string_view kDejaVuSans = "DejaVuSans.ttf";
inline constexpr std::string_view kDejaVuSansBold = "DejaVuSans-Bold.ttf";
inline constexpr std::string_view kDejaVuSansCondensedBold = "DejaVuSansCondensed-Bold.ttf";
inline constexpr std::string_view kDejaVuSansMonoBold = "DejaVuSansMono-Bold.ttf";
inline constexpr std::string_view kDejaVuSerifBold = "DejaVuSerif-Bold.ttf";

std::filesystem::path dejavu_path(std::string_view file_name);

struct FontFace;  // the FreeType library and face, private to font.cpp

// Copies share one face; not for use from several threads at once.
struct Font {
    std::shared_ptr<FontFace> face;
    explicit operator bool() const { return face != nullptr; }
};

// An empty Font (and a message on stderr) if the file cannot be opened as a font.
Font open_font(const std::filesystem::path& path);

struct TextOptions {
    int pixel_size = 16;    // the em size in pixels
    int tracking = 0;       // extra pixels after every glyph
    double embolden = 0.0;  // pixels to thicken the strokes by
    bool hinting = true;    // sharper stems at small sizes
    bool kerning = true;
    double width_scale = 1.0;  // below 1 condenses the glyphs, above widens them
};

struct TextRun {
    Mask mask;
    int origin_x = 0;  // column of the pen's start in the mask
    int baseline = 0;  // row of the baseline in the mask
    int advance = 0;   // pen movement over the whole string
    Rect ink;          // tight box of the coverage, in mask coordinates
};

// The string is UTF-8; a code the font lacks shows the font's missing-glyph box.
TextRun render_text(const Font& font, std::string_view text, const TextOptions& options);
// The largest pixel size (down to 1) at which the string's ink fits max_width x max_height.
int fit_pixel_size(const Font& font, std::string_view text, int max_width, int max_height,
                   TextOptions options);

}  // namespace assetlib
