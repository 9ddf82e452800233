#include "lib/files.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace assetlib {

std::vector<uint8_t> map_bytes(const Palette& palette, const Image& picture) {
    if (picture.width != kScreenWidth || picture.height != kScreenHeight) {
        return {};
    }
    const auto header = palette_bytes(palette);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
    return bytes;
}

// Through a temporary name, so a failed run never leaves a partial file behind.
bool write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::error_code renamed;
    if (out) {
        std::filesystem::rename(temporary, path, renamed);
    }
    if (!out || renamed) {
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
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: a picture must be %d x %d, not %d x %d\n", path.c_str(),
                     kScreenWidth, kScreenHeight, picture.width, picture.height);
        return false;
    }
    return write_file(path, bytes);
}

bool write_raw(const std::filesystem::path& path, const Image& image) {
    return write_file(path, image.pixels);
}

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace assetlib
