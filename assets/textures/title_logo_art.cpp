#include "title_logo_art.h"

#include <algorithm>
#include <cmath>

#include "lib/font.h"
#include "lib/mask.h"
#include "relief.h"
#include "title_palette.h"

namespace textures {

namespace {

using assetlib::Image;
using assetlib::Mask;

constexpr const char* kTitle = "KORVELTA";
constexpr int kOutline = 3;
constexpr int kShadowOffset = 3;
constexpr double kRim = 3.0;
constexpr uint8_t kSolid = 128;
constexpr assetlib::Light kLight{-0.8, -1.0, 1.1};
// The chrome bar under the letters. It fills the logo's last rows, the ones an edge-on
// logo shows as it approaches: a bright line that widens.
constexpr int kBarTop = 63;
constexpr int kBarBottom = 71;
constexpr int kBarLeft = 4;
constexpr int kBarRight = kTitleWidth - 5;
constexpr int kBarGap = 2;  // between the letters' shadow and the bar

// The mask scaled to width x height by averaging coverage (box filter).
Mask resample(const Mask& src, assetlib::Rect from, int width, int height) {
    Mask out(width, height);
    const double sx = static_cast<double>(from.w) / width;
    const double sy = static_cast<double>(from.h) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double x0 = from.x + x * sx, x1 = x0 + sx;
            const double y0 = from.y + y * sy, y1 = y0 + sy;
            double sum = 0.0, area = 0.0;
            for (int py = static_cast<int>(y0); py < static_cast<int>(std::ceil(y1)); ++py) {
                const double wy = std::min(y1, py + 1.0) - std::max(y0, static_cast<double>(py));
                for (int px = static_cast<int>(x0); px < static_cast<int>(std::ceil(x1)); ++px) {
                    const double wx =
                        std::min(x1, px + 1.0) - std::max(x0, static_cast<double>(px));
                    sum += src.get(px, py) * wx * wy;
                    area += wx * wy;
                }
            }
            out.set(x, y, static_cast<uint8_t>(std::lround(area > 0.0 ? sum / area : 0.0)));
        }
    }
    return out;
}

// A rounded tube: outline on its edge rows and ends, lit from above.
void paint_bar(Image& logo) {
    const double mid = (kBarTop + kBarBottom) / 2.0;
    const double half = (kBarBottom - kBarTop) / 2.0;
    for (int y = kBarTop; y <= kBarBottom; ++y) {
        for (int x = kBarLeft; x <= kBarRight; ++x) {
            const double end = std::min(x - kBarLeft, kBarRight - x);  // pixels from an end
            const double across = (y - mid) / half;                    // -1 top .. 1 bottom
            const double round =
                end < half ? std::sqrt(1.0 - std::pow((half - end) / half, 2.0)) : 1.0;
            if (std::abs(across) > round) {
                continue;
            }
            if (y == kBarTop || y == kBarBottom || std::abs(across) > round - 0.2) {
                logo(x, y) = static_cast<uint8_t>(kTitleOutline.at(0.4));
                continue;
            }
            // Brightest just above the middle, like light on a polished rod.
            const double lit = std::clamp(1.0 - std::abs(across + 0.3) * 0.9, 0.0, 1.0);
            logo(x, y) = static_cast<uint8_t>(kTitleBevel.at(0.15 + 0.85 * lit));
        }
    }
}

}  // namespace

std::optional<Image> title_logo() {
    const assetlib::Font font =
        assetlib::open_font(assetlib::dejavu_path(assetlib::kDejaVuSansBold));
    if (!font) {
        return std::nullopt;
    }
    // Rendered large, then squeezed into the box the outline and shadow leave: taller and
    // narrower letters than the font's own, as a logo wants them.
    const int box_w = kTitleWidth - 2 * kOutline - kShadowOffset - 2;
    const int box_h = kBarTop - kBarGap - 2 * kOutline - kShadowOffset - 1;
    const assetlib::TextRun run =
        assetlib::render_text(font, kTitle, {.pixel_size = 160, .tracking = 6});
    const Mask letters = resample(run.mask, run.ink, box_w, box_h);
    const Mask rim = assetlib::grow(letters, kOutline);  // letters at (kOutline, kOutline)

    const int left = 1;
    const int top = 1;
    Image logo(kTitleWidth, kTitleHeight, 0);
    // Shadow, then outline, then the letters.
    for (int y = 0; y < rim.height; ++y) {
        for (int x = 0; x < rim.width; ++x) {
            if (rim.get(x, y) >= kSolid) {
                const double t = static_cast<double>(y) / rim.height;
                logo.set(left + x + kShadowOffset, top + y + kShadowOffset,
                         static_cast<uint8_t>(kTitleShadow.at(1.0 - t)));
            }
        }
    }
    for (int y = 0; y < rim.height; ++y) {
        for (int x = 0; x < rim.width; ++x) {
            if (rim.get(x, y) >= kSolid) {
                logo.set(left + x, top + y, static_cast<uint8_t>(kTitleOutline.first));
            }
        }
    }
    const Relief relief = relief_of(letters);
    const int face_top = top + kOutline;
    for (int y = 0; y < letters.height; ++y) {
        const double t = static_cast<double>(y) / (letters.height - 1);
        for (int x = 0; x < letters.width; ++x) {
            const uint8_t c = letters.get(x, y);
            const int px = left + kOutline + x;
            const int py = face_top + y;
            if (c == 0) {
                continue;
            }
            if (c < kSolid) {
                // The anti-aliased edge: outline brightening toward the face.
                logo.set(px, py, static_cast<uint8_t>(kTitleOutline.at(c / 128.0)));
                continue;
            }
            const double d = relief.at(x, y);
            if (d <= kRim) {
                logo.set(px, py,
                         static_cast<uint8_t>(
                             kTitleBevel.at(rim_shade(relief, x, y, kRim, kLight, 0.1))));
            } else {
                logo.set(px, py, static_cast<uint8_t>(kChrome.at(t)));
            }
        }
    }
    paint_bar(logo);
    return logo;
}

}  // namespace textures
