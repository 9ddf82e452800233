// Writes "plas.map" and "ballface.dat" (the plasma's palette, then the 60 x 60 texture),
// with previews of the plasma, of it half a loop turned, and of the texture.

#include "lib/files.h"
#include "lib/generator.h"
#include "lib/png.h"
#include "plasma_art.h"

int main(int argc, char** argv) {
    const auto dirs = assetlib::parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const assetlib::Palette palette = textures::plasma_palette();
    const assetlib::Image plasma = textures::plasma_picture();
    const assetlib::Image face = textures::ballface_texture();
    constexpr int kHalfTurn = 64;  // frames
    const bool ok = assetlib::write_map(dirs->out / "plas.map", palette, plasma) &&
                    assetlib::write_dat(dirs->out / "ballface.dat", palette, face) &&
                    assetlib::write_preview(dirs->preview / "plas.png", plasma, palette) &&
                    assetlib::write_preview(dirs->preview / "plas_turned.png", plasma,
                                            textures::turned(palette, kHalfTurn)) &&
                    assetlib::write_preview(dirs->preview / "ballface.png", face, palette, 8);
    return ok ? 0 : 1;
}
