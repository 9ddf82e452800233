// The resources of the textured effects, as the archive holds them: their sizes and the
// palette layouts the programs compute with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/support/program_run.h"

namespace {

namespace ts = testing_support;

constexpr size_t kPalette = 768;

// The lowest and highest non-zero index of the bytes after the palette block.
std::pair<int, int> InkRange(const std::string& payload) {
    int low = 256, high = -1;
    for (size_t i = kPalette; i < payload.size(); ++i) {
        const int v = static_cast<uint8_t>(payload[i]);
        if (v != 0) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    return {low, high};
}

TEST(TextureResources, HaveTheLayoutsTheProgramsRead) {
    EXPECT_EQ(ts::built_resource("plas.map").size(), kPalette + 64000);
    EXPECT_EQ(ts::built_resource("backgr.map").size(), kPalette + 64000);
    EXPECT_EQ(ts::built_resource("ballface.dat").size(), kPalette + 60 * 60);
    EXPECT_EQ(ts::built_resource("korvelta.dat").size(), kPalette + 320 * 72);
    EXPECT_EQ(ts::built_resource("drune.dat").size(), kPalette + 76 * 69);
}

TEST(TextureResources, ThePlasmaLoopClosesSmoothlyAndEntry0IsBlack) {
    const std::string map = ts::built_resource("plas.map");
    EXPECT_EQ(map.substr(0, 3), std::string(3, '\0'));
    int worst = 0;
    for (int e = 1; e <= 255; ++e) {
        const int next = e == 255 ? 1 : e + 1;  // 255 flows into 1 as the palette turns
        for (int c = 0; c < 3; ++c) {
            worst = std::max(worst, std::abs(map[e * 3 + c] - map[next * 3 + c]));
        }
    }
    EXPECT_LE(worst, 3) << "neighbouring entries of the loop differ by at most 3 steps";
    // The picture and the face texture use the loop only (and 0 for transparency).
    EXPECT_GE(InkRange(map).first, 1);
    const std::string face = ts::built_resource("ballface.dat");
    EXPECT_NE(std::count(face.begin() + kPalette, face.end(), '\0'), 0)
        << "the plasma shows through";
}

TEST(TextureResources, TheTitlePaletteHoldsBackgroundTitleAndTumblingLogoApart) {
    const std::string background = ts::built_resource("backgr.map");
    const std::string title = ts::built_resource("korvelta.dat");
    const std::string rune = ts::built_resource("drune.dat");
    EXPECT_EQ(std::count(background.begin() + kPalette, background.end(), '\0'), 0)
        << "no transparent hole";
    EXPECT_LE(InkRange(background).second, 127);
    EXPECT_GE(InkRange(title).first, 128);
    EXPECT_LE(InkRange(title).second, 191);
    EXPECT_GE(InkRange(rune).first, 192);
    // part_tumble shows the title's last frame in its own palette: equal where both are used.
    EXPECT_EQ(rune.substr(0, 192 * 3), background.substr(0, 192 * 3));
    // part_title shows its logo in the background's palette.
    EXPECT_EQ(title.substr(128 * 3, 64 * 3), background.substr(128 * 3, 64 * 3));
    EXPECT_EQ(background.substr(0, 3), std::string(3, '\0'));
    // Moved down 50 rows, row 199 stays: it repeats row 148 so the bottom shows no seam.
    EXPECT_EQ(background.substr(kPalette + 199 * 320, 320),
              background.substr(kPalette + 148 * 320, 320));
}

}  // namespace
