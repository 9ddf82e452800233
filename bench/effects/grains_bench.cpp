// One grain-phase frame over the built stage and logo: every grain moved, the changed span
// copied out. The retrace wait is left out; it is the frame's pacing, not its cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effects/grains/grains.h"
#include "runtime/video.h"

namespace {

std::vector<uint8_t> read_generated(const char* name) {
    std::ifstream in(std::string(KORVELTA_GEN_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The work buffer as the falling phase finds it: the stage with the logo in place.
std::vector<uint8_t> stage_with_logo() {
    const std::vector<uint8_t> map = read_generated("main.map");
    const std::vector<uint8_t> logo = read_generated("qel.dat");
    std::vector<uint8_t> work(map.begin() + 768, map.end());
    for (int r = 0; r < 27; ++r) {
        std::memcpy(&work[(86 + r) * 320 + 57], &logo[768 + r * 205], 205);
    }
    return work;
}

void BM_GrainFrame(benchmark::State& state) {
    const std::vector<uint8_t> start = stage_with_logo();
    if (start.size() != grains::kBufferBytes) {
        state.SkipWithError("main.map or qel.dat not generated");
        return;
    }
    std::vector<uint8_t> work;
    std::vector<uint8_t> screen(grains::kBufferBytes);
    static grains::GrainList list;
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        work = start;
        grains::CollectGrains(work.data(), list);
        state.ResumeTiming();
        // The whole falling phase, each frame timed on its own.
        for (int frame = 0; frame < 150; ++frame) {
            const auto t0 = std::chrono::steady_clock::now();
            grains::ChangedSpan span;
            grains::MoveGrains(work.data(), list, grains::kFallStep, span);
            if (!span.Empty()) {
                runtime::FastMove(work.data() + span.lowest, screen.data() + span.lowest,
                                  static_cast<uint16_t>(span.highest - span.lowest + 1));
            }
            benchmark::DoNotOptimize(screen.data());
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["grains"] = list.count;
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["worst_us"] = micros.back();
}
BENCHMARK(BM_GrainFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
