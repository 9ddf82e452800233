// flag1.pal for part_flag: the 60 cells of the flag (entry (c - 1) x 5 + k is column c 1..12
// from the hoist, row k 1..5) in a crimson hoist and a night-blue fly parted by a cream
// cross, each cell shaded by the folds of the cloth and a faint weave; entry 0 black.
//
//   gen_flag_palette OUT_DIR PREVIEW_DIR
#include <cmath>
#include <numbers>

#include "lib/assetlib.h"

namespace {

using namespace assetlib;

constexpr int kColumns = 12;
constexpr int kRows = 5;
constexpr int kCrossColumn = 4;
constexpr int kCrossRow = 3;

constexpr Rgb kHoist = rgb(50, 7, 11);
constexpr Rgb kFly = rgb(7, 15, 44);
constexpr Rgb kCross = rgb(61, 58, 48);

int Entry(int c, int k) {
    return (c - 1) * kRows + k;
}

Rgb CellColour(int c, int k) {
    if (c == kCrossColumn || k == kCrossRow) {
        return kCross;
    }
    return c < kCrossColumn ? kHoist : kFly;
}

// Two folds run across the flag from the hoist to the fly, one crest on the cross; the
// crests are lit, the troughs in shadow. The weave lifts every other cell a shade, and the
// cloth darkens slightly towards the loose end.
double ClothLight(int c, int k) {
    const double fold = std::cos(2.0 * std::numbers::pi * (c - kCrossColumn) / 5.5);
    const double weave = (c + k) % 2 == 0 ? 0.02 : -0.02;
    const double sag = -0.08 * (c - 1) / (kColumns - 1);
    return 0.9 + 0.13 * fold + weave + sag;
}

Palette FlagPalette() {
    Palette p;
    for (int c = 1; c <= kColumns; ++c) {
        for (int k = 1; k <= kRows; ++k) {
            const Rgb base = CellColour(c, k);
            const double light = ClothLight(c, k);
            // Lit crests lean towards white, shadows keep their colour.
            p[Entry(c, k)] =
                light > 1.0 ? mix(base, rgb(63, 63, 63), (light - 1.0) * 0.9) : scale(base, light);
        }
    }
    return p;
}

// The flag laid flat on a pole, each cell 20 x 24 pixels, for the preview.
Image FlagPicture() {
    Image img = screen_image(0);
    constexpr int kCellW = 20;
    constexpr int kCellH = 24;
    constexpr int kLeft = 48;
    constexpr int kTop = 40;
    fill_rect(img, Rect{kLeft - 6, kTop - 8, 4, kRows * kCellH + 40}, Entry(kCrossColumn, 1));
    for (int c = 1; c <= kColumns; ++c) {
        for (int k = 1; k <= kRows; ++k) {
            fill_rect(img, Rect{kLeft + (c - 1) * kCellW, kTop + (k - 1) * kCellH, kCellW, kCellH},
                      Entry(c, k));
        }
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const Palette palette = FlagPalette();
    const bool ok = write_pal(dirs->out / "flag1.pal", palette) &&
                    write_preview(dirs->preview / "flag1_pal.png", FlagPicture(), palette);
    return ok ? 0 : 1;
}
