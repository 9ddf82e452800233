// Generates "endpicb.dat": the end picture's palette (768 bytes), then its 102 rows of 102.

#include "end_picture.h"
#include "lib/assetlib.h"

int main(int argc, char** argv) {
    const auto dirs = assetlib::parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const assetlib::Palette palette = grains_art::end_palette();
    const assetlib::Image picture = grains_art::end_picture();
    const bool ok = assetlib::write_dat(dirs->out / "endpicb.dat", palette, picture) &&
                    assetlib::write_preview(dirs->preview / "endpicb.png", picture, palette);
    return ok ? 0 : 1;
}
