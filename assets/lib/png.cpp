#include "lib/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace assetlib {

Image scale_up(const Image& image, int factor) {
    factor = std::max(factor, 1);
    Image out(image.width * factor, image.height * factor);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out(x, y) = image(x / factor, y / factor);
        }
    }
    return out;
}

bool write_png(const std::filesystem::path& path, const Image& image, const Palette& palette) {
    if (image.width <= 0 || image.height <= 0) {
        std::fprintf(stderr, "%s: nothing to write, the image is empty\n", path.c_str());
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.colormap_entries = kPaletteEntries;
    unsigned char colormap[kPaletteBytes];
    for (int i = 0; i < kPaletteEntries; ++i) {
        const auto c = to_rgb8(palette[i]);
        std::memcpy(colormap + 3 * i, c.data(), 3);
    }
    const int ok =
        png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), image.width, colormap);
    if (ok == 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

bool write_preview(const std::filesystem::path& path, const Image& image, const Palette& palette,
                   int scale) {
    return write_png(path, scale_up(image, scale), palette);
}

}  // namespace assetlib
