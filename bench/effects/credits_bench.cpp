// The credits' frames (a row drawn, the display start, 150 stars; the fade-out's stars and
// palette) and one put-pixel through the emulated planes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/effects/scroller_machine.h"
#include "effects/credits/credits_scroller.h"
#include "effects/credits/credits_text.h"
#include "effects/credits/unchained_vga.h"
#include "effects/shared/palette_fade.h"
#include "effects/shared/random.h"
#include "runtime/video.h"

namespace {

// The picture passes by twice, so its rows are counted double.
constexpr int kPictureRows = 2 * credits::kScreenRows;
constexpr int kTextRows = credits::kTextLines * credits::kRowsPerLine;
constexpr int kFadeSteps = 64;

// One frame counter drives three stages: picture rows, text rows, then the fade. The scroller's
// write row carries over from picture to text, so the text follows directly below.
void BM_CreditsFrame(benchmark::State& state) {
    bench::StartMachine();
    std::vector<uint8_t> picture(64000);
    for (size_t i = 0; i < picture.size(); ++i) {
        // Every seventh pixel is 34 and the others vary between 40 and 129, so the rows are not
        // uniform.
        picture[i] = static_cast<uint8_t>(i % 7 == 0 ? 34 : 40 + i % 90);
    }
    std::vector<uint8_t> font(59 * credits::kGlyphBytes);
    for (size_t i = 0; i < font.size(); ++i) {
        // One byte in five is 0 and the rest lie between 3 and 15, giving the glyphs a mix of
        // values.
        font[i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : 3 + i % 13);
    }
    std::vector<uint8_t> table(credits::kTextTableBytes);
    std::vector<uint8_t> palette(768, 63);
    credits::Scroller scroller;
    int frame = 0;
    bench::MeasureFrames(
        state,
        [&] {
            fx::ResetRandom();
            credits::EnterUnchainedMode(credits::kVirtualWidth);
            credits::ClearVideoMemory();
            credits::SetUpTextTable(table.data());
            scroller = {};
            credits::InitStars(scroller.stars);
            // The fade changes this palette in place, so it must be refilled or the next run would
            // start with faded colours.
            palette.assign(768, 63);
            frame = 0;
        },
        [&] {
            if (frame < kPictureRows + kTextRows) {
                if (frame < kPictureRows) {
                    // The remainder restarts the picture at its top row when the first pass is
                    // done.
                    credits::DrawPictureRow(picture.data(), frame % credits::kScreenRows,
                                            scroller.write_row);
                } else {
                    const int row = frame - kPictureRows;
                    const int line = row / credits::kRowsPerLine + 1;
                    credits::DrawTextRow(font.data(), credits::TextLine(table.data(), line),
                                         credits::LineColourOffset(line),
                                         row % credits::kRowsPerLine, scroller.write_row);
                }
                credits::AdvanceRows(scroller);
                credits::ShowStep(scroller);
            } else {
                // No rows are drawn or advanced any more, so the stars are updated against a
                // display row that stays put.
                credits::UpdateStars(scroller.stars, scroller.display_row);
                fx::FadeOutStep(palette.data());
                runtime::WritePalette(palette.data());
            }
            return ++frame < kPictureRows + kTextRows + kFadeSteps;
        });
}
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PutPixel(benchmark::State& state) {
    bench::StartMachine();
    credits::EnterUnchainedMode(credits::kVirtualWidth);
    int16_t x = 0;
    for (auto _ : state) {
        credits::PutPixel(x, 100, 7);
        // Keeps x between 0 and 319, stepping from 319 back to 0, so the writes move across
        // columns on a single row.
        x = static_cast<int16_t>((x + 1) % 320);
    }
}
BENCHMARK(BM_PutPixel);

}  // namespace

BENCHMARK_MAIN();
