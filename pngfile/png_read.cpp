/*
 * Decodes a PNG into a Picture and expands indexed pixels to RGB. read_png opens the path and lets
 * read_rows fill a local Picture, which replaces the caller's only after a complete decode. Inside
 * read_rows the order of libpng calls matters: the header is read first, the conversions are
 * requested next, and png_read_update_info then makes the row size reflect them before memory is
 * sized and rows are read.
 */
#include <png.h>

#include <cstdio>
#include <utility>

#include "pngfile/png_file.h"

namespace pngfile {
namespace {

// Larger than any picture of the build; a damaged header must not ask for gigabytes.
constexpr png_uint_32 kLargestSide = 16384;

// libpng reports its failures by jumping back here; the picture's vectors are sized before
// the rows are read into them, so a failure leaves them whole.
bool read_rows(std::FILE* file, Picture& picture) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    // One branch serves both a failed allocation and a later libpng error, which returns here with
    // setjmp non-zero.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colour_type = png_get_color_type(png, info);
    picture.indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
    // All 256 entries exist from the start, so a PNG with 16 colours fills 48 bytes and any higher
    // index finds black instead of running past the end.
    picture.palette.assign(kPaletteBytes, 0);
    if (picture.indexed) {
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        for (int i = 0; i < count && i < kPaletteEntries; ++i) {
            picture.palette[i * 3] = colours[i].red;
            picture.palette[i * 3 + 1] = colours[i].green;
            picture.palette[i * 3 + 2] = colours[i].blue;
        }
        // Indices of 1, 2 or 4 bits are spread to one byte each.
        png_set_packing(png);
    } else {
        // Grey, 16-bit and alpha variants are all brought to three 8-bit channels; alpha is
        // dropped, not blended.
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
    }
    png_read_update_info(png, info);
    const int channels = picture.indexed ? 1 : 3;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.assign(static_cast<size_t>(width) * height * channels, 0);
    // Rows land width * channels bytes apart, so a longer libpng row would overrun the last one.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * channels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, picture.pixels.data() + static_cast<size_t>(y) * width * channels,
                     nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
}  // namespace

bool read_png(const std::string& path, Picture& picture) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    Picture read;
    const bool ok = read_rows(file, read);
    std::fclose(file);
    if (ok) {
        picture = std::move(read);
    }
    return ok;
}

std::vector<uint8_t> rgb_pixels(const Picture& picture) {
    if (!picture.indexed) {
        return picture.pixels;
    }
    std::vector<uint8_t> rgb(picture.pixels.size() * 3);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        // Index 5 takes palette bytes 15 to 17.
        const uint8_t* colour = &picture.palette[picture.pixels[i] * 3];
        rgb[i * 3] = colour[0];
        rgb[i * 3 + 1] = colour[1];
        rgb[i * 3 + 2] = colour[2];
    }
    return rgb;
}

}  // namespace pngfile
