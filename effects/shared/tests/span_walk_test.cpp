/*
 * Checks the points WalkEdge visits, first collected directly and then as spans recorded through
 * RecordEdge. The cases cover both major axes, both directions and an edge without length.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "effects/shared/span_table.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

Points Walk(int x1, int y1, int x2, int y2) {
    Points points;
    fx::WalkEdge(x1, y1, x2, y2, [&points](int32_t x, int32_t y) { points.emplace_back(x, y); });
    return points;
}

struct WalkCase {
    const char* name;
    int x1, y1, x2, y2;
    Points expected;
};

TEST(EdgeWalker, VisitsBresenhamPointsWithoutTheEndPoint) {
    // In the x-major case the error starts at 2. The first step makes it 4, which does not exceed
    // 4; the second makes it 6, so y rises to 1 at x = 2.
    const WalkCase cases[] = {
        {"x-major", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"y-major", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"diagonal walks y-major, one point a row", 3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}}},
        {"horizontal", 0, 7, 3, 7, {{0, 7}, {1, 7}, {2, 7}}},
        {"backwards x-major", 4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
        {"a single point visits nothing", 5, 5, 5, 5, {}},
    };
    for (const WalkCase& c : cases) {
        EXPECT_EQ(Walk(c.x1, c.y1, c.x2, c.y2), c.expected) << c.name;
    }
}

TEST(EdgeWalker, RecordsOnScreenRowsUnclampedAndNotTheEndPoint) {
    fx::SpanTable spans;
    fx::MarkAllEmpty(spans);
    fx::RecordEdge(spans, {-400, 1}, {500, 1});
    // Visits rows -5 to -1, all ignored, and stops before row 0, which therefore stays empty.
    fx::RecordEdge(spans, {10, -5}, {10, 0});
    // Of rows 205 down to 199 only the last is on the screen, and x has reached 12 by then; row
    // 198 is the end point.
    fx::RecordEdge(spans, {10, 205}, {12, 198});
    for (int y = 0; y < fx::kSpanRows; ++y) {
        EXPECT_EQ(spans.rows[y].empty, (y == 1 || y == 199) ? 0 : 1) << "row " << y;
    }
    // The table keeps x beyond the screen (the fill clamps); 500 itself is the end point.
    EXPECT_EQ(spans.rows[1].left, -400);
    EXPECT_EQ(spans.rows[1].right, 499);
    EXPECT_EQ(spans.rows[199].left, 12);
    EXPECT_EQ(spans.rows[199].right, 12);
}

}  // namespace
