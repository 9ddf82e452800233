// Writes the announcement's resources: announc.map and font1.fnt.
#include <cstdio>

#include "announce_art.h"
#include "lib/assetlib.h"

namespace {
constexpr int kSheetColumns = 20;
}

int main(int argc, char** argv) {
    const auto dirs = assetlib::parse_generator_dirs(argc, argv);
    if (!dirs) {
        // 2 means the directories could not be read from the arguments; 1 is kept for a missing
        // font or a failed write.
        return 2;
    }
    const assetlib::Palette palette = credits_art::AnnouncePalette();
    const assetlib::BitmapFont font = credits_art::AnnounceFont();
    if (font.bytes.empty()) {
        std::fprintf(stderr, "gen_announce: no font\n");
        return 1;
    }
    const assetlib::Image picture = credits_art::AnnouncePicture();
    // The chain stops at the first write that fails: if announc.map cannot be written, no preview
    // and no font1.fnt follow, but files already written stay.
    const bool ok = assetlib::write_map(dirs->out / "announc.map", palette, picture) &&
                    assetlib::write_preview(dirs->preview / "announc.png", picture, palette) &&
                    assetlib::write_file(dirs->out / "font1.fnt", font.bytes) &&
                    assetlib::write_preview(dirs->preview / "font1.png",
                                            assetlib::font_sheet(font, kSheetColumns, 0), palette);
    return ok ? 0 : 1;
}
