// One frame of each of the swing's kinds: 102 rows placed at an angle, and a melt frame over
// the whole block with its copy out. The retrace wait is left out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "effects/shared/angles.h"
#include "effects/swing/swing.h"
#include "runtime/video.h"

namespace {

// Buffers and timings of one benchmark. Samples of every frame go into one list, so the median and
// worst are taken over all frames and iterations together, not from per-frame medians.
struct Frames {
    std::vector<uint8_t> screen = std::vector<uint8_t>(64000);
    std::vector<uint8_t> picture = std::vector<uint8_t>(swing::kPictureBytes);
    int32_t s[fx::kAngleEntries];
    int32_t r[swing::kPictureSize];
    std::vector<double> micros;

    Frames() {
        for (int i = 0; i < swing::kPictureBytes; ++i) {
            // Wraps modulo 256: i = 37 gives 259, stored as 3.
            picture[i] = static_cast<uint8_t>(i * 7);
        }
        for (int a = 0; a < fx::kAngleEntries; ++a) {
            s[a] = fx::Sin(a);
        }
    }
    template <class Frame>
    void time(Frame frame) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        // Makes the compiler treat the pixels as used, so it can't drop the drawing.
        benchmark::DoNotOptimize(screen.data());
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    void report(benchmark::State& state) {
        std::sort(micros.begin(), micros.end());
        // Needs at least one timed frame; an even count takes the upper of the two middle values,
        // so 2540 samples give index 1270.
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["worst_us"] = micros.back();
    }
};

void BM_SwingFrame(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        swing::SwingInDistances(f.r);
        // 91 angles here and 36 below (185 to 360 in steps of 5) make 127 timed frames an
        // iteration.
        for (int a = 90; a <= 180; ++a) {
            f.time([&] {
                for (int row = 0; row < swing::kPictureSize; ++row) {
                    swing::PlaceRow(f.screen.data(), f.picture.data(), row, a, f.r, f.s,
                                    swing::Phase::swing_in);
                }
            });
        }
        // The distances are refilled between the phases and outside time(), so the samples hold
        // only row placement.
        swing::WagDistances(f.r);
        for (int a = 185; a <= 360; a += 5) {
            f.time([&] {
                for (int row = 0; row < swing::kPictureSize; ++row) {
                    swing::PlaceRow(f.screen.data(), f.picture.data(), row, a, f.r, f.s,
                                    swing::Phase::wag);
                }
            });
        }
    }
    f.report(state);
}
BENCHMARK(BM_SwingFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MeltFrame(benchmark::State& state) {
    Frames f;
    std::vector<uint8_t> capture(64000);
    for (auto _ : state) {
        // The melt works on this buffer in place, so each iteration needs a fresh pattern, filled
        // outside time().
        for (size_t i = 0; i < capture.size(); ++i) {
            capture[i] = static_cast<uint8_t>(i * 13);
        }
        for (int frame = 0; frame < 170; ++frame) {
            // The limit moves down one row a frame and then stays at the last row.
            const int limit = std::min(swing::kMeltFirstLimit + frame, swing::kMeltLastRow);
            f.time([&] {
                swing::MeltRows(capture.data(), limit);
                // All rows of the block are copied each frame, whatever the limit.
                for (int y = swing::kTop; y <= swing::kMeltLastRow; ++y) {
                    const int offset = y * swing::kScreenWidth + swing::kRestLeft;
                    runtime::FastMove(capture.data() + offset, f.screen.data() + offset, 101);
                }
            });
        }
    }
    f.report(state);
}
BENCHMARK(BM_MeltFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
