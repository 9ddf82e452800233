// Generates the opening's resources: "main.map", "qel.dat", "presents.dat".
//
//   "main.map"      the stage palette, then the 320 x 200 stage
//   "qel.dat"       768 bytes (the stage palette; the program skips them), then 27 rows of 205
//   "presents.dat"  the caption palette, then 27 rows of 113
#include <cstdio>

#include "grains_look.h"
#include "lib/assetlib.h"

namespace {

using assetlib::Image;
using assetlib::Palette;
using assetlib::Ramp;

bool only_in(const Image& image, Ramp ramp, const char* what) {
    for (const uint8_t p : image.pixels) {
        if (p != 0 && !ramp.contains(p)) {
            std::fprintf(stderr, "gen_grains: %s uses entry %d outside %d..%d\n", what, p,
                         ramp.first, ramp.last);
            return false;
        }
    }
    return true;
}

// What the program relies on: an empty window, a logo it can take apart in one go.
bool check(const Image& stage, const Image& logo, const Image& caption) {
    const assetlib::Rect w = grains_art::kGrainWindow;
    for (int y = w.y; y < w.bottom(); ++y) {
        for (int x = w.x; x < w.right(); ++x) {
            if (stage(x, y) != 0) {
                std::fprintf(stderr, "gen_grains: the stage covers the window at %d,%d\n", x, y);
                return false;
            }
        }
    }
    const int grains = logo.width * logo.height - assetlib::histogram(logo)[0];
    std::printf("gen_grains: %d grains in the logo, %d in the caption\n", grains,
                caption.width * caption.height - assetlib::histogram(caption)[0]);
    if (grains > grains_art::kMaxGrains) {
        std::fprintf(stderr, "gen_grains: the logo has %d grains, more than %d\n", grains,
                     grains_art::kMaxGrains);
        return false;
    }
    return only_in(stage, grains_art::kStageMetal, "the stage") &&
           only_in(logo, {grains_art::kLogoRim.first, grains_art::kLogoFace.last}, "the logo") &&
           only_in(caption, {grains_art::kCaptionRim.first, grains_art::kCaptionFace.last},
                   "the caption");
}

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = assetlib::parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const Palette stage_palette = grains_art::stage_palette();
    const Palette caption_palette = grains_art::caption_palette();
    const Image stage = grains_art::stage_picture();
    const Image logo = grains_art::logo_picture();
    const Image caption = grains_art::caption_picture();
    if (!check(stage, logo, caption)) {
        return 1;
    }

    // Previews: each piece alone, and the stage as the viewer sees it with each in place.
    Image with_logo = stage;
    assetlib::blit(with_logo, logo, grains_art::kLogoLeft, grains_art::kLogoTop);
    Image with_caption = stage;
    assetlib::blit(with_caption, caption, grains_art::kCaptionLeft, grains_art::kLogoTop);
    const bool ok =
        assetlib::write_map(dirs->out / "main.map", stage_palette, stage) &&
        assetlib::write_dat(dirs->out / "qel.dat", stage_palette, logo) &&
        assetlib::write_dat(dirs->out / "presents.dat", caption_palette, caption) &&
        assetlib::write_preview(dirs->preview / "main.png", stage, stage_palette) &&
        assetlib::write_preview(dirs->preview / "qel.png", logo, stage_palette) &&
        assetlib::write_preview(dirs->preview / "presents.png", caption, caption_palette) &&
        assetlib::write_preview(dirs->preview / "main_with_qel.png", with_logo, stage_palette) &&
        assetlib::write_preview(dirs->preview / "main_with_presents.png", with_caption,
                                caption_palette);
    return ok ? 0 : 1;
}
