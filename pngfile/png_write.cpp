/*
 * Encodes a PictureView as an 8-bit PNG and turns failures into a message. write_png rejects empty
 * views before it creates the file, then write_rows passes header, palette and rows to libpng in
 * that order. An encoding failure is reported ahead of a failure to close.
 */
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pngfile/png_file.h"

namespace pngfile {
namespace {
constexpr int kFastLevel = 1;

// libpng reports its failures by jumping back here; nothing with a destructor may live in it.
bool write_rows(std::FILE* file, const PictureView& picture, Compression compression) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    if (compression == Compression::fast) {
        png_set_compression_level(png, kFastLevel);
    }
    // Pixels go out exactly as the view holds them: 8 bits a sample, not interlaced, so each row
    // is passed once.
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8,
                 picture.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[kPaletteEntries];
    if (picture.indexed) {
        for (int i = 0; i < kPaletteEntries; ++i) {
            colours[i] = png_color{picture.palette[i * 3], picture.palette[i * 3 + 1],
                                   picture.palette[i * 3 + 2]};
        }
        // The full 256 entries are written, so every possible index has a colour.
        png_set_PLTE(png, info, colours, kPaletteEntries);
    }
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(picture.width) * (picture.indexed ? 1 : 3);
    for (int y = 0; y < picture.height; ++y) {
        png_write_row(png, picture.pixels + static_cast<size_t>(y) * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

std::string write_png(const std::string& path, const PictureView& picture,
                      Compression compression) {
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels == nullptr ||
        (picture.indexed && picture.palette == nullptr)) {
        return path + ": nothing to write, the picture is empty";
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return "cannot create " + path + ": " + std::strerror(errno);
    }
    // Cleared so that a libpng failure with no system error behind it is reported without a stale
    // reason.
    errno = 0;
    const bool written = write_rows(file, picture, compression);
    // Kept before fclose, which may change errno.
    const int write_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) {
        return "cannot write " + path +
               (write_errno != 0 ? ": " + std::string(std::strerror(write_errno)) : "");
    }
    // fclose flushes the last buffered bytes, so a full disk may show up only here.
    return closed ? std::string() : "cannot write " + path + ": " + std::strerror(errno);
}

}  // namespace pngfile
