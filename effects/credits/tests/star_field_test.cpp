// The star update on the unchained ring: respawns, hiding behind pictures, the row wrap.
#include "effects/credits/star_field.h"

#include <gtest/gtest.h>

#include "effects/credits/credits_colours.h"
#include "effects/credits/unchained_vga.h"
#include "pc/bios_video.h"
#include "pc/ports.h"
#include "pc/tests/machine_fixture.h"
#include "pc/vga.h"
#include "pc/vga_registers.h"

namespace {

using credits::kBackground;

constexpr int16_t kRespawnDepth = 224;

class StarField : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_test::headless_machine();
        pc::bios_set_video_mode(pc::kMode13h);
        credits::EnterUnchainedMode(credits::kVirtualWidth);
        pc::outpw(pc::kSequencerIndexPort, 0x0F00 | pc::kSeqMapMask);
        pc::vga_fill(0, 0x10000, kBackground);
        // The others stay on the axis, far away: they keep to column 159, out of the way.
        stars.fill({0, 0, 0, 0, 2000, false});
    }
    credits::StarField stars;
};

TEST_F(StarField, StarsThatPassTheViewerOrLeaveTheScreenRespawnFarAway) {
    const struct {
        int16_t x, y, z;
    } cases[] = {
        {10, 10, 3},    // z reaches 0, which counts as -1
        {10, 10, 1},    // z below 0
        {99, 0, 30},    // sx far right
        {0, -100, 40},  // sy above row 1
    };
    for (const auto& c : cases) {
        stars[0] = {0, 0, c.x, c.y, c.z, false};
        credits::UpdateStars(stars, 0);
        EXPECT_EQ(stars[0].z, kRespawnDepth) << c.x << " " << c.y << " " << c.z;
        EXPECT_FALSE(stars[0].visible);
        EXPECT_TRUE(stars[0].x != 0 || stars[0].y != 0);
        EXPECT_TRUE(stars[0].x >= -100 && stars[0].x < 100 && stars[0].y >= -100 &&
                    stars[0].y < 100);
    }
}

TEST_F(StarField, AStarOverAPictureHidesButFliesOn) {
    stars[0] = {0, 0, 10, 0, 103, false};
    credits::PutPixel(184, 99, 7);  // where it projects: (10 * 256) / 100 + 159, 0 + 99
    credits::UpdateStars(stars, 0);
    EXPECT_FALSE(stars[0].visible);
    EXPECT_EQ(stars[0].z, 100);
    EXPECT_EQ(stars[0].x, 10);
    EXPECT_EQ(credits::GetPixel(184, 99), 7);
}

TEST_F(StarField, DrawsOnTheRingBelowTheScrollRowAndErasesItNextFrame) {
    const struct {
        uint16_t scroll_row;
        int16_t stored_row;
        int16_t memory_row;
    } cases[] = {
        {0, 99, 99},
        {250, 93, 93},  // 99 + 250 loses 256
        {157, 256, 0},  // exactly 256 stays, and is row 0 of the ring
    };
    for (const auto& c : cases) {
        stars[0] = {0, 0, 10, 0, 103, false};
        credits::UpdateStars(stars, c.scroll_row);
        ASSERT_TRUE(stars[0].visible) << c.scroll_row;
        EXPECT_EQ(stars[0].sx, 184);
        EXPECT_EQ(stars[0].sy, c.stored_row);
        EXPECT_EQ(credits::GetPixel(184, c.memory_row), credits::kNearestStar - 100 / 2);
        credits::UpdateStars(stars, c.scroll_row);
        EXPECT_EQ(credits::GetPixel(184, c.memory_row), kBackground) << "erased";
    }
}

}  // namespace
