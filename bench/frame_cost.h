// Benchmarks of the effects: the cost of composing each frame of a whole run, reported as
// the median and the worst frame. Each frame's cost is its median over the
// benchmark's repeated runs, so that a preempted run does not pass for a slow frame.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// start() sets a run up (untimed); frame() composes one frame and returns false after the
// last one.
template <typename Start, typename Frame>
void MeasureFrames(benchmark::State& state, Start start, Frame frame) {
    std::vector<std::vector<double>> micros;  // per frame of the run, one entry per run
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
