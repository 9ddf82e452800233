// The resource file formats the programs read, written byte-exact.
//
//   .pal   768 bytes: r, g, b (0..63) of entries 0..255
//   .map   the .pal bytes, then a 320 x 200 picture, 64000 bytes, rows top to bottom
//   .dat   the .pal bytes, then an image of any size (logos, figures, sprites)
//   raw    an image's bytes alone (sprites, textures, logos), rows top to bottom
//
// Writers report a failure on stderr and return false; a generator exits non-zero then.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "lib/image.h"
#include "lib/palette.h"

namespace assetlib {

inline constexpr int kMapBytes = kPaletteBytes + kScreenBytes;

// Empty if the image is not 320 x 200.
std::vector<uint8_t> map_bytes(const Palette& palette, const Image& picture);
std::vector<uint8_t> dat_bytes(const Palette& palette, const Image& image);

[[nodiscard]] bool write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes);
[[nodiscard]] bool write_pal(const std::filesystem::path& path, const Palette& palette);
[[nodiscard]] bool write_map(const std::filesystem::path& path, const Palette& palette,
                             const Image& picture);
[[nodiscard]] bool write_dat(const std::filesystem::path& path, const Palette& palette,
                             const Image& image);
[[nodiscard]] bool write_raw(const std::filesystem::path& path, const Image& image);

// The whole file, or nothing if it cannot be read.
std::vector<uint8_t> read_file(const std::filesystem::path& path);

}  // namespace assetlib
