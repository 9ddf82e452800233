// The cost of composing each frame of the flag's run, shown included.
#include <vector>

#include "bench/frame_cost.h"
#include "effects/flag/flag_scene.h"

namespace {

void BM_FlagFrame(benchmark::State& state) {
    std::vector<uint8_t> work(64000, 0), screen(64000);
    // Static, so the scene outlives each call; the setup builds it anew before every run.
    static flag::Scene scene;
    bench::MeasureFrames(
        state,
        [&] {
            flag::BuildFlag(scene);
            scene.canvas.work = work.data();
            scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
        },
        [&] {
            flag::DrawFlag(scene);
            fx::PresentFrame(scene.canvas.changed, work.data(), screen.data(), nullptr);
            // Moving comes after showing, so its cost counts in the frame and the test for the end
            // sees the moved flag.
            flag::MoveFlag(scene);
            return flag::Running(scene);
        });
}
BENCHMARK(BM_FlagFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
