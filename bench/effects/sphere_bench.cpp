/*
 * Times each frame of the sphere's run, drawing it in a work buffer and presenting it into a plain
 * screen buffer.
 */
#include <vector>

#include "bench/frame_cost.h"
#include "effects/sphere/sphere_scene.h"

namespace {

void BM_SphereFrame(benchmark::State& state) {
    std::vector<uint8_t> work(64000), screen(64000);
    sphere::Scene scene;
    bench::MeasureFrames(
        state,
        [&] {
            sphere::BuildSphere(scene);
            scene.canvas.work = work.data();
            // Whatever the last run left here, a new one starts with both spans at all rows.
            scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
        },
        [&] {
            sphere::DrawSphere(scene);
            fx::PresentFrame(scene.canvas.changed, work.data(), screen.data(), nullptr);
            return sphere::Running(scene);
        });
}
BENCHMARK(BM_SphereFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
