/*
 * Writes indexed images as PNG files through pngfile, with the palette converted to 8-bit colours.
 * Previews are enlarged first by repeating pixels, which creates no new colours, so the same
 * palette still applies.
 */
#include "lib/png.h"

#include <cstdio>
#include <cstring>

#include "pngfile/png_file.h"

namespace assetlib {

Image scale_up(const Image& image, int factor) {
    factor = std::max(factor, 1);
    Image out(image.width * factor, image.height * factor);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // Integer division repeats each source pixel: at factor 3, columns 0..2 all read
            // column 0.
            out(x, y) = image(x / factor, y / factor);
        }
    }
    return out;
}

bool write_png(const std::filesystem::path& path, const Image& image, const Palette& palette) {
    uint8_t colours[pngfile::kPaletteBytes];
    for (int i = 0; i < kPaletteEntries; ++i) {
        const auto c = to_rgb8(palette[i]);
        std::memcpy(colours + 3 * i, c.data(), 3);
    }
    // The view only borrows the pixels and colours, and both outlive this call. An empty string
    // back means success.
    const std::string error = pngfile::write_png(
        path.string(),
        pngfile::PictureView{image.width, image.height, true, image.pixels.data(), colours});
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

bool write_preview(const std::filesystem::path& path, const Image& image, const Palette& palette,
                   int scale) {
    return write_png(path, scale_up(image, scale), palette);
}

}  // namespace assetlib
