// The announcement's scroll frames: colour cycling, 16 DAC entries, the strip moved in place.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/effects/scroller_machine.h"
#include "effects/announce/announce_scroller.h"
#include "pc/vga.h"

namespace {

// Each frame follows the order colours, palette load, strip, advance. The strip is shifted with
// the current code and pair before Advance moves the position on.
void BM_AnnounceFrame(benchmark::State& state) {
    bench::StartMachine();
    std::vector<uint8_t> font(announce::kFontBytes);
    for (size_t i = 0; i < font.size(); ++i) {
        // Glyph bytes take the 16 values 48 to 63 in turn.
        font[i] = static_cast<uint8_t>(48 + i % 16);
    }
    std::vector<uint8_t> table(announce::kTextTableBytes);
    std::vector<uint8_t> palette(768, 20);
    announce::ScrollPosition position;
    bench::MeasureFrames(
        state,
        [&] {
            // Table and position are set up again here, so a new run starts at the beginning of
            // the text.
            announce::SetUpTextTable(table.data());
            position = {};
        },
        [&] {
            announce::CycleColours(palette.data());
            announce::LoadCycledEntries(palette.data());
            announce::ShiftStrip(pc::video_window(), font.data(),
                                 announce::CurrentCode(position, table.data()), position.pair);
            return announce::Advance(position, table.data());
        });
}
BENCHMARK(BM_AnnounceFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
