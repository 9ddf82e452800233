/*
 * Tests the PNG reader and writer through real files in a scratch directory: a round trip for both
 * pixel kinds and both compressions, palette expansion, and failures that must leave the caller's
 * picture alone. Counting supplies predictable pictures, so expected values are rebuilt instead of
 * stored.
 */
#include "pngfile/png_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

namespace ts = testing_support;

std::string Scratch(const std::string& name) {
    // The static makes the directory once per process, so all tests here share it and files
    // written earlier stay available.
    static const std::string dir = ts::fresh_dir("pngfile");
    return dir + "/" + name;
}

pngfile::Picture Counting(int width, int height, bool indexed) {
    pngfile::Picture picture{width, height, indexed, {}, {}};
    picture.pixels.resize(static_cast<size_t>(width) * height * (indexed ? 1 : 3));
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        // The value wraps at 256: i = 37 gives 259 + 2 = 261, stored as 5.
        picture.pixels[i] = static_cast<uint8_t>(i * 7 + i / 13);
    }
    // RGB pictures keep this zeroed palette because read_rows returns one too, and the round trip
    // compares palettes for both kinds.
    picture.palette.assign(pngfile::kPaletteBytes, 0);
    if (indexed) {
        for (int i = 0; i < pngfile::kPaletteBytes; ++i) {
            // The three components of entry n are all 255 - n: bytes 30 to 32, entry 10, hold 245.
            picture.palette[i] = static_cast<uint8_t>(255 - i / 3);
        }
    }
    return picture;
}

TEST(PngFile, BothKindsComeBackAsTheyWereWritten) {
    for (const bool indexed : {true, false}) {
        for (const auto compression :
             {pngfile::Compression::standard, pngfile::Compression::fast}) {
            const pngfile::Picture written = Counting(33, 7, indexed);
            const std::string path = Scratch("round.png");
            ASSERT_EQ(pngfile::write_png(path, written.view(), compression), "");
            pngfile::Picture read;
            ASSERT_TRUE(pngfile::read_png(path, read));
            EXPECT_EQ(read.width, 33);
            EXPECT_EQ(read.height, 7);
            EXPECT_EQ(read.indexed, indexed);
            EXPECT_EQ(read.pixels, written.pixels) << (indexed ? "indexed" : "RGB");
            EXPECT_EQ(read.palette, written.palette);
        }
    }
}

TEST(PngFile, IndexedPixelsTakeThePalettesColours) {
    const pngfile::Picture picture = Counting(4, 2, true);
    const std::vector<uint8_t> rgb = pngfile::rgb_pixels(picture);
    ASSERT_EQ(rgb.size(), 4u * 2u * 3u);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(rgb[i * 3 + k], picture.palette[picture.pixels[i] * 3 + k]);
        }
    }
}

TEST(PngFile, FailuresAreReportedAndLoseNothing) {
    const pngfile::Picture picture = Counting(4, 2, false);
    EXPECT_NE(pngfile::write_png(Scratch("no-such-dir/x.png"), picture.view()), "");
    EXPECT_NE(pngfile::write_png(Scratch("empty.png"), pngfile::PictureView{}), "");
    // The empty view is refused before fopen, so not even an empty file may appear.
    EXPECT_FALSE(ts::file_exists(Scratch("empty.png")));

    ts::write_file(Scratch("text.png"), "not a picture");
    const std::string good = Scratch("good.png");
    ASSERT_EQ(pngfile::write_png(good, picture.view()), "");
    const std::string whole = ts::read_file(good);
    ts::write_file(Scratch("cut.png"), whole.substr(0, whole.size() / 2));
    for (const char* name : {"text.png", "cut.png", "missing.png"}) {
        // A 2 by 2 indexed picture differs from the 4 by 2 RGB one in the cut file, so partly
        // decoded pixels leaking out would be noticed.
        pngfile::Picture kept = Counting(2, 2, true);
        EXPECT_FALSE(pngfile::read_png(Scratch(name), kept)) << name;
        EXPECT_EQ(kept.pixels, Counting(2, 2, true).pixels) << name;
    }
}

}  // namespace
