#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "effects/tunnel/tunnel_scene.h"
#include "tests/support/effect_run.h"

namespace {

namespace ts = testing_support;
using effect_test::RecordedRun;

struct PartTunnel : ::testing::Test {
    const RecordedRun* run_ = nullptr;
    void SetUp() override { run_ = &effect_test::SharedRun("korvel15.dat"); }
};

enum class Change { none, rise, fall };

Change Classify(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    bool rise = false;
    bool fall = false;
    for (size_t i = 0; i < before.size(); ++i) {
        rise |= after[i] > before[i];
        fall |= after[i] < before[i];
    }
    EXPECT_FALSE(rise && fall);
    return rise ? Change::rise : fall ? Change::fall : Change::none;
}

TEST_F(PartTunnel, FadesInIn64StepsThenRuns295FramesFadingOverTheLast35) {
    ASSERT_EQ(run_->output.exit_code, 0) << run_->output.err;
    const std::vector<int64_t> graphics = run_->GraphicsFrames();
    // The black palette, 64 fade-in steps, 295 frames, the exit's mode switch.
    ASSERT_EQ(graphics.size(), 1u + 64u + 295u + 1u);
    std::vector<std::pair<Change, int>> story;
    std::vector<uint8_t> last = run_->Frame(graphics[0]).palette;
    for (size_t i = 1; i < graphics.size(); ++i) {
        const std::vector<uint8_t> palette = run_->Frame(graphics[i]).palette;
        const Change c = Classify(last, palette);
        if (!story.empty() && story.back().first == c) {
            ++story.back().second;
        } else {
            story.emplace_back(c, 1);
        }
        last = palette;
    }
    // Mode 13h's palette turns black; the ramp's top is 63, so the 63rd step arrives and the
    // 64th changes nothing; 260 frames keep it; from frame 261 two units a frame bring every
    // component to 0 or 1 in 31 steps, and the last four change nothing.
    const std::vector<std::pair<Change, int>> expected = {{Change::fall, 1},
                                                          {Change::rise, 63},
                                                          {Change::none, 1 + 260},
                                                          {Change::fall, 31},
                                                          {Change::none, 4}};
    EXPECT_EQ(story, expected);
    const std::vector<uint8_t> final_palette = run_->Frame(graphics.back()).palette;
    EXPECT_EQ(final_palette[3 * 255], effect_test::Widened(1));  // 63 is odd
    EXPECT_EQ(final_palette[3 * 248], 0);                        // 62 is even
}

TEST_F(PartTunnel, DrawsOnlyInsideTheWindowAndItsWhiteFrame) {
    const std::vector<int64_t> graphics = run_->GraphicsFrames();
    int frames_with_lines = 0;
    for (size_t i = 2; i < graphics.size(); ++i) {
        const ts::Picture picture = run_->Frame(graphics[i]);
        bool lines = false;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const uint8_t p = picture.pixels[y * 320 + x];
                const bool inside = x >= 50 && x <= 269 && y >= 30 && y <= 169;
                const bool frame = !inside && x >= 49 && x <= 270 && y >= 29 && y <= 170;
                if (frame) {
                    ASSERT_EQ(p, 255) << "frame " << i << " at " << x << "," << y;
                } else if (!inside) {
                    ASSERT_EQ(p, 0) << "frame " << i << " at " << x << "," << y;
                } else {
                    lines |= p != 0;
                }
            }
        }
        frames_with_lines += lines ? 1 : 0;
    }
    EXPECT_GT(frames_with_lines, 250);
}

TEST_F(PartTunnel, GoldenFrameLog) {
    effect_test::ExpectGoldenLog(
        *run_, KORVELTA_SOURCE_DIR "/effects/tunnel/tests/golden/part_tunnel.framelog");
}

TEST(PartTunnelKeys, EscAndF10EndItAtAnyMoment) {
    effect_test::ExpectKeysEndTheRun("korvel15.dat", {5, 120, 350}, effect_test::Start::demo_run);
}

// The exit releases the two palettes only; the work buffer stays to the end.
TEST(PartTunnelExit, ReleasesTheTwoPalettes) {
    const std::string dir = ts::fresh_dir("tunnel-heap");
    ts::copy_from_show(dir, {"korvel15.dat"});
    const ts::HeapRun run =
        ts::run_headless_with_heap_log(dir, "korvel15.dat", {"DemoRun"}, {"--keys", "@100:esc"});
    EXPECT_EQ(run.output.exit_code, 11);
    EXPECT_EQ(run.heap, "768\n768\n");
}

// Through the zoom, the snake and beyond, a ring that reaches the viewer goes to the far end
// in the same frame: always 16 rings, the order a permutation sorted nearest first.
TEST(TunnelScene, TheRingCountStaysSixteenAndTheOrderSorted) {
    static tunnel::Scene scene;
    std::vector<uint8_t> work(64000, 0);
    tunnel::BuildRings(scene);
    for (int frame = 0; frame < 600; ++frame) {
        tunnel::ComposeFrame(scene, work.data());
        tunnel::CountFrame(scene);
        std::vector<int> seen(tunnel::kRingCount, 0);
        for (int p = 0; p < tunnel::kRingCount; ++p) {
            const tunnel::Ring& ring = scene.rings[scene.order[p]];
            ++seen[scene.order[p]];
            ASSERT_GT(ring.z, 0);
            ASSERT_LE(ring.z, 208);
            if (p > 0) {
                ASSERT_LT(scene.rings[scene.order[p - 1]].z, ring.z) << "frame " << frame;
            }
        }
        ASSERT_EQ(std::count(seen.begin(), seen.end(), 1), tunnel::kRingCount);
    }
    EXPECT_EQ(scene.amplitude, 10);
}

}  // namespace
