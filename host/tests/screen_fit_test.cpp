#include "host/screen_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenFit, TheScaleIsLoweredUntilTheWindowFits) {
    struct Case {
        int requested, usable_width, usable_height, border_width, border_height, expected;
    };
    const Case cases[] = {
        {8, 1920, 1080, 0, 0, 4},  // 2560x1920 asked: 1280x960 fits
        {8, 1920, 1050, 0, 0, 4},  // a panel takes 30 rows
        {3, 1920, 1080, 0, 0, 3},  // fits as asked
        {4, 1280, 960, 0, 0, 4},   // exactly the screen
        {4, 1280, 960, 2, 30, 3},  // its frame does not fit beside it
        {3, 640, 480, 0, 0, 2},
        {3, 300, 200, 0, 0, 1},  // nothing fits: the smallest window still opens
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::fitting_scale(c.requested, c.usable_width, c.usable_height, c.border_width,
                                      c.border_height),
                  c.expected)
            << c.requested << " on " << c.usable_width << "x" << c.usable_height;
    }
}

}  // namespace
