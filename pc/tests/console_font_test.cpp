/*
 * Checks the console font loader on an installed font and the parser on damaged data. The first
 * test loads 256 glyphs of 16 rows, using a fill font as well, and compares chosen characters. The
 * second feeds in bytes that must be refused, then a path that does not exist.
 */
#include "pc/console_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(ConsoleFont, DebianFontGivesCp437Glyphs) {
    std::vector<uint8_t> glyphs(256 * 16);
    ASSERT_EQ(pc::load_console_font(pc::kConsoleFont16, 16, glyphs.data(), pc::kConsoleFont16Fill),
              "");
    // A glyph is 16 bytes, one per row, stored in order of character code: 0xDB starts at byte 219
    // x 16 = 3504.
    auto glyph = [&](int code) {
        return std::vector<uint8_t>(&glyphs[code * 16], &glyphs[code * 16 + 16]);
    };
    EXPECT_EQ(glyph(0xDB), std::vector<uint8_t>(16, 0xFF)) << "full block";
    // Comparing two glyphs shows that each code has its own shape without fixing the pixels, which
    // belong to the font.
    EXPECT_NE(glyph('A'), glyph('B'));
    EXPECT_NE(glyph(0xC9), std::vector<uint8_t>(16, 0)) << "box drawing corner";
    EXPECT_EQ(glyph(' '), std::vector<uint8_t>(16, 0));
    EXPECT_NE(glyph(0xB2), glyph(0xB1)) << "dark shade";
    EXPECT_NE(glyph(0xCD), glyph(0xC4)) << "double line";
    EXPECT_NE(glyph(0x10), glyph('?')) << "right-pointing triangle, from the fill font";
    EXPECT_NE(glyph(0x86), glyph(0x85)) << "a-ring, from the fill font";
}

TEST(ConsoleFont, DamagedFontsAreRefused) {
    std::vector<uint8_t> out(256 * 16);
    const uint8_t psf1_header[] = {0x36, 0x04, 0x02, 16};
    struct Case {
        std::vector<uint8_t> bytes;
        const char* what;
    };
    const Case cases[] = {
        {{}, "empty"},
        {{1, 2, 3, 4, 5}, "not a font"},
        {std::vector<uint8_t>(psf1_header, psf1_header + 4), "header only"},
        {{0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0}, "short PSF2 header"},
    };
    // The empty case passes size 0 and a data() that may be null, so the parser has to check the
    // size before it reads a byte.
    for (const Case& c : cases) {
        EXPECT_NE(pc::parse_console_font(c.bytes.data(), c.bytes.size(), 16, out.data()), "")
            << c.what;
    }
    EXPECT_NE(pc::load_console_font("/nonexistent/font.psf.gz", 16, out.data()), "");
}

}  // namespace
