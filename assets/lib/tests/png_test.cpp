/*
 * Writes PNG files, decodes them with a separate reader and compares size, colours and bytes. The
 * preview test follows one marked pixel through scaling and palette widening. The plain test
 * checks that nothing is scaled, that equal input gives equal files, and that a failed write is
 * reported.
 */
#include "lib/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "lib/files.h"
#include "pngfile/png_file.h"
#include "tests/support/program_run.h"

namespace assetlib {
namespace {

// Under the build tree, this process's own, gone when the process ends.
std::filesystem::path scratch(const char* name) {
    static const std::filesystem::path dir = testing_support::fresh_dir("assetlib_png");
    return dir / name;
}

struct Decoded {
    int width = 0;
    int height = 0;
    bool indexed = false;
    std::vector<uint8_t> rgb;
};

// An unreadable file gives a picture of size 0 x 0, so the size checks fail before a pixel is
// looked up.
Decoded decode(const std::filesystem::path& path) {
    pngfile::Picture picture;
    if (!pngfile::read_png(path.string(), picture)) {
        return {};
    }
    return {picture.width, picture.height, picture.indexed, pngfile::rgb_pixels(picture)};
}

TEST(Png, PreviewIsIndexedScaledAndShowsThePalette) {
    Image image(5, 3, 0);
    // At scale 4 this pixel covers columns 16 to 19 and rows 8 to 11, the bottom right block.
    image(4, 2) = 7;
    Palette palette;
    palette[7] = rgb(63, 32, 1);
    const auto path = scratch("preview.png");
    ASSERT_TRUE(write_preview(path, image, palette));
    const Decoded png = decode(path);
    ASSERT_EQ(png.width, 20);
    ASSERT_EQ(png.height, 12);
    EXPECT_TRUE(png.indexed);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &png.rgb[3 * (static_cast<size_t>(y) * png.width + x)];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 0}));
    // Six bits widen to eight by repeating the top bits below: 32 becomes 128 + 2 = 130, 63
    // becomes 255 and 1 becomes 4.
    EXPECT_EQ(pixel(16, 8), (std::vector<int>{255, 130, 4}));
    EXPECT_EQ(pixel(19, 11), pixel(16, 8));
    // Column 15 is the last one of the block to the left, so the mark must not reach it.
    EXPECT_EQ(pixel(15, 11), pixel(0, 0));
}

TEST(Png, PlainWriterIsOneToOneAndDeterministic) {
    Image image(320, 200);
    for (int i = 0; i < kScreenBytes; ++i) {
        // The value grows by at most one per pixel and wraps at 256, so all indices occur.
        image.pixels[i] = static_cast<uint8_t>(i * 7 / 13);
    }
    Palette palette;
    for (int i = 0; i < kPaletteEntries; ++i) {
        palette[i] = rgb(i / 4, 63 - i / 4, i % 64);
    }
    const auto a = scratch("a.png");
    const auto b = scratch("b.png");
    ASSERT_TRUE(write_png(a, image, palette));
    ASSERT_TRUE(write_png(b, image, palette));
    const Decoded png = decode(a);
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(read_file(a), read_file(b));
    // scratch only joins the path and does not create the directory, so opening the file has to
    // fail.
    EXPECT_FALSE(write_png(scratch("missing-dir") / "x.png", image, palette));
}

}  // namespace
}  // namespace assetlib
