// backgr2.map: the stage the setup program's guide walks onto, in the palette that the
// figure frames and the font are drawn in.
#include "lib/assetlib.h"
#include "setup_palette.h"
#include "stage.h"

int main(int argc, char** argv) {
    const auto dirs = assetlib::parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const assetlib::Palette palette = setup_art::SetupPalette();
    const assetlib::Image picture = setup_art::StagePicture(palette);
    return assetlib::write_map(dirs->out / "backgr2.map", palette, picture) &&
                   assetlib::write_preview(dirs->preview / "backgr2.png", picture, palette)
               ? 0
               : 1;
}
