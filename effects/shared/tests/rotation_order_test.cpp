/*
 * Pins the exact integer results of the rotation, the angle stepping and the two depth orders. The
 * expected values depend on the rounding, the 16-bit wrap and the tie rules, so a change to any of
 * these shows up here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/shared/depth_order.h"
#include "effects/shared/rotation.h"

namespace {

TEST(Rotation, ShiftRoundsDownWhereTheCubeFrameTruncates) {
    // The cube corner (30, 30, -30) at the start angles (180, 0, 0): -3810 / 128 is -29.8.
    const fx::Point3 corner{30, 30, -30};
    const fx::AxisAngles start{180, 0, 0};
    // Shifting takes y to -30 on the x turn and again to -30 on the z turn, while truncating gives
    // -29 and then -28. The positive x and z go to 29 and then 28 either way, because a turn by 0
    // still multiplies by 127 / 128.
    const fx::Point3 shifted = fx::Rotate(corner, start);
    const fx::Point3 truncated = fx::Rotate(corner, start, fx::RotationMath::wide_truncate);
    EXPECT_EQ((std::vector<int>{shifted.x, shifted.y, shifted.z}), (std::vector<int>{28, -30, 28}));
    EXPECT_EQ((std::vector<int>{truncated.x, truncated.y, truncated.z}),
              (std::vector<int>{28, -28, 28}));
}

TEST(Rotation, ProductsWrapAtSixteenBits) {
    // 300 x 127 = 38100 does not fit 16 bits: it wraps to -27436, >> 7 gives -215; the z turn
    // then gives (-215 x 127) >> 7 = -214. In 32 bits: 38100 / 128 = 297, 37719 / 128 = 294.
    EXPECT_EQ(fx::Rotate({300, 0, 0}, {0, 0, 0}).x, -214);
    EXPECT_EQ(fx::Rotate({300, 0, 0}, {0, 0, 0}, fx::RotationMath::wide_truncate).x, 294);
}

TEST(Rotation, AnglesWrapOnceAt360AndBelowZero) {
    struct Case {
        int16_t start, step, expected;
    } cases[] = {{357, 3, 360}, {358, 3, 1}, {2, -3, 359}, {0, 0, 0}};
    for (const Case& c : cases) {
        fx::AxisAngles angles{c.start, c.start, c.start};
        fx::StepAngles(angles, {c.step, c.step, c.step});
        EXPECT_EQ(angles.a1, c.expected) << c.start << " + " << c.step;
        EXPECT_EQ(angles.a3, c.expected);
    }
}

// TakeDeepest accepts this bare type, so it needs nothing of a face but its depth.
struct Face {
    int32_t depth;
};

TEST(DepthOrder, DeepestFaceFirstAndTheLowestNumberWinsATie) {
    Face faces[] = {{5}, {7}, {7}, {3}};
    std::vector<int> picks;
    for (int i = 0; i < 4; ++i) {
        picks.push_back(fx::TakeDeepest(faces, 4));
    }
    EXPECT_EQ(picks, (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(faces[3].depth, fx::kTakenDepth);
}

TEST(DepthOrder, FarFirstOrderPutsALaterItemFirstAmongEqualDepths) {
    // Items 1, 2 and 4 share depth 3 and come out as 4, 2, 1, the opposite tie rule to TakeDeepest
    // above.
    const int32_t depths[] = {1, 3, 3, 0, 3};
    uint8_t order[5];
    fx::BuildFarFirstOrder(
        5, [&](int i) { return depths[i]; }, order);
    EXPECT_EQ(std::vector<int>(order, order + 5), (std::vector<int>{4, 2, 1, 0, 3}));
}

}  // namespace
