// The cost of composing each frame of the ball's morph and pulse phases, shown included.
#include <vector>

#include "bench/frame_cost.h"
#include "effects/ball/ball_scene.h"

namespace {

// Runs both phases as one sequence, presenting the drawn scene before stepping it.
void BM_BallFrame(benchmark::State& state) {
    std::vector<uint8_t> work(64000, 0), screen(64000);
    static ball::Scene scene;
    bool pulsing = false;
    bench::MeasureFrames(
        state,
        [&] {
            ball::BuildBall(scene);
            scene.canvas.work = work.data();
            // Marks all rows as changed, so the first frame is not limited to what the ball
            // touches.
            scene.canvas.changed = {fx::kAllRows, fx::kAllRows};
            pulsing = false;
        },
        [&] {
            ball::DrawBall(scene);
            fx::PresentFrame(scene.canvas.changed, work.data(), screen.data(), nullptr);
            if (!pulsing) {
                ball::MorphStep(scene);
                // The frame that finishes the morph starts the pulse but still returns true; pulse
                // steps begin with the next frame, and Pulsing then decides the end.
                if (!ball::Morphing(scene)) {
                    ball::StartPulse(scene);
                    pulsing = true;
                }
                return true;
            }
            ball::PulseStep(scene);
            return ball::Pulsing(scene);
        });
}
BENCHMARK(BM_BallFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
