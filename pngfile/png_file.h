// PNG files of the build's pictures: 8-bit indexed with a 256-entry palette (frames, previews)
// or 8-bit RGB (text screens, contact sheets), written and read back the one way every tool,
// generator, recorder and test does it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pngfile {

inline constexpr int kPaletteEntries = 256;
inline constexpr int kPaletteBytes = kPaletteEntries * 3;

// Pixels row by row: one index a pixel (indexed) or three bytes, red first (RGB).
struct PictureView {
    int width = 0;
    int height = 0;
    bool indexed = false;
    const uint8_t* pixels = nullptr;
    const uint8_t* palette = nullptr;  // kPaletteBytes of 8-bit components (indexed only)
};

struct Picture {
    int width = 0;
    int height = 0;
    bool indexed = false;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;  // kPaletteBytes, 8-bit components (indexed only)

    PictureView view() const { return {width, height, indexed, pixels.data(), palette.data()}; }
};

// Fast suits a recorder that writes every frame; standard is zlib's own default.
enum class Compression { standard, fast };

// The empty text on success, else what went wrong.
std::string write_png(const std::string& path, const PictureView& picture,
                      Compression compression = Compression::standard);

// Palette pictures keep their indices and palette; every other kind comes back as 8-bit RGB.
bool read_png(const std::string& path, Picture& picture);

// Three bytes a pixel, the palette's colours for an indexed picture.
std::vector<uint8_t> rgb_pixels(const Picture& picture);

}  // namespace pngfile
