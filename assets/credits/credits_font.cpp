#include "credits_font.h"

#include <cmath>

#include "credits_palette.h"
#include "lib/font.h"

namespace credits_art {
namespace {

constexpr int kBarTop = 5;  // rows of the rule's bar, outline included
constexpr int kBarBottom = 10;
constexpr int kCapRadius = 3;  // the rounded ends
constexpr double kWidening = 1.4;
constexpr double kEmbolden = 0.6;

enum class RulePiece { LeftCap, Bar, RightCap };

// The rule's face runs through the whole chrome ramp between its outline rows, so it shines
// like the letters do.
void DrawRulePiece(assetlib::BitmapFont& font, int code, RulePiece piece) {
    uint8_t* cell = font.bytes.data() + (code - kFirstCode) * kGlyphSize * kGlyphSize;
    const double centre_y = (kBarTop + kBarBottom) / 2.0 + 0.5;
    for (int y = 0; y < kGlyphSize; ++y) {
        for (int x = 0; x < kGlyphSize; ++x) {
            uint8_t value = 0;
            if (y >= kBarTop && y <= kBarBottom) {
                // Past the centre of a cap's rounded end, the pixel must lie inside its circle.
                const double cx =
                    piece == RulePiece::LeftCap ? kCapRadius + 2.0 : kGlyphSize - kCapRadius - 2.0;
                const bool in_end = piece == RulePiece::LeftCap    ? x + 0.5 < cx
                                    : piece == RulePiece::RightCap ? x + 0.5 > cx
                                                                   : false;
                const double dx = x + 0.5 - cx;
                const double dy = y + 0.5 - centre_y;
                const double reach =
                    in_end ? std::sqrt(dx * dx + dy * dy) - kCapRadius : -kCapRadius;
                if (reach <= 0.0) {
                    const bool rim = y == kBarTop || y == kBarBottom || reach > -1.0;
                    const double t = (y - kBarTop - 1) / double(kBarBottom - kBarTop - 2);
                    value = rim ? kFontOutline : static_cast<uint8_t>(kFontFace.at(t));
                }
            }
            cell[y * kGlyphSize + x] = value;
        }
    }
}

}  // namespace

assetlib::BitmapFont CreditsFont() {
    const assetlib::Font face =
        assetlib::open_font(assetlib::dejavu_path(assetlib::kDejaVuSansBold));
    if (!face) {
        return {};
    }
    assetlib::BitmapFontStyle style;
    style.shade = kFontFace;
    style.outline = 1;
    style.outline_index = kFontOutline;
    style.background = 0;
    style.size_by = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Wide, heavy capitals fill the 16-pixel cells, so the lines read as words, not letters.
    style.text.width_scale = kWidening;
    style.text.embolden = kEmbolden;
    assetlib::BitmapFont font =
        assetlib::build_bitmap_font(face, kFirstCode, kLastCode, kGlyphSize, kGlyphSize, style);
    DrawRulePiece(font, '*', RulePiece::LeftCap);
    DrawRulePiece(font, '=', RulePiece::Bar);
    DrawRulePiece(font, '+', RulePiece::RightCap);
    return font;
}

}  // namespace credits_art
