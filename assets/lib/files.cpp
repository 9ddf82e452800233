/*
 * Lays out palette and pixel bytes in memory and saves them. The format writers all end in
 * write_file, which replaces the target only once the data is complete; the .map layout is the
 * .dat layout behind a check of the picture size.
 */
#include "lib/files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace assetlib {

std::vector<uint8_t> map_bytes(const Palette& palette, const Image& picture) {
    if (picture.width != kScreenWidth || picture.height != kScreenHeight) {
        return {};
    }
    return dat_bytes(palette, picture);
}

std::vector<uint8_t> dat_bytes(const Palette& palette, const Image& image) {
    const auto header = palette_bytes(palette);
    // Sized whole and filled: growing a copy of the header trips GCC 12's -Warray-bounds.
    std::vector<uint8_t> bytes(header.size() + image.pixels.size());
    const auto pixels = std::copy(header.begin(), header.end(), bytes.begin());
    std::copy(image.pixels.begin(), image.pixels.end(), pixels);
    return bytes;
}

// Through a temporary name, so a failed run never leaves a partial file behind.
bool write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::filesystem::path temporary = path;
    // Appending to the name keeps the temporary file in the target's directory, so the rename need
    // not cross file systems.
    temporary += ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only now; the stream is tested after
    // this for that reason. A failed open ends up in the same test.
    out.close();
    std::error_code renamed;
    if (out) {
        std::filesystem::rename(temporary, path, renamed);
    }
    if (!out || renamed) {
        // The error code is passed again just to keep remove from throwing; its earlier value has
        // already been used.
        std::filesystem::remove(temporary, renamed);
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool write_pal(const std::filesystem::path& path, const Palette& palette) {
    const auto bytes = palette_bytes(palette);
    return write_file(path, bytes);
}

bool write_map(const std::filesystem::path& path, const Palette& palette, const Image& picture) {
    const auto bytes = map_bytes(palette, picture);
    // Empty can only mean a wrong size, since a valid result begins with the palette.
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: a picture must be %d x %d, not %d x %d\n", path.c_str(),
                     kScreenWidth, kScreenHeight, picture.width, picture.height);
        return false;
    }
    return write_file(path, bytes);
}

bool write_dat(const std::filesystem::path& path, const Palette& palette, const Image& image) {
    return write_file(path, dat_bytes(palette, image));
}

// No dimensions are stored, so the reader has to know them.
bool write_raw(const std::filesystem::path& path, const Image& image) {
    return write_file(path, image.pixels);
}

// An empty file and one that cannot be opened give the same result. The stream buffer iterators
// take every byte, whitespace included.
std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace assetlib
