// The cost of composing each frame of the striped sphere's flight, shown included.
#include <vector>

#include "bench/frame_cost.h"
#include "effects/stripes/stripes_scene.h"

namespace {

void BM_StripesFrame(benchmark::State& state) {
    std::vector<uint8_t> work(64000, 0), screen(64000);
    // One scene serves every call of the benchmark; the setup must point its canvas at this call's
    // work buffer, since the former buffer went with the call that owned it.
    static stripes::Scene scene;
    bench::MeasureFrames(
        state,
        [&] {
            stripes::BuildStripes(scene);
            scene.canvas.work = work.data();
            scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
        },
        [&] {
            stripes::DrawStripes(scene);
            fx::PresentFrame(scene.canvas.changed, work.data(), screen.data(), nullptr);
            // Asked after the frame is shown, so the last frame is timed too.
            return stripes::Running(scene);
        });
}
BENCHMARK(BM_StripesFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
