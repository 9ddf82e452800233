/*
 * Checks which rows fx::PresentFrame copies to the screen, which it resets in the work buffer, and
 * how it hands the current range on to the previous one. Each buffer starts filled with a value of
 * its own, so the value found in a row tells which buffer it came from.
 */
#include "effects/shared/changed_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kBytes = 64000;

// Row y of a picture filled with value v, for every row.
std::vector<uint8_t> Picture(uint8_t value) {
    return std::vector<uint8_t>(kBytes, value);
}

bool RowIs(const std::vector<uint8_t>& picture, int y, uint8_t value) {
    for (int x = 0; x < kWidth; ++x) {
        if (picture[y * kWidth + x] != value) {
            return false;
        }
    }
    return true;
}

TEST(ChangedRows, ShowsTheUnionRestoresThisFrameAndSwaps) {
    for (const bool with_background : {true, false}) {
        auto work = Picture(5);
        auto screen = Picture(1);
        auto background = Picture(9);
        const uint8_t restored = with_background ? 9 : 0;
        // The two ranges leave a gap, rows 21 to 49, which is expected on the screen as well: the
        // copy covers one range from the lower low to the higher high, 10..60.
        fx::ChangedRows rows{.current = {10, 20}, .previous = {50, 60}};
        fx::PresentFrame(rows, work.data(), screen.data(),
                         with_background ? background.data() : nullptr);
        for (int y = 0; y < 200; ++y) {
            EXPECT_TRUE(RowIs(screen, y, (y >= 10 && y <= 60) ? 5 : 1)) << "screen row " << y;
            // Rows 50 to 60 were shown too but keep their 5, because only the current range is
            // reset.
            EXPECT_TRUE(RowIs(work, y, (y >= 10 && y <= 20) ? restored : 5)) << "work row " << y;
        }
        EXPECT_EQ(rows.previous.low, 10);
        EXPECT_EQ(rows.previous.high, 20);
        EXPECT_EQ(rows.current.low, fx::kEmptyRows.low);
        EXPECT_EQ(rows.current.high, fx::kEmptyRows.high);
    }
}

TEST(ChangedRows, EmptyRangesCopyNothingAndRowsPastTheScreenAreCut) {
    auto work = Picture(5);
    auto screen = Picture(1);
    fx::ChangedRows rows{.current = fx::kEmptyRows, .previous = fx::kEmptyRows};
    fx::PresentFrame(rows, work.data(), screen.data(), nullptr);
    EXPECT_EQ(screen, Picture(1));
    EXPECT_EQ(work, Picture(5));

    // Rows 200 to 203 would start at byte 64000, just past the buffers, so the range has to end at
    // row 199. Both buffers still hold their first values here, as the empty present changed
    // nothing.
    rows = {.current = {190, 203}, .previous = fx::kEmptyRows};
    fx::PresentFrame(rows, work.data(), screen.data(), nullptr);
    EXPECT_TRUE(RowIs(screen, 199, 5));
    EXPECT_TRUE(RowIs(work, 199, 0));
    // Row 189 lies just above the range and shows that the copy does not start early.
    EXPECT_TRUE(RowIs(screen, 189, 1));
}

}  // namespace
