/*
 * Checks the exact bytes that the map, palette and raw writers put on disk, and the two ways of
 * copying one image into another. The file tests write into one scratch directory shared by the
 * process, then read the bytes back and compare them with the source. Each uses a file name of its
 * own, so the tests do not depend on their order.
 */
#include "lib/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/program_run.h"

namespace assetlib {
namespace {

// Under the build tree, this process's own, gone when the process ends.
std::filesystem::path scratch(const char* name) {
    // The static runs fresh_dir once, so later calls keep the files already written.
    static const std::filesystem::path dir = testing_support::fresh_dir("assetlib_files");
    return dir / name;
}

// All entries differ and stay within 0..63, so a misplaced entry shows up; entry 200 is (8, 50,
// 55).
Palette numbered_palette() {
    Palette palette;
    for (int i = 0; i < kPaletteEntries; ++i) {
        palette[i] = rgb(i % 64, (i / 4) % 64, 63 - i % 64);
    }
    return palette;
}

TEST(Map, PaletteThenPictureRowByRow) {
    const Palette palette = numbered_palette();
    Image picture = screen_image(0);
    // The marks sit at row ends and starts, so a wrong row length or swapped axes would move them.
    picture(0, 0) = 1;
    picture(319, 0) = 2;
    picture(0, 1) = 3;
    picture(319, 199) = 4;
    const auto path = scratch("test.map");
    ASSERT_TRUE(write_map(path, palette, picture));
    const auto bytes = read_file(path);
    ASSERT_EQ(bytes.size(), 768u + 64000u);
    for (int i = 0; i < kPaletteEntries; ++i) {
        ASSERT_EQ(bytes[3 * i], palette[i].r);
        ASSERT_EQ(bytes[3 * i + 1], palette[i].g);
        ASSERT_EQ(bytes[3 * i + 2], palette[i].b);
    }
    EXPECT_EQ(bytes[768 + 0], 1);
    EXPECT_EQ(bytes[768 + 319], 2);
    EXPECT_EQ(bytes[768 + 320], 3);
    EXPECT_EQ(bytes[768 + 63999], 4);
}

TEST(Map, RefusesAPictureOfAnotherSize) {
    const auto path = scratch("wrong.map");
    EXPECT_TRUE(map_bytes(Palette{}, Image(320, 199)).empty());
    // 200 x 320 has the right number of pixels, so this passes only if the shape is checked and
    // not just the byte count.
    EXPECT_FALSE(write_map(path, Palette{}, Image(200, 320)));
}

TEST(Pal, SevenHundredSixtyEightBytesInEntryOrder) {
    const Palette palette = numbered_palette();
    const auto path = scratch("test.pal");
    ASSERT_TRUE(write_pal(path, palette));
    const auto bytes = read_file(path);
    ASSERT_EQ(bytes.size(), 768u);
    EXPECT_EQ(bytes[3 * 200 + 1], palette[200].g);
    // The fixed-size span needs exactly 768 bytes, which the assertion on the size has made sure
    // of.
    const auto back = palette_from_bytes(std::span<const uint8_t, 768>(bytes.data(), 768));
    EXPECT_EQ(back.entries, palette.entries);
}

TEST(Raw, SpriteBytesAreTheRowsInOrder) {
    Image sprite(3, 2);
    for (int i = 0; i < 6; ++i) {
        sprite.pixels[i] = static_cast<uint8_t>(10 + i);
    }
    // Column 2 of row 0 is the third byte, so 99 replaces the 12 written by the loop.
    sprite(2, 0) = 99;
    const auto path = scratch("sprite.dat");
    ASSERT_TRUE(write_raw(path, sprite));
    EXPECT_EQ(read_file(path), (std::vector<uint8_t>{10, 11, 99, 13, 14, 15}));
}

TEST(Blit, KeyedCopyKeepsTheTransparentIndexAndClips) {
    Image dst(4, 3, 7);
    Image src(3, 2, 0);
    src(1, 0) = 5;
    src(2, 1) = 6;
    // src(1, 0) lands on (3, 1) and src(2, 1) would land on (4, 2), outside. One of the 12 pixels
    // changes, which leaves 11 sevens.
    blit_keyed(dst, src, 2, 1, 0);  // the right column of src falls off the edge
    EXPECT_EQ(dst(3, 1), 5);
    EXPECT_EQ(dst(2, 1), 7);
    EXPECT_EQ(dst(2, 2), 7);
    EXPECT_EQ(histogram(dst)[7], 11);
    // The offset drops the first row and column of src, so src(1, 1) lands on (0, 0) and src(2, 1)
    // on (1, 0).
    blit(dst, src, -1, -1);
    EXPECT_EQ(dst(0, 0), 0);  // opaque blit copies index 0 too
    EXPECT_EQ(dst(1, 0), 6);
}

}  // namespace
}  // namespace assetlib
