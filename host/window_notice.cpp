#include "host/window_notice.h"

#include <algorithm>

namespace host {
namespace {
constexpr int kGlyph = 8;
constexpr int kMachineLines = 200;  // the font's scale follows the picture's 200 lines
constexpr uint32_t kInk = 0xFFFFFFFFu;
constexpr uint32_t kBacking = 0xFF202020u;
constexpr int kEllipsis = 3;
}  // namespace

void draw_notice(const std::string& shown, const uint8_t* font, uint8_t* pixels, int pitch,
                 int width, int height) {
    std::string text = shown;
    const int scale = std::max(1, height / kMachineLines);
    const int cell = kGlyph * scale;
    const int margin = cell / 2;
    const int fits = std::max(0, (width - 3 * margin) / cell);
    if (text.size() > static_cast<size_t>(fits)) {
        // A path keeps its end, where the file's name is: the front gives way.
        const size_t keep = fits > kEllipsis ? static_cast<size_t>(fits) - kEllipsis : 0;
        text = keep == 0 ? std::string() : "..." + text.substr(text.size() - keep);
    }
    if (text.empty()) {
        return;
    }
    const int box_w = static_cast<int>(text.size()) * cell + 2 * margin;
    const int box_h = cell + 2 * margin;
    const int left = margin;
    const int top = std::max(0, height - box_h - margin);
    for (int y = 0; y < box_h && top + y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(top + y) * pitch);
        const int gy = (y - margin) / scale;
        for (int x = 0; x < box_w && left + x < width; ++x) {
            uint32_t colour = kBacking;
            const int gx = x - margin;
            if (gx >= 0 && y >= margin && gy < kGlyph &&
                gx / cell < static_cast<int>(text.size())) {
                const auto ch = static_cast<uint8_t>(text[gx / cell]);
                const uint8_t bits = font[ch * kGlyph + gy];
                if (bits & (0x80 >> ((gx % cell) / scale))) {
                    colour = kInk;
                }
            }
            row[left + x] = colour;
        }
    }
}

}  // namespace host
