// Grain collection, moves and the shutter on plain buffers.
#include "effects/grains/grains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "effects/grains/shutter.h"

namespace {

using grains::ChangedSpan;
using grains::Grain;
using grains::GrainList;

constexpr int W = grains::kRowBytes;

struct Work {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(grains::kBufferBytes, 0);
    uint8_t& at(int x, int y) { return bytes[y * W + x]; }
};

uint16_t Pos(int x, int y) {
    return static_cast<uint16_t>(y * W + x);
}

TEST(CollectGrains, BottomRowFirstLeftToRightOverTheWholeWindow) {
    Work work;
    work.at(100, 90) = 7;
    work.at(57, 114) = 3;   // the window's bottom-left corner, below the logo's rows
    work.at(263, 114) = 4;  // and its bottom-right, right of the logo's columns
    work.at(263, 86) = 5;
    work.at(56, 100) = 9;  // just outside: left, below, above
    work.at(150, 115) = 9;
    work.at(150, 85) = 9;
    GrainList list;
    ASSERT_TRUE(grains::CollectGrains(work.bytes.data(), list));
    ASSERT_EQ(list.count, 4);
    // The order matters as much as the content: row 114 comes before 90 and 86 although it lies
    // last in memory, and MoveGrains relies on that.
    EXPECT_EQ(list.grains[0].position, Pos(57, 114));
    EXPECT_EQ(list.grains[1].position, Pos(263, 114));
    EXPECT_EQ(list.grains[2].position, Pos(100, 90));
    EXPECT_EQ(list.grains[3].position, Pos(263, 86));
    EXPECT_EQ(list.grains[2].colour, 7);
}

TEST(CollectGrains, TakesExactly3999AndRefusesThe4000th) {
    for (const int pixels : {3999, 4000}) {
        Work work;
        for (int i = 0; i < pixels; ++i) {
            // Fills the 207 window columns from the bottom row up. Pixel number 4000 (i = 3999)
            // lands at column 57 + 66 = 123, row 114 - 19 = 95, still well inside the window, so
            // only the limit can refuse it.
            work.at(57 + i % 207, 114 - i / 207) = 1;
        }
        GrainList list;
        EXPECT_EQ(grains::CollectGrains(work.bytes.data(), list), pixels == 3999) << pixels;
        // The count is the same in both cases: the 4000th pixel is turned down before it is
        // stored.
        EXPECT_EQ(list.count, 3999);
    }
}

// One grain at (x, y), the pixels in its way, and the place where it must be after a single move.
struct MoveCase {
    const char* name;
    int16_t step;
    int x, y;
    std::vector<std::pair<int, int>> taken;  // occupied pixels around the grain
    int end_x, end_y;
};

TEST(MoveGrain, TriesStraightThenLeftThenRightAndStaysWhenAllAreTaken) {
    const int16_t down = grains::kFallStep;
    const int16_t up = grains::kRiseStep;
    const std::vector<MoveCase> cases = {
        {"falls", down, 100, 100, {}, 100, 101},
        {"slides down-left", down, 100, 100, {{100, 101}}, 99, 101},
        {"slides down-right", down, 100, 100, {{100, 101}, {99, 101}}, 101, 101},
        {"stays when all three are taken",
         down,
         100,
         100,
         {{99, 101}, {100, 101}, {101, 101}},
         100,
         100},
        {"rises", up, 100, 100, {}, 100, 99},
        {"slides up-left", up, 100, 100, {{100, 99}}, 99, 99},
        {"slides up-right", up, 100, 100, {{100, 99}, {99, 99}}, 101, 99},
        {"stays under a full row", up, 100, 100, {{99, 99}, {100, 99}, {101, 99}}, 100, 100},
        // Moves that would leave rows 0..199 are blocked, even where an offset stays inside.
        {"blocked on the last row", down, 0, 199, {}, 0, 199},
        {"blocked on the first row", up, 319, 0, {}, 319, 0},
        {"no down-right past the last byte", down, 319, 198, {{319, 199}, {318, 199}}, 319, 198},
        {"no up-left before the first byte", up, 0, 1, {{0, 0}}, 1, 0},
    };
    for (const MoveCase& c : cases) {
        Work work;
        for (const auto& [x, y] : c.taken) {
            // Obstacles are 2 and the grain is 9, so counting the 9s below counts copies of the
            // grain alone.
            work.at(x, y) = 2;
        }
        work.at(c.x, c.y) = 9;
        Grain grain{Pos(c.x, c.y), 9};
        ChangedSpan span;
        // In the last case the grain starts at offset 320 and aims at 0, which is taken. Left of
        // that wraps to 65535 and is refused, so it ends at offset 1. In the case before it, the
        // right diagonal would be offset 64000, just past the end.
        grains::MoveGrain(work.bytes.data(), grain, c.step, span);
        EXPECT_EQ(grain.position, Pos(c.end_x, c.end_y)) << c.name;
        EXPECT_EQ(work.at(c.end_x, c.end_y), 9) << c.name;
        // Exactly one 9 shows that the old pixel was erased, and that a blocked grain was drawn
        // again after being erased.
        EXPECT_EQ(std::count(work.bytes.begin(), work.bytes.end(), 9), 1) << c.name;
        // The span covers both the old and the new place: a fall from (100, 100) gives 32100 to
        // 32420. For a grain that stays, both ends are its own position.
        EXPECT_EQ(span.lowest, std::min(Pos(c.x, c.y), grain.position)) << c.name;
        EXPECT_EQ(span.highest, std::max(Pos(c.x, c.y), grain.position)) << c.name;
    }
}

TEST(MoveGrains, NearestToTheMotionFirstSoATouchingColumnMovesTogether) {
    for (const int16_t step : {grains::kFallStep, grains::kRiseStep}) {
        Work work;
        for (int y = 90; y <= 110; ++y) {
            work.at(160, y) = 5;
        }
        GrainList list;
        ASSERT_TRUE(grains::CollectGrains(work.bytes.data(), list));
        ChangedSpan span;
        // When falling, the grain in row 110 goes first and frees its place for the one in row
        // 109, and so on up. In the opposite order the grain in row 90 would find row 91 taken and
        // slide off to the left.
        grains::MoveGrains(work.bytes.data(), list, step, span);
        const int shift = step > 0 ? 1 : -1;
        for (int y = 90; y <= 110; ++y) {
            EXPECT_EQ(work.at(160, y + shift), 5) << step << " row " << y;
        }
        // Only the row at the tail of the column is left empty.
        EXPECT_EQ(work.at(160, step > 0 ? 90 : 110), 0) << step;
    }
}

TEST(MoveGrains, AStalledGrainMovesOnceItsNeighbourHasMovedAway) {
    Work work;
    for (const int x : {99, 100, 102}) {
        work.at(x, 101) = 40;
    }
    // The first grain slides down-right onto the only free target of the one beside it,
    // which has to wait a frame.
    work.at(100, 100) = 1;
    work.at(101, 100) = 2;
    GrainList list;
    // The list is written by hand because CollectGrains would also pick up the three obstacles,
    // which lie inside the window, and they would fall too.
    list.grains[0] = {Pos(100, 100), 1};
    list.grains[1] = {Pos(101, 100), 2};
    list.count = 2;
    ChangedSpan span;
    grains::MoveGrains(work.bytes.data(), list, grains::kFallStep, span);
    EXPECT_EQ(list.grains[0].position, Pos(101, 101));
    // Below it is now the first grain, and both diagonals, columns 100 and 102, hold obstacles.
    EXPECT_EQ(list.grains[1].position, Pos(101, 100));
    grains::MoveGrains(work.bytes.data(), list, grains::kFallStep, span);
    EXPECT_EQ(list.grains[0].position, Pos(101, 102));
    // The first grain dropped to row 102 earlier in the same call, so the place straight below was
    // free again.
    EXPECT_EQ(list.grains[1].position, Pos(101, 101));
}

TEST(MoveGrains, GrainsNeverShareAPositionAndNothingIsLost) {
    // A scattered heap falling onto a floor with gaps, a second floor below.
    Work work;
    for (int x = 0; x < W; ++x) {
        // Every seventh column is a hole. Both floors lie below the window, so they are never
        // collected and stay where they are.
        work.at(x, 150) = x % 7 == 0 ? 0 : 40;
        work.at(x, 199) = 40;
    }
    for (int y = 86; y <= 114; ++y) {
        for (int x = 57; x <= 263; ++x) {
            // Picks every third pixel of a row, 69 of 207, which makes 2001 grains over 29 rows
            // and stays under the limit of 3999.
            if ((x * 7 + y * 13) % 3 == 0) {
                work.at(x, y) = static_cast<uint8_t>(1 + (x + y) % 31);
            }
        }
    }
    GrainList list;
    ASSERT_TRUE(grains::CollectGrains(work.bytes.data(), list));
    // Counts the floors as well as the grains, so a grain overwriting a floor pixel would lower
    // the total too.
    const long nonzero =
        std::count_if(work.bytes.begin(), work.bytes.end(), [](uint8_t b) { return b != 0; });
    for (int frame = 0; frame < 150; ++frame) {
        ChangedSpan span;
        grains::MoveGrains(work.bytes.data(), list, grains::kFallStep, span);
        std::set<uint16_t> seen;
        for (int i = 0; i < list.count; ++i) {
            const Grain& g = list.grains[i];
            // The insertion fails if an earlier grain of the list already holds this position.
            ASSERT_TRUE(seen.insert(g.position).second) << "frame " << frame;
            // Position and buffer must agree after every frame, otherwise the next move would
            // erase another grain's pixel.
            ASSERT_EQ(work.bytes[g.position], g.colour) << "frame " << frame;
        }
        ASSERT_EQ(
            std::count_if(work.bytes.begin(), work.bytes.end(), [](uint8_t b) { return b != 0; }),
            nonzero);
    }
}

TEST(ChangedSpan, EmptyUntilWritten) {
    ChangedSpan span;
    EXPECT_TRUE(span.Empty());
    // The two offsets used here, 0 and 63999, equal the starting values of highest and lowest.
    // Widen(0) therefore changes only lowest, and Widen(63999) after the reset changes only
    // highest, yet either must end the empty state.
    span.Widen(0);
    EXPECT_FALSE(span.Empty());
    span.Reset();
    span.Widen(63999);
    EXPECT_EQ(span.lowest, 63999);
    EXPECT_EQ(span.highest, 63999);
}

TEST(Shutter, FortySevenStepsDrawTheOuterRowsOutIntoTrails) {
    std::vector<uint8_t> screen(grains::kBufferBytes);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < W; ++x) {
            // Each row is filled with its own number, so a byte read at the end names the row it
            // came from.
            screen[y * W + x] = static_cast<uint8_t>(y);
        }
    }
    grains::Shutter shutter;
    int steps = 0;
    bool closed = false;
    while (!closed) {
        closed = grains::ShutterStep(screen.data(), shutter);
        ++steps;
    }
    // The gap between the bands is 148 - (30 + 24) = 94 rows and shrinks by two a step, hence 47.
    // The bands then start at rows 77 and 101.
    EXPECT_EQ(steps, 47);
    // One column can stand for the whole row, since the rows are uniform and the shutter moves
    // whole rows.
    auto row = [&](int y) { return screen[y * W + 5]; };
    for (int y = 0; y < 200; ++y) {
        int expected = y;  // rows 0..29 and 172..199 untouched
        if (y >= 30 && y <= 76) {
            expected = 30;  // the upper band's first row, drawn out
        } else if (y >= 77 && y <= 100) {
            expected = 30 + (y - 77);  // the upper band, rows 30..53
        } else if (y >= 101 && y <= 124) {
            expected = 148 + (y - 101);  // the lower band, rows 148..171
        } else if (y >= 125 && y <= 171) {
            expected = 171;  // the lower band's last row, drawn out
        }
        EXPECT_EQ(row(y), expected) << "row " << y;
    }
}

}  // namespace
