/*
 * Fills quads into a zeroed 320 x 200 buffer and reads back the coloured columns of each row and
 * the changed rows. The fixture gives each test a new buffer and canvas. A test that draws several
 * times clears the pixels or the changed rows itself where it needs to, while the span table
 * carries over from one fill to the next.
 */
#include "effects/shared/quad_fill.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWidth = 320;
// Must not be 0, since Filled takes 0 for an untouched pixel.
constexpr uint8_t kColour = 7;

struct FillFixture : ::testing::Test {
    std::vector<uint8_t> work = std::vector<uint8_t>(64000, 0);
    fx::SpanCanvas canvas;

    void SetUp() override {
        canvas.work = work.data();
        canvas.changed.current = fx::kEmptyRows;
    }
    uint8_t At(int x, int y) const { return work[y * kWidth + x]; }
    // The first and last filled column of a row, or {-1, -1}.
    std::pair<int, int> Filled(int y) const {
        int first = -1;
        int last = -1;
        for (int x = 0; x < kWidth; ++x) {
            if (At(x, y) != 0) {
                // The first hit is kept while the last is overwritten at each hit, so a hole
                // between them goes unnoticed; a test that cares has to sample a pixel inside, as
                // the one at column 12 does.
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return {first, last};
    }
    int FilledRows() const {
        int rows = 0;
        for (int y = 0; y < 200; ++y) {
            rows += Filled(y).first >= 0 ? 1 : 0;
        }
        return rows;
    }
};

TEST_F(FillFixture, FillsEveryRowBetweenTheCornersInclusive) {
    // An edge does not visit its end point, but the next edge starts there. On row 10 the first
    // edge records 10 to 13 and the second adds 14, so the far column and row are filled too.
    fx::FillQuad(canvas, {{10, 10}, {14, 10}, {14, 14}, {10, 14}}, kColour);
    for (int y = 10; y <= 14; ++y) {
        EXPECT_EQ(Filled(y), std::make_pair(10, 14)) << "row " << y;
        EXPECT_EQ(At(12, y), kColour);
    }
    EXPECT_EQ(FilledRows(), 5);
    EXPECT_EQ(canvas.changed.current.low, 10);
    EXPECT_EQ(canvas.changed.current.high, 14);
}

TEST_F(FillFixture, OffScreenQuadDrawsNothingButWidensToTheEdgeRow) {
    struct Case {
        fx::ScreenPoint corners[4];
        int16_t row;
    } cases[] = {
        {{{5, -30}, {60, -30}, {60, -1}, {5, -1}}, 0},
        {{{5, 200}, {60, 200}, {60, 250}, {5, 250}}, 199},
    };
    for (const Case& c : cases) {
        // Ranges only widen, so without this reset the second case would still have the low row 0
        // of the first.
        canvas.changed.current = fx::kEmptyRows;
        fx::FillQuad(canvas, c.corners, kColour);
        EXPECT_EQ(FilledRows(), 0);
        EXPECT_EQ(canvas.changed.current.low, c.row);
        EXPECT_EQ(canvas.changed.current.high, c.row);
    }
}

TEST_F(FillFixture, ClipsAtColumnsAndRowsOfTheScreen) {
    fx::FillQuad(canvas, {{-50, -20}, {400, -20}, {400, 230}, {-50, 230}}, kColour);
    for (int y : {0, 100, 199}) {
        EXPECT_EQ(Filled(y), std::make_pair(0, 319)) << "row " << y;
    }
    EXPECT_EQ(FilledRows(), 200);
    EXPECT_EQ(canvas.changed.current.low, 0);
    EXPECT_EQ(canvas.changed.current.high, 199);
}

TEST_F(FillFixture, SpanBesideTheScreenLeavesAnEdgePixelUnlessTheFlagSkipsIt) {
    const fx::ScreenPoint left_of_screen[4] = {{-40, 50}, {-5, 50}, {-5, 60}, {-40, 60}};
    fx::FillQuad(canvas, left_of_screen, kColour);
    EXPECT_EQ(Filled(55), std::make_pair(0, 0));
    // Both ends of the span -40..-5 clamp to column 0, which leaves one pixel on each of the rows
    // 50 to 60.
    EXPECT_EQ(FilledRows(), 11);

    // Wipes the edge pixels of the first fill, so that the count of 0 below speaks for the two
    // skipped quads alone.
    std::fill(work.begin(), work.end(), 0);
    const fx::ScreenPoint right_of_screen[4] = {{330, 70}, {360, 70}, {360, 80}, {330, 80}};
    fx::FillQuad(canvas, left_of_screen, kColour, {.skip_spans_beside_screen = true});
    fx::FillQuad(canvas, right_of_screen, kColour, {.skip_spans_beside_screen = true});
    EXPECT_EQ(FilledRows(), 0);
    // A span that reaches onto the screen is still clipped, not skipped.
    fx::FillQuad(canvas, {{-40, 90}, {20, 90}, {20, 95}, {-40, 95}}, kColour,
                 {.skip_spans_beside_screen = true});
    EXPECT_EQ(Filled(92), std::make_pair(0, 20));
}

TEST_F(FillFixture, QuadCollapsedToOnePixelFillsNoStaleSpan) {
    // Leaves the span 100..200 on row 50 of the table. The second quad lies on that row, but each
    // of its edges starts where it ends and so records nothing; if the table were not marked empty
    // first, the old span would be drawn again.
    fx::FillQuad(canvas, {{100, 40}, {200, 40}, {200, 60}, {100, 60}}, kColour);
    std::fill(work.begin(), work.end(), 0);
    fx::FillQuad(canvas, {{150, 50}, {150, 50}, {150, 50}, {150, 50}}, kColour);
    EXPECT_EQ(FilledRows(), 0);
}

}  // namespace
