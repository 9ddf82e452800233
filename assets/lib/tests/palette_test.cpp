/*
 * Checks how colours are laid over palette ranges and how they are looked up again. A
 * parameterised test runs each ramp style through the same rules, and single tests cover cycles,
 * HSV conversion, dithering and the nearest-entry search. Components are 6-bit, 0..63, so many
 * limits here allow for rounding to whole levels.
 */
#include "lib/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace assetlib {
namespace {

struct RampCase {
    const char* name;
    Ramp ramp;
    Rgb from;
    Rgb to;
    RampStyle style;
};

class RampShape : public testing::TestWithParam<RampCase> {};

TEST_P(RampShape, HitsBothEndsAndMovesOneWay) {
    const RampCase& c = GetParam();
    Palette palette;
    // Marks the neighbour before the first entry: 19 for the ramp 20..60, but 201 for the
    // descending 200..140.
    palette[c.ramp.first - (c.ramp.last >= c.ramp.first ? 1 : -1)] = rgb(1, 2, 3);
    set_ramp(palette, c.ramp, c.from, c.to, c.style);
    EXPECT_EQ(palette[c.ramp.first], c.from);
    EXPECT_EQ(palette[c.ramp.last], c.to);
    // The entry just outside the ramp is left alone.
    EXPECT_EQ(palette[c.ramp.first - (c.ramp.last >= c.ramp.first ? 1 : -1)], rgb(1, 2, 3));
    auto component = [](Rgb v, int k) { return k == 0 ? v.r : k == 1 ? v.g : v.b; };
    for (int k = 0; k < 3; ++k) {
        const int direction = component(c.to, k) - component(c.from, k);
        for (int i = 1; i < c.ramp.size(); ++i) {
            const int step =
                component(palette[c.ramp.step(i)], k) - component(palette[c.ramp.step(i - 1)], k);
            // Multiplying by the direction lets one test serve rising and falling components. Zero
            // is accepted because rounding may repeat a level on a long ramp.
            EXPECT_GE(step * direction, 0) << "component " << k << " at step " << i;
            // A component equal at both ends, such as blue in the smooth case, must not move at
            // all.
            EXPECT_TRUE(direction != 0 || step == 0);
        }
    }
}

// The lambda names each test after its case, so names must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Styles, RampShape,
    testing::Values(
        RampCase{"linear", {20, 60}, rgb(0, 10, 63), rgb(63, 40, 0), {}},
        RampCase{"descending", {200, 140}, rgb(5, 5, 5), rgb(60, 30, 10), {}},
        RampCase{"gamma", {1, 64}, rgb(0, 0, 0), rgb(63, 63, 63), {{Curve::Gamma, 2.2}}},
        RampCase{"smooth", {100, 107}, rgb(63, 0, 0), rgb(0, 63, 0), {{Curve::SmoothStep}}},
        RampCase{"ease_in", {3, 247}, rgb(0, 0, 8), rgb(63, 63, 40), {{Curve::EaseIn}}},
        RampCase{"ease_out", {30, 40}, rgb(63, 63, 63), rgb(0, 20, 0), {{Curve::EaseOut}}},
        RampCase{"linear_light",
                 {65, 185},
                 rgb(4, 0, 10),
                 rgb(60, 50, 63),
                 {{}, ColourSpace::LinearLight}},
        RampCase{"two_entries", {8, 9}, rgb(1, 1, 1), rgb(2, 3, 4), {}}),
    [](const testing::TestParamInfo<RampCase>& info) { return std::string(info.param.name); });

TEST(Cycle, WrapsAsSmoothlyAsItSteps) {
    Palette palette;
    const Rgb colours[] = {rgb(63, 0, 0), rgb(0, 63, 20), rgb(10, 10, 63)};
    const Ramp ramp{1, 255};
    set_cycle(palette, ramp, colours);
    // Distance between two entries, taken as the largest change in a single component.
    auto jump = [&](int a, int b) {
        return std::max({std::abs(palette[a].r - palette[b].r),
                         std::abs(palette[a].g - palette[b].g),
                         std::abs(palette[a].b - palette[b].b)});
    };
    int largest = 0;
    for (int i = 2; i <= 255; ++i) {
        largest = std::max(largest, jump(i - 1, i));
    }
    EXPECT_EQ(palette[1], colours[0]);
    // Three colours make three legs, about 85 entries each if spread evenly, and no component
    // moves more than 63 in a leg. Steps should therefore stay near one level.
    EXPECT_LE(largest, 2);
    // Entry 255 is followed by entry 1 when the colours rotate, so this seam must be no rougher
    // than the steps inside.
    EXPECT_LE(jump(255, 1), largest);
}

TEST(Hsv, PrimariesAndRoundTrip) {
    EXPECT_EQ(hsv(0, 1, 1), rgb(63, 0, 0));
    EXPECT_EQ(hsv(120, 1, 1), rgb(0, 63, 0));
    EXPECT_EQ(hsv(240, 1, 1), rgb(0, 0, 63));
    // Hue wraps round the circle, so -60 is 300, magenta.
    EXPECT_EQ(hsv(-60, 1, 1), rgb(63, 0, 63));
    // Without saturation the hue has no effect; 0.5 * 63 = 31.5 rounds up to 32.
    EXPECT_EQ(hsv(77, 0, 0.5), rgb(32, 32, 32));
    for (double h = 0; h < 360; h += 25) {
        const Hsv back = to_hsv(hsv(h, 0.8, 0.9));
        // At this saturation and value about 45 levels span 60 degrees of hue, so one level is
        // worth about 1.3 degrees.
        EXPECT_NEAR(back.hue, h, 2.0);
        EXPECT_NEAR(back.saturation, 0.8, 0.03);
        EXPECT_NEAR(back.value, 0.9, 0.02);
    }
}

TEST(Dither, Bayer4TileAveragesToTheShade) {
    const Ramp ramp{10, 13};  // four steps: shade 0.5 lies half way between 11 and 12
    for (double t : {0.0, 0.1, 0.5, 0.77, 1.0}) {
        double sum = 0;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int index = ramp.dithered(t, x, y, Dither::Bayer4);
                ASSERT_TRUE(ramp.contains(index));
                sum += index - ramp.first;
            }
        }
        // The tile can only show sixteenths of a step. Shade 0.77 lies at 2.31, five of 16 pixels
        // round up, and the mean is 2.3125.
        EXPECT_NEAR(sum / 16.0, t * 3, 1.0 / 16.0) << "shade " << t;
    }
}

TEST(Nearest, PicksTheClosestEntryWithinTheRange) {
    Palette palette;
    palette[3] = rgb(60, 0, 0);
    palette[40] = rgb(50, 5, 5);
    palette[41] = rgb(10, 10, 10);
    EXPECT_EQ(nearest_entry(palette, rgb(63, 0, 0)), 3);
    // Entry 3 is still closer, but the range shuts it out; 40 then beats 41.
    EXPECT_EQ(nearest_entry(palette, rgb(63, 0, 0), {40, 41}), 40);
}

}  // namespace
}  // namespace assetlib
