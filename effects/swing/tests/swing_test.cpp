// Placing the swinging rows and the melt filter, on plain screen buffers.
#include "effects/swing/swing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/shared/angles.h"

namespace {

constexpr int W = swing::kScreenWidth;

struct Stage {
    std::vector<uint8_t> screen = std::vector<uint8_t>(W * 200, 77);
    std::vector<uint8_t> picture = std::vector<uint8_t>(swing::kPictureBytes);
    int32_t s[fx::kAngleEntries];
    int32_t r[swing::kPictureSize];

    Stage() {
        for (int i = 0; i < swing::kPictureBytes; ++i) {
            picture[i] = static_cast<uint8_t>(1 + i % 101);  // column c of a row holds 1 + c
        }
        for (int a = 0; a < fx::kAngleEntries; ++a) {
            s[a] = fx::Sin(a);
        }
    }
    uint8_t at(int x, int y) const { return screen[y * W + x]; }
    // The column at which the screen row shows the picture row's first byte, -1 if none.
    int left_edge(int row) const {
        for (int x = 0; x < W; ++x) {
            if (at(x, swing::kTop + row) == picture[row * swing::kPictureSize]) {
                return x;
            }
        }
        return -1;
    }
};

TEST(PlaceRow, SwingInStartsAtTheRightEdgeAndSkipsColumnsPast319) {
    Stage t;
    swing::SwingInDistances(t.r);
    swing::PlaceRow(t.screen.data(), t.picture.data(), 0, 90, t.r, t.s, swing::Phase::swing_in);
    // Row 0 starts at 127 * 200 / 128 + 109 = 307: thirteen bytes, nothing beyond them.
    EXPECT_EQ(t.left_edge(0), 307);
    EXPECT_EQ(t.at(319, 50), t.picture[12]);
    EXPECT_EQ(t.at(306, 50), 77);  // no clearing on the left while swinging in
    EXPECT_EQ(t.at(0, 51), 77);    // the next screen row is not written past the end
    swing::PlaceRow(t.screen.data(), t.picture.data(), 101, 90, t.r, t.s, swing::Phase::swing_in);
    EXPECT_TRUE(std::all_of(t.screen.begin() + 151 * W, t.screen.begin() + 152 * W,
                            [](uint8_t b) { return b == 77; }));  // row 101 at 507: unseen
}

TEST(PlaceRow, AtRestThePictureFillsColumns109To210AndTheRestIsCleared) {
    Stage t;
    swing::WagDistances(t.r);
    for (int row = 0; row < swing::kPictureSize; ++row) {
        swing::PlaceRow(t.screen.data(), t.picture.data(), row, 180, t.r, t.s, swing::Phase::wag);
    }
    for (int y = 50; y <= 151; ++y) {
        for (int x = 0; x < W; ++x) {
            const uint8_t want = x >= 109 && x <= 210 ? t.picture[(y - 50) * 102 + x - 109] : 0;
            ASSERT_EQ(t.at(x, y), want) << x << "," << y;
        }
    }
    EXPECT_EQ(t.at(5, 49), 77);
    EXPECT_EQ(t.at(5, 152), 77);
}

TEST(PlaceRow, TheWagSwingsTheBottomRow49ColumnsLeftAndKeepsTheTopRow) {
    Stage t;
    swing::WagDistances(t.r);
    for (const int row : {0, 101}) {
        swing::PlaceRow(t.screen.data(), t.picture.data(), row, 270, t.r, t.s, swing::Phase::wag);
    }
    EXPECT_EQ(t.left_edge(0), 109);
    // -127 * 50 / 128 = -49.6, cut towards zero.
    EXPECT_EQ(t.left_edge(101), 60);
    EXPECT_EQ(t.at(59, 151), 0);
    EXPECT_EQ(t.at(162, 151), 0);
}

TEST(MeltRows, AveragesEightNeighboursInPlaceAndReadsPastTheBlock) {
    std::vector<uint8_t> capture(W * 200, 0);
    for (int y = 49; y <= 151; ++y) {
        for (int x = 108; x <= 210; ++x) {
            capture[y * W + x] = x == 108 ? 0 : 16;
        }
    }
    std::fill(capture.begin() + 49 * W + 108, capture.begin() + 49 * W + 211, 40);  // row 49
    const std::vector<uint8_t> before = capture;
    swing::MeltRows(capture.data(), 51);
    auto at = [&](int x, int y) { return capture[y * W + x]; };
    // (109, 50): row 49 above (40 each), column 108 left and below-left (0), 16 elsewhere.
    EXPECT_EQ(at(109, 50), (3 * 40 + 0 + 16 + 0 + 16 + 16) >> 3);
    // (110, 50): its left neighbour (109, 50) already holds this frame's value.
    EXPECT_EQ(at(110, 50), (3 * 40 + at(109, 50) + 16 + 3 * 16) >> 3);
    // (110, 51): so do the three above it.
    const int above = at(109, 50) + at(110, 50) + at(111, 50);
    EXPECT_EQ(at(110, 51), (above + at(109, 51) + 16 + 48) >> 3);
    // Nothing outside rows 50..51 and columns 109..209 changes.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < W; ++x) {
            if (y < 50 || y > 51 || x < 109 || x > 209) {
                ASSERT_EQ(capture[y * W + x], before[y * W + x]) << x << "," << y;
            }
        }
    }
}

}  // namespace
