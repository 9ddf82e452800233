// contact_sheet OUTPUT.png LABEL=FRAME.png ...
//
// Lays recorded frames out on one labelled sheet, four to a row, each at 4:3 (graphics frames
// doubled to 640 x 480 with sharp pixels, text frames scaled to the same box).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pngfile/png_file.h"

namespace {

constexpr int kCellWidth = 640;
constexpr int kCellHeight = 480;
constexpr int kLabelHeight = 40;
constexpr int kMargin = 16;
constexpr int kColumns = 4;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Rows lie top to bottom without padding, three bytes a pixel, so pixel (x, y) starts at (y *
// width + x) * 3.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Converts indexed and RGB pictures alike to plain RGB, so the drawing code handles one layout. On
// failure the image is left as it was.
bool read_rgb(const std::string& path, Rgb& image) {
    pngfile::Picture picture;
    if (!pngfile::read_png(path, picture)) {
        return false;
    }
    image.width = picture.width;
    image.height = picture.height;
    image.pixels = pngfile::rgb_pixels(picture);
    return true;
}

// Here y0 is the baseline of the text, not its top. The label is taken byte by byte, each byte as
// one character code; one that fails to load is skipped without moving the pen.
void draw_label(FT_Face face, Rgb& sheet, int x0, int y0, const std::string& text) {
    int pen = x0;
    for (char c : text) {
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) {
            continue;
        }
        // FreeType reuses this slot for each character, so the glyph must be blended before the
        // next load.
        const FT_GlyphSlot g = face->glyph;
        for (unsigned r = 0; r < g->bitmap.rows; ++r) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = pen + g->bitmap_left + static_cast<int>(col);
                // bitmap_top counts upwards from the baseline while sheet rows count downwards,
                // hence the subtraction.
                const int y = y0 - g->bitmap_top + static_cast<int>(r);
                if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height) {
                    continue;
                }
                const uint8_t a = g->bitmap.buffer[r * g->bitmap.pitch + col];
                uint8_t* p = &sheet.pixels[(static_cast<size_t>(y) * sheet.width + x) * 3];
                const uint8_t ink[3] = {235, 225, 255};
                for (int k = 0; k < 3; ++k) {
                    // Blends by the glyph's coverage, 0 to 255. Background 30 under ink 255 at
                    // coverage 128 gives (30 * 127 + 255 * 128) / 255 = 142.
                    p[k] = static_cast<uint8_t>((p[k] * (255 - a) + ink[k] * a) / 255);
                }
            }
        }
        // The advance is in 1/64 pixel: 896 means 14 pixels.
        pen += static_cast<int>(g->advance.x >> 6);
    }
}

// Takes the nearest source pixel without smoothing. For a frame 320 wide, x 0 and 1 both read
// column 0 and x 639 reads column 319, so the source index stays in range. The sheet is not
// clipped here; the caller's grid keeps each cell inside.
void place(const Rgb& frame, Rgb& sheet, int x0, int y0) {
    for (int y = 0; y < kCellHeight; ++y) {
        const int sy = y * frame.height / kCellHeight;
        for (int x = 0; x < kCellWidth; ++x) {
            const int sx = x * frame.width / kCellWidth;
            const uint8_t* s = &frame.pixels[(static_cast<size_t>(sy) * frame.width + sx) * 3];
            uint8_t* d = &sheet.pixels[(static_cast<size_t>(y0 + y) * sheet.width + x0 + x) * 3];
            std::copy(s, s + 3, d);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: contact_sheet OUTPUT.png LABEL=FRAME.png ...\n");
        return 2;
    }
    const int count = argc - 2;
    // Rounds up, so five frames take (5 + 3) / 4 = 2 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    Rgb sheet;
    // Every cell brings its own right and lower margin, and the extra one closes the left and top:
    // 16 + 4 * 656 = 2640 wide, and 16 + 2 * 536 = 1088 high for two rows.
    sheet.width = kMargin + kColumns * (kCellWidth + kMargin);
    sheet.height = kMargin + rows * (kCellHeight + kLabelHeight + kMargin);
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 0);
    for (size_t i = 0; i < sheet.pixels.size(); i += 3) {
        sheet.pixels[i] = 18;
        sheet.pixels[i + 1] = 14;
        sheet.pixels[i + 2] = 30;
    }
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&ft) != 0 || FT_New_Face(ft, kFont, 0, &face) != 0) {
        std::fprintf(stderr, "contact_sheet: cannot load the font %s\n", kFont);
        return 2;
    }
    FT_Set_Pixel_Sizes(face, 0, 24);
    for (int i = 0; i < count; ++i) {
        const std::string item = argv[i + 2];
        // Splits at the first equals sign, so a path may contain one but a label may not.
        const size_t eq = item.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "contact_sheet: expected LABEL=FRAME.png, got %s\n", item.c_str());
            return 2;
        }
        Rgb frame;
        if (!read_rgb(item.substr(eq + 1), frame) || frame.width == 0) {
            std::fprintf(stderr, "contact_sheet: cannot read %s\n", item.substr(eq + 1).c_str());
            return 2;
        }
        // Frame 5 falls in column 1 of row 1, at x 16 + 656 = 672 and y 16 + 536 = 552.
        const int x0 = kMargin + (i % kColumns) * (kCellWidth + kMargin);
        const int y0 = kMargin + (i / kColumns) * (kCellHeight + kLabelHeight + kMargin);
        place(frame, sheet, x0, y0);
        // The baseline sits 30 pixels into the 40-pixel label strip, which leaves room below for
        // descenders.
        draw_label(face, sheet, x0 + 4, y0 + kCellHeight + 30, item.substr(0, eq));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
    // Written only after every frame has been placed, so a bad argument stops the tool before any
    // output.
    const std::string error = pngfile::write_png(
        argv[1],
        pngfile::PictureView{sheet.width, sheet.height, false, sheet.pixels.data(), nullptr});
    if (!error.empty()) {
        std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
