/*
 * Renders short strings in one bold font and checks measurable properties of the result instead of
 * stored reference pictures. The first tests look at a run's ink box, coverage and advance; the
 * next paints each layer in its own palette index, so a pixel's value tells which layer it came
 * from. The last builds a whole bitmap font and inspects its cells in the same way.
 */
#include "lib/text.h"

#include <gtest/gtest.h>

#include "lib/bitmap_font.h"
#include "lib/font.h"

namespace assetlib {
namespace {

// The static local opens the font at the first call, and later calls return that same object.
const Font& bold() {
    static const Font font = open_font(dejavu_path(kDejaVuSansBold));
    return font;
}

TEST(Text, RunHasAntiAliasedInkOfPlausibleSize) {
    ASSERT_TRUE(bold());
    const TextRun run = render_text(bold(), "KORVELTA", {.pixel_size = 32});
    ASSERT_FALSE(run.ink.empty());
    // Eight bold capitals of a 32-pixel em: each roughly 0.6 to 0.9 em wide, 0.73 em tall.
    EXPECT_GT(run.ink.w, 8 * 32 * 6 / 10);
    // In integer arithmetic the limits are 153 and 230 pixels, both exclusive.
    EXPECT_LT(run.ink.w, 8 * 32 * 9 / 10);
    EXPECT_NEAR(run.ink.h, 23, 2);
    EXPECT_EQ(run.ink.bottom(), run.baseline);  // capitals sit on the baseline
    int partial = 0, full = 0;
    for (uint8_t c : run.mask.coverage) {
        // Each comparison adds 0 or 1; pixels without coverage count in neither total.
        partial += c > 0 && c < kFullCoverage;
        full += c == kFullCoverage;
    }
    EXPECT_GT(partial, 50);
    EXPECT_GT(full, 1000);
    EXPECT_LT(render_text(bold(), "KORVEL", {.pixel_size = 32}).ink.w, run.ink.w);
    EXPECT_TRUE(render_text(bold(), " ", {.pixel_size = 32}).ink.empty());
}

TEST(Text, EmboldenAndTrackingWidenTheRun) {
    const TextRun plain = render_text(bold(), "MINIM", {.pixel_size = 20});
    const TextRun heavy = render_text(bold(), "MINIM", {.pixel_size = 20, .embolden = 1.0});
    const TextRun wide = render_text(bold(), "MINIM", {.pixel_size = 20, .tracking = 3});
    EXPECT_GT(coverage_sum(heavy.mask), coverage_sum(plain.mask));
    // Tracking counts once for each of the five letters, the last included, so the advance grows
    // by 15, not 12.
    EXPECT_EQ(wide.advance, plain.advance + 5 * 3);
}

TEST(Text, OutlineEnclosesTheFaceAndTheShadowFallsBehind) {
    const TextRun run = render_text(bold(), "Ag", {.pixel_size = 24});
    Image image(64, 48, 0);
    TextStyle style;
    // The shade is computed for the point {8, 6}, which must match the point given to draw_text
    // below.
    style.face = ink_shade(run, {8, 6}, {100, 107});
    style.outline = 1;
    style.outline_paint = 50;
    style.shadow = {3, 3};
    style.shadow_paint = 40;
    draw_text(image, {8, 6}, run, style);
    const auto counts = histogram(image);
    EXPECT_GT(counts[50], 0);
    EXPECT_GT(counts[40], 0);
    // Together with the next check this demands both ends of the ramp, so the shade spans its full
    // range.
    EXPECT_EQ(counts[100] > 0, counts[107] > 0);
    EXPECT_GT(counts[100], 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image(x, y) < 100) {
                continue;
            }
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const uint8_t n = image.get(x + dx, y + dy);
                // A neighbour of 0 or 40 would mean a gap in the outline; diagonal neighbours are
                // not tested.
                EXPECT_TRUE(n == 50 || n >= 100)
                    << "face at " << x << "," << y << " touches " << int(n);
            }
        }
    }
}

TEST(BitmapFont, ScrollerFontFitsItsCellsShadedInTheRamp) {
    BitmapFontStyle style;
    style.shade = {48, 63};
    style.outline = 1;
    style.outline_index = 47;
    style.size_by = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const BitmapFont font = build_bitmap_font(bold(), 32, 90, 16, 20, style);
    // Codes 32 to 90 inclusive make 59 glyphs, with one byte per pixel.
    ASSERT_EQ(font.glyph_count, 59);
    ASSERT_EQ(font.bytes.size(), 59u * 16 * 20);
    for (uint8_t b : font.glyph(' ')) {
        ASSERT_EQ(b, 0);
    }
    int top_row = 20, bottom_row = -1;
    for (int code = 33; code <= 90; ++code) {
        const Image g = font.glyph_image(code);
        EXPECT_GT(count_in(g, {48, 63}), 0) << char(code);
        // The three counts must add up to the whole cell, which rules out stray indices.
        EXPECT_EQ(count_in(g, {48, 63}) + count_in(g, {47, 47}) + count_in(g, {0, 0}), 16 * 20);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The outline's 47 stays below this limit, so only face rows move the extremes.
                if (g(x, y) >= 48) {
                    top_row = std::min(top_row, y);
                    bottom_row = std::max(bottom_row, y);
                }
            }
        }
    }
    // Brackets and commas shrink to keep their outline in the cell; the capitals fill it.
    EXPECT_GE(top_row, 1);
    // Rows 0 and 19 stay free of face pixels, leaving room for the one-pixel outline.
    EXPECT_LE(bottom_row, 18);
    // E's top bar shows the ramp's first entry, its bottom bar a far later one.
    const Image e = font.glyph_image('E');
    std::vector<int> face_rows;
    for (int y = 0; y < 20; ++y) {
        // Column 8 crosses the bars of the E, and rows are collected from the top down.
        if (e(8, y) >= 48) {
            face_rows.push_back(e(8, y));
        }
    }
    ASSERT_FALSE(face_rows.empty());
    EXPECT_EQ(face_rows.front(), 48);
    EXPECT_GE(face_rows.back(), 58);
    EXPECT_GE(count_in(font.glyph_image('I'), {48, 63}), 16 * 2);
    const Image w = font.glyph_image('W');
    bool edge_ink = false;
    for (int y = 0; y < 20; ++y) {
        // The outer columns may hold outline, but no face.
        edge_ink |= w(0, y) >= 48 || w(15, y) >= 48;
    }
    EXPECT_FALSE(edge_ink);
}

}  // namespace
}  // namespace assetlib
