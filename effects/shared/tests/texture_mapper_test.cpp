// The quad texture mapper: its table walks, its Bresenham walk and the quads it draws.
#include "effects/shared/texture_mapper.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "effects/shared/bresenham_walk.h"
#include "effects/shared/table_walk.h"

namespace {

constexpr int16_t kUnwritten = -7;

std::vector<int16_t> Walk(void (*walk)(int16_t*, int, int), int n, int m) {
    std::vector<int16_t> table(24, kUnwritten);
    walk(table.data(), n, m);
    return table;
}

struct WalkCase {
    const char* name;
    void (*walk)(int16_t*, int, int);
    int n;
    int m;
    std::vector<int16_t> expected;  // the entries up to and including index n
};

TEST(TableWalk, FillsTheTableAndLeavesTheEntryAtTheIndexExtent) {
    const std::vector<WalkCase> cases = {
        {"index-major", fx::WalkIndexMajor, 5, 3, {0, 0, 1, 2, 2, kUnwritten}},
        {"index-major, no value", fx::WalkIndexMajor, 4, 0, {0, 0, 0, 0, kUnwritten}},
        {"index-major, equal extents", fx::WalkIndexMajor, 3, 3, {0, 1, 2, kUnwritten}},
        {"value-major, last value stays", fx::WalkValueMajor, 3, 7, {1, 3, 6, kUnwritten}},
        {"value-major, equal extents", fx::WalkValueMajor, 4, 4, {0, 1, 2, 3, kUnwritten}},
        // Few indexes for many values: the last values land on index n.
        {"value-major, n small", fx::WalkValueMajor, 1, 10, {5, 9}},
        {"value-major, n zero", fx::WalkValueMajor, 0, 5, {4}},
    };
    for (const WalkCase& c : cases) {
        const std::vector<int16_t> table = Walk(c.walk, c.n, c.m);
        EXPECT_EQ(std::vector<int16_t>(table.begin(), table.begin() + c.n + 1), c.expected)
            << c.name;
    }
}

TEST(TableWalk, TextureTablesAreIndexMajorOnlyWhenTheIndexExtentIsLarger) {
    EXPECT_EQ(Walk(fx::WalkTextureTable, 5, 3), Walk(fx::WalkIndexMajor, 5, 3));
    EXPECT_EQ(Walk(fx::WalkTextureTable, 3, 3), Walk(fx::WalkValueMajor, 3, 3));
    EXPECT_EQ(Walk(fx::WalkTextureTable, 3, 7), Walk(fx::WalkValueMajor, 3, 7));
}

std::vector<fx::ScreenPoint> WalkPoints(fx::ScreenPoint from, fx::ScreenPoint to) {
    std::vector<fx::ScreenPoint> points;
    fx::BresenhamWalk w = fx::StartWalk(from, to);
    while (!fx::WalkFinished(w)) {
        points.push_back(fx::WalkPoint(w));
        fx::WalkStep(w);
    }
    return points;
}

TEST(BresenhamWalk, StepsAlongTheMajorAxisAndStopsBeforeTheEnd) {
    using P = fx::ScreenPoint;
    // x-major only when strictly longer; a diagonal walks on y.
    EXPECT_EQ(WalkPoints({0, 0}, {4, 1}), (std::vector<P>{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
    EXPECT_EQ(WalkPoints({0, 0}, {-2, -2}), (std::vector<P>{{0, 0}, {-1, -1}}));
    EXPECT_EQ(WalkPoints({5, 5}, {5, 8}), (std::vector<P>{{5, 5}, {5, 6}, {5, 7}}));
    EXPECT_TRUE(WalkPoints({3, 3}, {3, 3}).empty());
    // A unit diagonal finishes on its major axis one column short of its end.
    fx::BresenhamWalk w = fx::StartWalk({0, 0}, {1, 1});
    fx::WalkStep(w);
    EXPECT_TRUE(fx::WalkFinished(w));
    EXPECT_EQ(fx::WalkPoint(w), (P{0, 1}));
}

// A 16 x 16 texture whose texel names its own row and column.
constexpr int kSide = 16;
std::vector<uint8_t> CodedTexture() {
    std::vector<uint8_t> t(kSide * kSide);
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            t[r * kSide + c] = static_cast<uint8_t>(r * kSide + c);
        }
    }
    return t;
}

struct Recorder {
    std::map<std::pair<int, int>, uint8_t> pixels;  // the last texel plotted at each point
    int plots = 0;
    void operator()(int x, int y, uint8_t texel) {
        pixels[{x, y}] = texel;
        ++plots;
    }
};

Recorder Map(fx::ScreenPoint p0, fx::ScreenPoint p1, fx::ScreenPoint p2, fx::ScreenPoint p3,
             fx::MapperTables* tables_out = nullptr) {
    static const std::vector<uint8_t> texture = CodedTexture();
    fx::MapperTables tables;
    Recorder plot;
    fx::MapQuad(tables, fx::QuadTexture{texture.data(), kSide, kSide - 1, kSide - 1}, p0, p1, p2,
                p3, plot);
    if (tables_out != nullptr) {
        *tables_out = tables;
    }
    return plot;
}

int Row(uint8_t texel) {
    return texel / kSide;
}
int Column(uint8_t texel) {
    return texel % kSide;
}

TEST(QuadTextureMapper, SpansRunFromTheLeadingEdgeWithRowsAlongItAndColumnsAcross) {
    // P0-P1 (length 8) leads; P3-P2 (length 4) trails.
    fx::MapperTables tables;
    const Recorder r = Map({0, 0}, {0, 8}, {12, 6}, {12, 2}, &tables);
    for (int k = 0; k < 8; ++k) {
        const uint8_t start = r.pixels.at({0, k});
        EXPECT_EQ(Row(start), tables.row[k]) << k;
        EXPECT_EQ(Column(start), 0) << "column 0 lies along P0-P1";
    }
    // The trailing edge's points are span ends: never drawn.
    EXPECT_EQ(r.pixels.count({12, 2}), 0u);
    EXPECT_EQ(r.pixels.count({12, 5}), 0u);
    // The far end of a span reaches toward the last column.
    EXPECT_GE(Column(r.pixels.at({11, 3})), kSide - 3);
}

TEST(QuadTextureMapper, ColumnsAreReversedWhenTheOtherEdgeIsLongerOrAsLong) {
    for (const int16_t trailing : {int16_t{8}, int16_t{2}}) {
        // P3-P2 is 8 long: it leads; on the tie (P0-P1 also 8) it leads too.
        const Recorder r = Map({0, 0}, {0, trailing}, {10, 8}, {10, 0});
        const uint8_t at_p3 = r.pixels.at({10, 0});
        EXPECT_EQ(Column(at_p3), kSide - 1) << "spans start on P3-P2 with the last column";
        EXPECT_LE(Column(r.pixels.at({1, 0})), 1) << "and end toward column 0 at P0-P1";
        EXPECT_EQ(r.pixels.count({0, 0}), 0u);
    }
}

TEST(QuadTextureMapper, ATrailingEdgeOfLengthZeroDrawsAFanTowardOnePoint) {
    // A pole face: P3 = P2.
    const fx::ScreenPoint pole{4, 6};
    const Recorder r = Map({0, 0}, {8, 0}, pole, pole);
    EXPECT_EQ(r.pixels.count({4, 6}), 0u);
    for (int x = 0; x < 8; ++x) {
        // Value-major, index 0 keeps the last of its values: column 0 or 1.
        EXPECT_LE(Column(r.pixels.at({x, 0})), 1) << "every span starts on P0-P1";
    }
    // Every span ends next to the pole: no pixel lies below it.
    for (const auto& [point, texel] : r.pixels) {
        EXPECT_LT(point.second, pole.y);
    }
    EXPECT_GT(r.pixels.count({4, 5}), 0u);
}

TEST(QuadTextureMapper, ALeadingEdgeOfLengthZeroDrawsNothing) {
    EXPECT_EQ(Map({0, 0}, {0, 0}, {10, 5}, {10, 5}).plots, 0);
    // Degenerate, but not empty: both edges single points apart draw nothing as well.
    EXPECT_EQ(Map({3, 3}, {3, 3}, {3, 3}, {3, 3}).plots, 0);
}

TEST(QuadTextureMapper, AnEdgeOnQuadDrawsAlongOneRow) {
    // All four corners on row 40, as the title logo approaches edge-on.
    const Recorder r = Map({100, 40}, {102, 40}, {220, 40}, {218, 40});
    ASSERT_GT(r.plots, 0);
    for (const auto& [point, texel] : r.pixels) {
        EXPECT_EQ(point.second, 40);
    }
}

}  // namespace
