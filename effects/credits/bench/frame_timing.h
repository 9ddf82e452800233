// Benchmarks of the scrollers: the cost of each frame of a whole run with the retrace waits
// left out, on a headless machine of this process. Each frame's cost is its median over the
// benchmark's runs, so a preempted run does not pass for a slow frame; reported are the
// median frame and the worst.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "pc/bios_video.h"
#include "pc/tests/machine_fixture.h"

namespace bench {

inline void StartMachine() {
    pc_test::headless_machine();
    pc::bios_set_video_mode(pc::kMode13h);
}

// start() sets a run up (untimed); frame() does one frame's work, false after the last.
template <typename Start, typename Frame>
void MeasureFrames(benchmark::State& state, Start start, Frame frame) {
    std::vector<std::vector<double>> micros;
    for (auto _ : state) {
        state.PauseTiming();
        start();
        state.ResumeTiming();
        for (size_t index = 0;; ++index) {
            const auto begin = std::chrono::steady_clock::now();
            const bool more = frame();
            const auto end = std::chrono::steady_clock::now();
            if (micros.size() <= index) {
                micros.emplace_back();
            }
            micros[index].push_back(std::chrono::duration<double, std::micro>(end - begin).count());
            if (!more) {
                break;
            }
        }
    }
    if (micros.empty()) {
        return;
    }
    std::vector<double> per_frame;
    for (std::vector<double>& runs : micros) {
        std::sort(runs.begin(), runs.end());
        per_frame.push_back(runs[runs.size() / 2]);
    }
    std::sort(per_frame.begin(), per_frame.end());
    state.counters["frames"] = static_cast<double>(per_frame.size());
    state.counters["median_us"] = per_frame[per_frame.size() / 2];
    state.counters["worst_us"] = per_frame.back();
}

}  // namespace bench
