/*
 * Checks which pixels shapes cover, then mask growth and bevel shading on small images. Most shape
 * tests turn spans into a set of pixels through pixels_of, which also reports a pixel covered
 * twice, and compare sets or counts. The expected numbers follow from pixel centres lying at half
 * coordinates.
 */
#include "lib/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "lib/bevel.h"
#include "lib/mask.h"

namespace assetlib {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

PixelSet pixels_of(const Spans& spans) {
    PixelSet out;
    for (const Span& s : spans) {
        for (int x = s.x0; x < s.x1; ++x) {
            EXPECT_TRUE(out.insert({x, s.y}).second) << "pixel covered twice: " << x << "," << s.y;
        }
    }
    return out;
}

TEST(Polygon, TriangleCoversThePixelsWhoseCentresItHolds) {
    const PointF triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    // The slanted edge meets row 0 at x = 3.5, exactly the centre of column 3, which is left out.
    // Row 3 loses its only candidate the same way and has no span.
    const Spans expected = {{0, 0, 3}, {1, 0, 2}, {2, 0, 1}};
    EXPECT_EQ(polygon_spans(triangle), expected);
}

TEST(Polygon, IntegerRectangleIsExactlyTheRect) {
    const PointF corners[] = {{2, 1}, {7, 1}, {7, 4}, {2, 4}};
    EXPECT_EQ(polygon_spans(corners), rect_spans({2, 1, 5, 3}));
}

TEST(Polygon, NeighboursSharingAnEdgeNeitherOverlapNorLeaveGaps) {
    const PointF a{1.3, 0.7}, b{9.6, 2.2}, c{8.1, 9.4}, d{0.4, 6.9};
    const PointF whole[] = {a, b, c, d};
    // Both halves use the diagonal b-d, but run along it in opposite directions.
    const PointF left[] = {a, b, d};
    const PointF right[] = {b, c, d};
    const PixelSet all = pixels_of(polygon_spans(whole));
    PixelSet halves = pixels_of(polygon_spans(left));
    for (const auto& p : pixels_of(polygon_spans(right))) {
        EXPECT_TRUE(halves.insert(p).second) << "shared pixel " << p.first << "," << p.second;
    }
    // Overlaps were caught by the inserts above; comparing with the whole shape finds gaps.
    EXPECT_EQ(halves, all);
}

TEST(Polygon, FillRuleDecidesTheCentreOfAStar) {
    std::vector<PointF> star;
    for (int k = 0; k < 5; ++k) {
        // Each corner is 144 degrees after the last, so the outline crosses itself and goes round
        // the centre twice. Two is not zero, but it is even.
        const double angle = -std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
        star.push_back({20 + 15 * std::cos(angle), 20 + 15 * std::sin(angle)});
    }
    const PixelSet nonzero = pixels_of(polygon_spans(star, FillRule::NonZero));
    const PixelSet evenodd = pixels_of(polygon_spans(star, FillRule::EvenOdd));
    EXPECT_TRUE(nonzero.count({20, 20}));
    EXPECT_FALSE(evenodd.count({20, 20}));
    EXPECT_TRUE(evenodd.count({20, 8}));  // a point of the star is filled either way
}

TEST(Circle, SymmetricWithTheAreaOfACircle) {
    // 10.5 is the centre of pixel 10, so column x mirrors to 20 - x.
    const PixelSet disc = pixels_of(circle_spans({10.5, 10.5}, 6.0));
    EXPECT_NEAR(double(disc.size()), std::numbers::pi * 36, 6.0);
    for (const auto& [x, y] : disc) {
        EXPECT_TRUE(disc.count({20 - x, y}) && disc.count({x, 20 - y}));
    }
}

TEST(Line, IncludesBothEndsAndClips) {
    Image image(8, 8);
    draw_line(image, {1, 6}, {6, 2}, 9);
    EXPECT_EQ(image(1, 6), 9);
    EXPECT_EQ(image(6, 2), 9);
    EXPECT_EQ(histogram(image)[9], 6);  // one pixel per column of the longer axis
    draw_line(image, {-5, 0}, {20, 0}, 3);
    // Only columns 0 to 7 of the line lie inside the image.
    EXPECT_EQ(histogram(image)[3], 8);
}

TEST(Grow, OnePixelBecomesARoundPenOfTheRadius) {
    Mask dot(1, 1);
    dot.set(0, 0, 200);
    const Mask one = grow(dot, 1);
    ASSERT_EQ(one.width, 3);
    // The diagonal neighbours are 1.41 away, within a radius of 1.5, so the whole 3 x 3 square is
    // filled.
    EXPECT_EQ(coverage_sum(one), 9 * 200);
    const Mask two = grow(dot, 2);
    // The grown mask is 5 x 5 with the dot at (2, 2). Its corner is 2.83 away.
    EXPECT_EQ(two.get(2, 0), 200);  // straight out
    EXPECT_EQ(two.get(0, 0), 0);    // the corner is beyond a radius of 2.5
}

TEST(Bevel, LightFromTopLeftBrightensTopLeftRims) {
    Image image(20, 20);
    BevelStyle style;
    style.width = 3;
    style.ramp = {100, 131};
    bevel_rect(image, {2, 2, 16, 16}, style);
    // The rect ends at row and column 17. Samples sit halfway along each side, clear of the
    // corners, and (10, 10) lies well inside the rim of 3.
    const int top = image(10, 2), left = image(2, 10), face = image(10, 10);
    const int bottom = image(10, 17), right = image(17, 10);
    EXPECT_GT(top, face);
    EXPECT_GT(left, face);
    EXPECT_LT(bottom, face);
    EXPECT_LT(right, face);
    EXPECT_EQ(image(1, 1), 0);  // nothing outside the shape
}

}  // namespace
}  // namespace assetlib
