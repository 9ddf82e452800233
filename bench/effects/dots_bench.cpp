/*
 * Times each frame of the dots scene from projection through drawing to the advance, over a whole
 * run.
 */
#include <vector>

#include "bench/frame_cost.h"
#include "effects/dots/dots_scene.h"
#include "effects/shared/random.h"

namespace {

void BM_DotsFrame(benchmark::State& state) {
    std::vector<uint8_t> screen(64000);
    dots::Scene scene;
    bench::MeasureFrames(
        state,
        [&] {
            // Reset for each run, so that frame n has the same work every time.
            fx::ResetRandom();
            dots::ResetScene(scene);
        },
        [&] {
            dots::ProjectDots(scene);
            dots::EraseAndDraw(scene, screen.data());
            dots::AdvanceDots(scene);
            return dots::Running(scene);
        });
}
BENCHMARK(BM_DotsFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
