// The guide figure's frames: 1.dat..6.dat walking (29 x 49), t1.dat and t2.dat standing
// (29 x 50), each after the 768-byte palette it is drawn in (backgr2.map's).
#include <string>
#include <vector>

#include "guide_figure.h"
#include "lib/assetlib.h"
#include "setup_palette.h"

namespace {

constexpr int kWalkingFrames = 6;
constexpr int kStandingFrames = 2;
constexpr uint8_t kPreviewGround = 160;

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = assetlib::parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const assetlib::Palette palette = setup_art::SetupPalette();
    std::vector<assetlib::Image> walking;
    bool ok = true;
    for (int f = 1; f <= kWalkingFrames; ++f) {
        walking.push_back(setup_art::WalkingFrame(f));
        ok = ok &&
             assetlib::write_dat(dirs->out / (std::to_string(f) + ".dat"), palette, walking.back());
    }
    std::vector<assetlib::Image> standing;
    for (int f = 1; f <= kStandingFrames; ++f) {
        standing.push_back(setup_art::StandingFrame(f));
        const std::string number = std::to_string(f);
        ok = ok &&
             assetlib::write_dat(dirs->out / ("t" + number + ".dat"), palette, standing.back());
    }

    // Preview: the six walking frames in playing order, then the standing frames.
    const int cell = setup_art::kFigureWidth + 2;
    assetlib::Image sheet(cell * (kWalkingFrames + kStandingFrames) + 2, 52, kPreviewGround);
    int x = 2;
    for (int f = kWalkingFrames; f >= 1; --f, x += cell) {
        assetlib::blit_keyed(sheet, walking[f - 1], x, 1, setup_art::kFigureTransparent);
    }
    for (const assetlib::Image& frame : standing) {
        assetlib::blit_keyed(sheet, frame, x, 1, setup_art::kFigureTransparent);
        x += cell;
    }
    ok = ok && assetlib::write_preview(dirs->preview / "setup_guide.png", sheet, palette);
    return ok ? 0 : 1;
}
