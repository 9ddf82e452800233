/*
 * Checks how a key script becomes a timed list of scan codes, and that malformed items are
 * refused. Both tests parse into one static KeyScript, so a parse has to replace what an earlier
 * one left.
 */
#include "pc/key_script.h"

#include <gtest/gtest.h>

#include "pc/clock.h"

namespace {

pc::KeyScript& script() {
    static pc::KeyScript s;
    return s;
}

TEST(KeyScript, StrokesHalvesShiftAndExtendedKeys) {
    // The items are out of time order on purpose: @70 is retrace 70, about 0.999 s, so its code
    // comes before the one at 1.5 s. A plain stroke expands to a press and, 50 ms later, a release
    // with bit 7 set, as 01h and 81h.
    ASSERT_EQ(pc::parse_key_script("1.5s:esc @70:press:f10 2s:release:f10 3s:A 4s:up", script()),
              "");
    const pc::KeyScript& s = script();
    struct Expect {
        int64_t time;
        uint8_t code;
    };
    const Expect expected[] = {
        {pc::retrace_time_ns(70), 0x44},      {1500 * pc::kNsPerMillisecond, 0x01},
        {1550 * pc::kNsPerMillisecond, 0x81}, {2000 * pc::kNsPerMillisecond, 0xC4},
        {3000 * pc::kNsPerMillisecond, 0x2A}, {3000 * pc::kNsPerMillisecond, 0x1E},
        {3050 * pc::kNsPerMillisecond, 0x9E}, {3050 * pc::kNsPerMillisecond, 0xAA},
        {4000 * pc::kNsPerMillisecond, 0xE0}, {4000 * pc::kNsPerMillisecond, 0x48},
        {4050 * pc::kNsPerMillisecond, 0xE0}, {4050 * pc::kNsPerMillisecond, 0xC8},
    };
    // Must stop the test on a mismatch, since the loop below indexes expected by s.count.
    ASSERT_EQ(s.count, static_cast<int>(std::size(expected)));
    for (int i = 0; i < s.count; ++i) {
        EXPECT_EQ(s.keys[i].time_ns, expected[i].time) << i;
        EXPECT_EQ(s.keys[i].scan_code, expected[i].code) << i;
    }
}

TEST(KeyScript, MalformedItemsAreRefusedWithTheirText) {
    for (const char* bad : {"esc", "1s:", ":esc", "1x:esc", "1s:nokey", "@:esc", "@-3:esc",
                            "-1s:esc", "1..2s:a", "1s:press:", "99999999s:a", "1s:AB"}) {
        const std::string error = pc::parse_key_script(bad, script());
        EXPECT_NE(error, "") << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

}  // namespace
