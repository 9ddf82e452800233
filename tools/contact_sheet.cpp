// contact_sheet OUTPUT.png LABEL=FRAME.png ...
//
// Lays recorded frames out on one labelled sheet, four to a row, each at 4:3 (graphics frames
// doubled to 640 x 480 with sharp pixels, text frames scaled to the same box).
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kCellWidth = 640;
constexpr int kCellHeight = 480;
constexpr int kLabelHeight = 40;
constexpr int kMargin = 16;
constexpr int kColumns = 4;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

bool read_rgb(const std::string& path, Rgb& image) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_palette_to_rgb(png);
    png_set_strip_alpha(png);
    png_set_strip_16(png);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    for (int y = 0; y < image.height; ++y) {
        png_read_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width * 3, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

void draw_label(FT_Face face, Rgb& sheet, int x0, int y0, const std::string& text) {
    int pen = x0;
    for (char c : text) {
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        for (unsigned r = 0; r < g->bitmap.rows; ++r) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = pen + g->bitmap_left + static_cast<int>(col);
                const int y = y0 - g->bitmap_top + static_cast<int>(r);
                if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height) {
                    continue;
                }
                const uint8_t a = g->bitmap.buffer[r * g->bitmap.pitch + col];
                uint8_t* p = &sheet.pixels[(static_cast<size_t>(y) * sheet.width + x) * 3];
                const uint8_t ink[3] = {235, 225, 255};
                for (int k = 0; k < 3; ++k) {
                    p[k] = static_cast<uint8_t>((p[k] * (255 - a) + ink[k] * a) / 255);
                }
            }
        }
        pen += static_cast<int>(g->advance.x >> 6);
    }
}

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

bool write_png(const std::string& path, const Rgb& image) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(image.pixels.data() +
                                                 static_cast<size_t>(y) * image.width * 3));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: contact_sheet OUTPUT.png LABEL=FRAME.png ...\n");
        return 2;
    }
    const int count = argc - 2;
    const int rows = (count + kColumns - 1) / kColumns;
    Rgb sheet;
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
        const int x0 = kMargin + (i % kColumns) * (kCellWidth + kMargin);
        const int y0 = kMargin + (i / kColumns) * (kCellHeight + kLabelHeight + kMargin);
        place(frame, sheet, x0, y0);
        draw_label(face, sheet, x0 + 4, y0 + kCellHeight + 30, item.substr(0, eq));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
    if (!write_png(argv[1], sheet)) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[1]);
        return 2;
    }
    return 0;
}
