// The cost of one frame: publishing it at a retrace, and the recorder's hash of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>

#include "host/frame_image.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/frame_ring.h"
#include "pc/machine.h"
#include "pc/vga.h"
#include "pc/vga_registers.h"

namespace {

// Builds the machine on the first call only, so whichever benchmark runs first sets it up and the
// later ones share its state.
void ensure_machine() {
    if (pc::machine() == nullptr) {
        pc::MachineConfig config;
        config.virtual_time = 0;  // real time: publishing never waits for a recorder
        pc::create_machine(config);
        pc::start_clock();
        pc::bios_set_video_mode(pc::kMode13h);
        for (int i = 0; i < 64000; ++i) {
            pc::video_window()[i] = static_cast<uint8_t>(i * 13);
        }
    }
}

void PublishFrame(benchmark::State& state) {
    ensure_machine();
    int64_t n = 0;
    for (auto _ : state) {
        pc::publish_frame(++n);
    }
}
BENCHMARK(PublishFrame);

void PublishAndHashFrame(benchmark::State& state) {
    ensure_machine();
    auto copy = std::make_unique<pc::FrameSlot>();
    int64_t n = 0;
    for (auto _ : state) {
        pc::publish_frame(++n);
        // The written count is one past the newest frame, hence the minus one before wrapping: a
        // count of 1 gives slot 0.
        const pc::FrameSlot& slot =
            pc::m().frames.slots[(pc::m().frames.written.load() - 1) % pc::kFrameSlots];
        pc::read_frame_slot(slot, *copy);
        benchmark::DoNotOptimize(host::frame_hash(*copy));
    }
}
BENCHMARK(PublishAndHashFrame);

void TextFrame(benchmark::State& state) {
    ensure_machine();
    pc::bios_set_video_mode(pc::kTextMode3);
    int64_t n = 0;
    for (auto _ : state) {
        pc::publish_frame(++n);
    }
    // The machine is shared and ensure_machine sets the mode only at creation, so mode 13h has to
    // be put back here.
    pc::bios_set_video_mode(pc::kMode13h);
}
BENCHMARK(TextFrame);

// The credits' display: unchained, byte mode, a 1024-pixel line scrolled and panned.
void ScrolledUnchainedFrame(benchmark::State& state) {
    ensure_machine();
    pc::VgaRegisters& vga = pc::m().vga;
    // A full copy, put back after the loop so these register changes don't reach later benchmarks.
    const pc::VgaRegisters saved = vga;
    vga.sequencer[pc::kSeqMemoryMode] = 0x06;
    vga.crtc[pc::kCrtcUnderline] = 0x00;
    vga.crtc[pc::kCrtcModeControl] = 0xE3;
    // The offset counts units of two bytes per plane: 128 gives 256 bytes, which over four planes
    // is 1024 pixels.
    vga.crtc[pc::kCrtcOffset] = 1024 / 8;
    vga.crtc[pc::kCrtcStartHigh] = 0x4D;
    vga.crtc[pc::kCrtcStartLow] = 0x21;
    vga.attribute[pc::kAttrPelPanning] = 6;
    int64_t n = 0;
    for (auto _ : state) {
        pc::publish_frame(++n);
    }
    vga = saved;
}
BENCHMARK(ScrolledUnchainedFrame);

}  // namespace

BENCHMARK_MAIN();
