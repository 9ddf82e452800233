// The cost of composing one frame of each textured effect (compose, screen update and
// clean-up, into plain buffers), over every frame of its run: median and worst frame.
// The textures are opaque everywhere, the most work a frame can take.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "effects/globe/globe_frame.h"
#include "effects/title/title_logo.h"
#include "effects/tumble/tumble_logo.h"

namespace {

constexpr int kScreen = 64000;

struct Buffers {
    std::vector<uint8_t> work = std::vector<uint8_t>(kScreen, 7);
    std::vector<uint8_t> screen = std::vector<uint8_t>(kScreen, 0);
    std::vector<uint8_t> background = std::vector<uint8_t>(kScreen, 7);
};

// start() sets a run up (untimed); frame() composes one frame and returns false after the
// last. Each frame of the run is timed in every iteration and its median kept, so a frame
// the host happened to interrupt does not count as the worst.
template <typename Start, typename Frame>
void MeasureFrames(benchmark::State& state, Start start, Frame frame) {
    std::vector<std::vector<double>> per_frame;
    for (auto _ : state) {
        state.PauseTiming();
        start();
        state.ResumeTiming();
        bool more = true;
        for (size_t f = 0; more; ++f) {
            const auto begin = std::chrono::steady_clock::now();
            more = frame();
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
                    .count();
            if (per_frame.size() <= f) {
                per_frame.emplace_back();
            }
            per_frame[f].push_back(us);
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& times : per_frame) {
        std::sort(times.begin(), times.end());
        medians.push_back(times[times.size() / 2]);
    }
    std::sort(medians.begin(), medians.end());
    state.counters["frames"] = static_cast<double>(medians.size());
    state.counters["median_us"] = medians[medians.size() / 2];
    state.counters["worst_us"] = medians.back();
}

void BM_GlobeFrame(benchmark::State& state) {
    Buffers b;
    const std::vector<uint8_t> texture(globe::kTextureBytes, 9);
    std::vector<uint8_t> palette(768, 5);
    globe::Globe g;
    fx::MapperTables tables;
    MeasureFrames(
        state, [&] { globe::StartGlobe(g); },
        [&] {
            globe::ComposeGlobeFrame(g, tables, texture.data(), b.work.data());
            fx::PresentFrame(g.rows, b.work.data(), b.screen.data(), b.background.data());
            globe::RotatePlasmaPalette(palette.data());
            globe::TurnGlobe(g);
            return globe::GlobeOnPath(g);
        });
}
BENCHMARK(BM_GlobeFrame)->Unit(benchmark::kMillisecond);

void BM_TitleFrame(benchmark::State& state) {
    Buffers b;
    const std::vector<uint8_t> texture(title::kLogoBytes, 9);
    title::TitleLogo logo;
    fx::MapperTables tables;
    MeasureFrames(
        state, [&] { title::StartTitleLogo(logo); },
        [&] {
            title::ComposeTitleFrame(logo, tables, texture.data(), b.work.data());
            fx::PresentFrame(logo.rows, b.work.data(), b.screen.data(), b.background.data());
            return title::AdvanceTitleLogo(logo);
        });
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond);

void BM_TumbleFrame(benchmark::State& state) {
    Buffers b;
    const std::vector<uint8_t> texture(tumble::kLogoBytes, 9);
    tumble::TumbleLogo logo;
    fx::MapperTables tables;
    MeasureFrames(
        state, [&] { tumble::StartTumbleLogo(logo); },
        [&] {
            tumble::ComposeTumbleFrame(logo, tables, texture.data(), b.work.data());
            fx::PresentFrame(logo.rows, b.work.data(), b.screen.data(), b.background.data());
            return tumble::AdvanceTumbleLogo(logo);
        });
}
BENCHMARK(BM_TumbleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
