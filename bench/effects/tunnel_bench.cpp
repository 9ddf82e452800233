// The cost of composing each frame of the tunnel, the window's copy and clearing included.
#include <cstring>
#include <vector>

#include "bench/frame_cost.h"
#include "effects/tunnel/tunnel_scene.h"

namespace {

void BM_TunnelFrame(benchmark::State& state) {
    std::vector<uint8_t> work(64000, 0), screen(64000);
    static tunnel::Scene scene;
    constexpr int kWindow = tunnel::kWindowTop * 320;
    // The bottom row belongs to the window, hence the + 1; kWindow and kBytes are both in bytes,
    // 320 to a row.
    constexpr int kBytes = (tunnel::kWindowBottom - tunnel::kWindowTop + 1) * 320;
    bench::MeasureFrames(
        state, [&] { tunnel::BuildRings(scene); },
        [&] {
            tunnel::ComposeFrame(scene, work.data());
            std::memcpy(screen.data() + kWindow, work.data() + kWindow, kBytes);
            // Clearing must follow the copy, or the screen would get an empty window; it leaves
            // the work buffer ready for the next frame.
            tunnel::ClearWindow(work.data());
            tunnel::CountFrame(scene);
            return tunnel::Running(scene);
        });
}
BENCHMARK(BM_TunnelFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
