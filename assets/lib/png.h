// PNG files of indexed images: previews for people (scaled up, 4x by default) and plain
// 1x pictures, both 8-bit indexed with the palette widened from 6 to 8 bits.
#pragma once

#include <filesystem>

#include "lib/image.h"
#include "lib/palette.h"

namespace assetlib {

inline constexpr int kPreviewScale = 4;

// Every pixel becomes a factor x factor block.
Image scale_up(const Image& image, int factor);

[[nodiscard]] bool write_png(const std::filesystem::path& path, const Image& image,
                             const Palette& palette);
[[nodiscard]] bool write_preview(const std::filesystem::path& path, const Image& image,
                                 const Palette& palette, int scale = kPreviewScale);

}  // namespace assetlib
