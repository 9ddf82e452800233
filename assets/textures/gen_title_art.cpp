// Writes "backgr.map", "korvelta.dat" and "drune.dat", all three in the one palette of the
// title and the tumbling logo, with previews: the picture, the picture as the programs show
// it (moved down), the two logos, and the title's last frame as part_tumble finds it.
#include <cstdio>

#include "background_art.h"
#include "lib/files.h"
#include "lib/generator.h"
#include "lib/png.h"
#include "rune_logo_art.h"
#include "title_logo_art.h"
#include "title_palette.h"

int main(int argc, char** argv) {
    const auto dirs = assetlib::parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const auto title = textures::title_logo();
    if (!title) {
        std::fprintf(stderr, "korvelta.dat: no font\n");
        return 1;
    }
    const assetlib::Palette palette = textures::title_palette();
    const assetlib::Image picture = textures::background_picture();
    const assetlib::Image shown = textures::moved_down(picture);
    const assetlib::Image rune = textures::rune_logo();
    const bool ok = assetlib::write_map(dirs->out / "backgr.map", palette, picture) &&
                    assetlib::write_dat(dirs->out / "korvelta.dat", palette, *title) &&
                    assetlib::write_dat(dirs->out / "drune.dat", palette, rune) &&
                    assetlib::write_preview(dirs->preview / "backgr.png", picture, palette) &&
                    assetlib::write_preview(dirs->preview / "backgr_shown.png", shown, palette) &&
                    assetlib::write_preview(dirs->preview / "korvelta.png", *title, palette) &&
                    assetlib::write_preview(dirs->preview / "drune.png", rune, palette, 8);
    return ok ? 0 : 1;
}
