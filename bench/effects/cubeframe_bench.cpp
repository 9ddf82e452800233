/*
 * Measures whole frames of the cube frame scene over a fixed run of kFrames, from drawing and
 * palette rotation to showing, restoring and turning.
 */
#include <vector>

#include "bench/frame_cost.h"
#include "effects/cubeframe/cubeframe_scene.h"
#include "effects/shared/random.h"

namespace {

void BM_CubeFrameFrame(benchmark::State& state) {
    // Work and background start with the same fill, so the first frame is drawn on an already
    // restored picture.
    std::vector<uint8_t> work(64000, 40), screen(64000), background(64000, 40);
    std::vector<uint8_t> current(768, 20), target(768, 30);
    cubeframe::Scene scene;
    int frame = 0;
    bench::MeasureFrames(
        state,
        [&] {
            fx::ResetRandom();
            cubeframe::BuildScene(scene);
            scene.canvas.work = work.data();
            scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
            frame = 0;
        },
        [&] {
            cubeframe::DrawScene(scene);
            fx::WidenPrevious(scene.canvas.changed);
            // Both palettes rotate together, which keeps their cycled entries in step.
            cubeframe::RotateCycledEntries(current.data());
            cubeframe::RotateCycledEntries(target.data());
            fx::ShowAndRestore(scene.canvas.changed, work.data(), screen.data(), background.data());
            cubeframe::TurnScene(scene);
            return ++frame < cubeframe::kFrames;
        });
}
BENCHMARK(BM_CubeFrameFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
