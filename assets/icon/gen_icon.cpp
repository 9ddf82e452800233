// gen_icon OUT_DIR PREVIEW_DIR: OUT_DIR/NxN/korvelta.png at every size a desktop asks for,
// and the largest as a preview.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "icon.h"
#include "lib/files.h"
#include "lib/generator.h"

namespace {

// Encodes in memory, first measuring and then writing. rgba must hold size * size * 4 bytes, top
// row first, with colour not premultiplied by alpha.
bool write_rgba_png(const std::filesystem::path& path, int size, const std::vector<uint8_t>& rgba) {
    png_image png;
    // libpng's simplified API expects a zeroed struct with its version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(size);
    png.height = static_cast<png_uint_32>(size);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    // This is a libpng macro that takes png and bytes by name, not by pointer, and stores the
    // needed size in bytes.
    if (png_image_write_get_memory_size(png, bytes, 0, rgba.data(), size * 4, nullptr) == 0) {
        std::fprintf(stderr, "cannot encode %s: %s\n", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    std::vector<uint8_t> encoded(bytes);
    if (png_image_write_to_memory(&png, encoded.data(), &bytes, 0, rgba.data(), size * 4,
                                  nullptr) == 0) {
        std::fprintf(stderr, "cannot encode %s: %s\n", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    // The write sets bytes to the length it produced, so the buffer is cut to that before saving.
    encoded.resize(bytes);
    return assetlib::write_file(path, encoded);
}

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = assetlib::parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    for (const int size : icon::kSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        std::error_code error;
        std::filesystem::create_directories(dirs->out / name, error);
        // The error code is tested because create_directories also returns false when the
        // directory already exists.
        if (error ||
            !write_rgba_png(dirs->out / name / "korvelta.png", size, icon::draw_icon(size))) {
            std::fprintf(stderr, "gen_icon: cannot write the %s icon\n", name.c_str());
            return 1;
        }
    }
    // Takes the last entry as the largest, so kSizes must end with its biggest size.
    const int largest = icon::kSizes[std::size(icon::kSizes) - 1];
    return write_rgba_png(dirs->preview / "icon.png", largest, icon::draw_icon(largest)) ? 0 : 1;
}
