/*
 * Times each frame of a whole run of the cubes scene: draw, widen the changed rows, count the
 * frame, show and restore, until the scene stops running.
 */
#include <vector>

#include "bench/frame_cost.h"
#include "effects/cubes/cubes_scene.h"
#include "effects/shared/random.h"

namespace {

void BM_CubesFrame(benchmark::State& state) {
    std::vector<uint8_t> work(64000, 40), screen(64000), background(64000, 40);
    cubes::Scene scene;
    bench::MeasureFrames(
        state,
        [&] {
            // Resetting the generator before the build lets every run repeat the same frames,
            // which the per-frame medians compare.
            fx::ResetRandom();
            cubes::BuildCubes(scene);
            scene.canvas.work = work.data();
            scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
        },
        [&] {
            cubes::DrawCubes(scene);
            fx::WidenPrevious(scene.canvas.changed);
            cubes::CountFrame(scene);
            fx::ShowAndRestore(scene.canvas.changed, work.data(), screen.data(), background.data());
            return cubes::Running(scene);
        });
}
BENCHMARK(BM_CubesFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
