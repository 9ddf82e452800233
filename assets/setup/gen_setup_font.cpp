// setup.fnt: 91 glyphs for the codes 32..122, 10 x 10 pixels each, drawn with a 9-pixel
// advance. Bold sans with capitals 7 pixels tall, shaded light to warm down the face, with a
// dark shadow one pixel to the lower right so the messages read over the stage. The shadow
// is stored as 31; the setup program draws it in entry 15.
//
// Each glyph is rendered alone by FreeType and thresholded (crisp at 1x), its ink centred in
// the first 8 columns so that the shadow keeps clear of the next character.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "lib/assetlib.h"
#include "setup_palette.h"

namespace {
constexpr int kFirstCode = 32;
constexpr int kLastCode = 122;
constexpr int kCell = 10;
constexpr int kInkColumns = 8;
constexpr int kInkRows = 10;
constexpr int kBaselineRow = 8;
constexpr int kPixelSize = 11;
constexpr int kMaxInkWidth = 8;
constexpr int kMinLetterWidth = 7;
constexpr double kScaleStep = 0.05;
constexpr double kWidest = 1.6;
constexpr double kNarrowest = 0.5;
constexpr uint8_t kInkThreshold = 96;
constexpr int kSheetColumns = 16;
constexpr uint8_t kPreviewGround = 150;

assetlib::Image glyph(const assetlib::Font& font, int code) {
    assetlib::Image cell(kCell, kCell, 0);
    const std::string text(1, static_cast<char>(code));
    assetlib::TextOptions options;
    options.pixel_size = kPixelSize;
    assetlib::TextRun run = assetlib::render_text(font, text, options);
    // Letters and digits are stretched to fill the pitch; marks keep their own width.
    const bool alphanumeric = std::isalnum(code) != 0;
    while (!run.ink.empty() && alphanumeric && run.ink.w < kMinLetterWidth &&
           options.width_scale < kWidest) {
        options.width_scale += kScaleStep;
        run = assetlib::render_text(font, text, options);
    }
    while (!run.ink.empty() && run.ink.w > kMaxInkWidth && options.width_scale > kNarrowest) {
        options.width_scale -= kScaleStep;
        run = assetlib::render_text(font, text, options);
    }
    if (run.ink.empty()) {
        return cell;
    }
    const int left = (kInkColumns - run.ink.w) / 2 - run.ink.x;
    const int top = kBaselineRow - run.baseline;
    const assetlib::Ramp face = setup_art::kTextFace;
    auto covered = [&](int x, int y) {
        const int mx = x - left;
        const int my = y - top;
        return y < kInkRows && run.mask.get(mx, my) >= kInkThreshold;
    };
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            if (covered(x, y)) {
                cell(x, y) = static_cast<uint8_t>(face.at(y / double(kInkRows - 1)));
            } else if (x > 0 && y > 0 && covered(x - 1, y - 1)) {
                cell(x, y) = setup_art::kTextShadowStored;
            }
        }
    }
    return cell;
}

}  // namespace

int main(int argc, char** argv) {
    const auto dirs = assetlib::parse_generator_dirs(argc, argv);
    if (!dirs) {
        return 2;
    }
    const assetlib::Font font =
        assetlib::open_font(assetlib::dejavu_path(assetlib::kDejaVuSansMonoBold));
    if (!font) {
        return 1;
    }
    std::vector<uint8_t> bytes;
    std::vector<assetlib::Image> glyphs;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        glyphs.push_back(glyph(font, code));
        bytes.insert(bytes.end(), glyphs.back().pixels.begin(), glyphs.back().pixels.end());
    }

    // Preview: the glyph sheet, and lines as the setup program puts them on the screen (the
    // shadow in the entry it is drawn in).
    assetlib::Palette palette = setup_art::SetupPalette();
    const int rows = (static_cast<int>(glyphs.size()) + kSheetColumns - 1) / kSheetColumns;
    assetlib::Image sheet(kSheetColumns * (kCell + 1) + 1, rows * (kCell + 1) + 1, kPreviewGround);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        assetlib::blit_keyed(sheet, glyphs[i], 1 + (i % kSheetColumns) * (kCell + 1),
                             1 + (i / kSheetColumns) * (kCell + 1), 0);
    }
    const std::vector<std::string> samples = {"Hi. My name is Doriat Vuskel.",
                                              "What is the BasePort of your card ?",
                                              "9. A headache, so no sound please."};
    assetlib::Image lines(320, 14 * static_cast<int>(samples.size()) + 4, kPreviewGround);
    for (size_t l = 0; l < samples.size(); ++l) {
        for (size_t i = 0; i < samples[l].size(); ++i) {
            assetlib::blit_keyed(lines, glyphs[samples[l][i] - kFirstCode],
                                 2 + 9 * static_cast<int>(i), 4 + 14 * static_cast<int>(l), 0);
        }
    }
    std::array<uint8_t, 256> drawn{};
    for (int i = 0; i < 256; ++i) {
        drawn[i] =
            static_cast<uint8_t>(i == setup_art::kTextShadowStored ? setup_art::kTextShadow : i);
    }
    assetlib::remap(lines, drawn);
    return assetlib::write_file(dirs->out / "setup.fnt", bytes) &&
                   assetlib::write_preview(dirs->preview / "setup_font.png", sheet, palette) &&
                   assetlib::write_preview(dirs->preview / "setup_font_lines.png", lines, palette)
               ? 0
               : 1;
}
