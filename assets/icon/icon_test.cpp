#include "icon.h"

#include <gtest/gtest.h>

#include <set>

namespace {

uint8_t alpha_at(const std::vector<uint8_t>& rgba, int size, int x, int y) {
    return rgba[(static_cast<size_t>(y) * size + x) * 4 + 3];
}

// At every size: a tile with see-through corners, opaque inside, in colours of the VGA DAC
// (each 8-bit component is a 6-bit one widened), and with more than a handful of them.
TEST(Icon, EverySizeIsARoundedTileInDacColours) {
    for (const int size : icon::kSizes) {
        const std::vector<uint8_t> rgba = icon::draw_icon(size);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(size) * size * 4);
        EXPECT_EQ(alpha_at(rgba, size, 0, 0), 0) << size;
        EXPECT_EQ(alpha_at(rgba, size, size - 1, size - 1), 0) << size;
        EXPECT_EQ(alpha_at(rgba, size, size / 2, size / 2), 255) << size;
        EXPECT_EQ(alpha_at(rgba, size, size / 2, 1), 255) << size;
        std::set<uint32_t> colours;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                const int v = rgba[i + c];
                ASSERT_EQ(v, ((v >> 2) << 2) | (v >> 6)) << "not a DAC colour at size " << size;
            }
            colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
        }
        EXPECT_GT(colours.size(), size >= 64 ? 40u : 8u) << size;
    }
}

}  // namespace
