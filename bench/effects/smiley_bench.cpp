// The cost of composing each frame of the smiley, shown and restored included (the palette
// step waits for the display and is left out).
#include <vector>

#include "bench/frame_cost.h"
#include "effects/smiley/smiley_scene.h"

namespace {

void BM_SmileyFrame(benchmark::State& state) {
    std::vector<uint8_t> work(64000, 40), screen(64000), background(64000, 40);
    std::vector<uint8_t> ball(smiley::kBallBytes, 0);
    for (int i = 0; i < smiley::kBallBytes; ++i) {
        const int r = i / smiley::kBallSize - 6, c = i % smiley::kBallSize - 6;
        ball[i] = r * r + c * c <= 36 ? static_cast<uint8_t>(240 + (r + c + 12) / 2) : 0;
    }
    static smiley::Scene scene;
    bench::MeasureFrames(
        state, [&] { smiley::BuildFace(scene); },
        [&] {
            smiley::ComposeFrame(scene, work.data(), ball.data());
            fx::ShowAndRestore(scene.changed, work.data(), screen.data(), background.data());
            smiley::CountFrame(scene);
            return smiley::Running(scene);
        });
}
BENCHMARK(BM_SmileyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
