/*
 * Holds the random generator, the value noise and the plasma fields to being repeatable and within
 * their ranges. Most checks run the same call twice with equal arguments, then change the seed to
 * see that it matters. The last test also carries a field through quantise into image indices.
 */
#include "lib/noise.h"

#include <gtest/gtest.h>

namespace assetlib {
namespace {

TEST(Xorshift, FixedSequenceAndRanges) {
    Xorshift32 a;
    Xorshift32 b(kDefaultSeed);
    Xorshift32 zero(0);  // a zero state would stick at zero
    for (int i = 0; i < 100; ++i) {
        const uint32_t v = a.next();
        EXPECT_EQ(v, b.next());
        EXPECT_NE(zero.next(), 0u);
    }
    for (int i = 0; i < 1000; ++i) {
        const int r = a.range(-3, 3);
        EXPECT_GE(r, -3);
        EXPECT_LE(r, 3);
        const double u = a.unit();
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
    }
    // Pinned: a change here changes every generated resource.
    EXPECT_EQ(Xorshift32(1).next(), 270369u);
}

TEST(ValueNoise, SameInputSameValueAndSmooth) {
    // Starting at -3 also covers negative coordinates, where rounding towards zero would break the
    // cells.
    for (double x = -3.0; x < 3.0; x += 0.37) {
        const double v = value_noise(x, 1.25, 7);
        EXPECT_EQ(v, value_noise(x, 1.25, 7));
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
        EXPECT_NEAR(v, value_noise(x + 0.001, 1.25, 7), 0.01);
    }
    // On whole coordinates nothing is blended, so the noise equals the lattice value itself.
    EXPECT_EQ(value_noise(4.0, -2.0, 7), lattice_value(4, -2, 7));
    EXPECT_NE(value_noise(0.5, 0.5, 7), value_noise(0.5, 0.5, 8));
}

TEST(ValueNoise, TiledRepeatsWithItsPeriod) {
    for (double x = 0.0; x < 5.0; x += 0.61) {
        // Shifting by 5 in x and -3 in y is one period each way. The sums round, so the comparison
        // allows a few units in the last place.
        EXPECT_DOUBLE_EQ(value_noise_tiled(x, 2.3, 5, 3, 11),
                         value_noise_tiled(x + 5, 2.3 - 3, 5, 3, 11));
    }
}

TEST(Plasma, DeterministicNormalisedAndSeedDependent) {
    const Field a = cloud_plasma(40, 24, 5);
    const Field b = cloud_plasma(40, 24, 5);
    const Field c = cloud_plasma(40, 24, 6);
    EXPECT_EQ(a.values, b.values);
    EXPECT_NE(a.values, c.values);
    EXPECT_EQ(*std::min_element(a.values.begin(), a.values.end()), 0.0);
    EXPECT_EQ(*std::max_element(a.values.begin(), a.values.end()), 1.0);

    const Wave waves[] = {{.fx = 0.1, .fy = 0.03},
                          {.radial = true, .cx = 10, .cy = 5, .frequency = 0.2}};
    const Field s = sine_plasma(32, 20, waves);
    EXPECT_EQ(s.values, sine_plasma(32, 20, waves).values);
    Image image(32, 20);
    // The ramp leaves out index 0, so the full count shows that each pixel landed in 1..255.
    quantise(image, s, {1, 255}, Dither::Bayer4);
    EXPECT_EQ(count_in(image, {1, 255}), 32 * 20);
}

}  // namespace
}  // namespace assetlib
