// Writes the credits' resources: font2.pal, font2.fnt and the pictures 1.map, 2.map, 3.map
// (each carrying font2.pal, which the credits read last and use for everything).
#include <cstdio>

#include "credits_font.h"
#include "credits_palette.h"
#include "credits_pictures.h"
#include "lib/assetlib.h"

namespace {

constexpr int kSheetColumns = 20;

// Writes the map first and the preview only if that worked; true means both were written.
bool WritePicture(const assetlib::GeneratorDirs& dirs, const char* name, const char* preview,
                  const assetlib::Image& picture, const assetlib::Palette& palette) {
    return assetlib::write_map(dirs.out / name, palette, picture) &&
           assetlib::write_preview(dirs.preview / preview, picture, palette);
}

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = assetlib::parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const assetlib::Palette palette = credits_art::CreditsPalette();
    const assetlib::BitmapFont font = credits_art::CreditsFont();
    // Checked before the first write, so without a font neither the palette nor a picture is
    // written.
    if (font.bytes.empty()) {
        std::fprintf(stderr, "gen_credits: no font\n");
        return 1;
    }
    // Each step runs only if those before it succeeded. The pictures are drawn as arguments inside
    // the chain, so a failure on 1.map means that the planet and the gem are not drawn at all.
    // Files written before the failure stay on disk, so exit code 1 can leave a partial set.
    const bool ok =
        assetlib::write_pal(dirs->out / "font2.pal", palette) &&
        assetlib::write_file(dirs->out / "font2.fnt", font.bytes) &&
        assetlib::write_preview(dirs->preview / "font2.png",
                                assetlib::font_sheet(font, kSheetColumns, credits_art::kBackground),
                                palette) &&
        WritePicture(*dirs, "1.map", "1.png", credits_art::LogoPicture(), palette) &&
        WritePicture(*dirs, "2.map", "2.png", credits_art::PlanetPicture(), palette) &&
        WritePicture(*dirs, "3.map", "3.png", credits_art::GemPicture(), palette);
    return ok ? 0 : 1;
}
