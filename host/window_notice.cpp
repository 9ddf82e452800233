/*
 * Draws lines of text as a dark box with white glyphs straight into the caller's pixels. It first
 * settles the scale, then shortens the lines that are still too long, sizes the box from what is
 * left, and fills it pixel by pixel. All the measures derive from the scale, and whatever falls
 * outside the picture is clipped.
 */
#include "host/window_notice.h"

#include <algorithm>

namespace host {
namespace {
constexpr int kGlyph = 8;
constexpr int kMachineLines = 200;  // the font's scale follows the picture's 200 lines
constexpr uint32_t kInk = 0xFFFFFFFFu;
constexpr uint32_t kBacking = 0xFF202020u;
constexpr int kEllipsis = 3;
constexpr int kLineGap = 2;  // font pixels between lines

// A line too long for the picture keeps its end: a path keeps its file's name.
std::string fitted(const std::string& text, int fits) {
    if (text.size() <= static_cast<size_t>(fits)) {
        return text;
    }
    // With room for 10, a 20-character line becomes "..." and its last 7; with room for 3 or
    // fewer, a line that is too long becomes empty.
    const size_t keep = fits > kEllipsis ? static_cast<size_t>(fits) - kEllipsis : 0;
    return keep == 0 ? std::string() : "..." + text.substr(text.size() - keep);
}
}  // namespace

void draw_text_box(const std::vector<std::string>& text, TextPlace place, const uint8_t* font,
                   uint8_t* pixels, int pitch, int width, int height) {
    size_t longest = 0;
    for (const std::string& line : text) {
        longest = std::max(longest, line.size());
    }
    // The font follows the picture's scale, smaller where a box of lines would not fit.
    int scale = std::max(1, height / kMachineLines);
    // Only a box of several lines shrinks; a single line keeps its scale and is shortened instead.
    // At width 1280 and scale 4, 40 characters need 41 * 32 = 1312, so the scale drops to 3.
    while (scale > 1 && text.size() > 1 && static_cast<int>(longest + 1) * kGlyph * scale > width) {
        --scale;
    }
    const int cell = kGlyph * scale;
    const int line_height = cell + kLineGap * scale;
    const int margin = cell / 2;
    // Three margins: one outside the box on the left, two inside it.
    const int fits = std::max(0, (width - 3 * margin) / cell);
    std::vector<std::string> lines;
    size_t widest = 0;
    for (const std::string& line : text) {
        lines.push_back(fitted(line, fits));
        widest = std::max(widest, lines.back().size());
    }
    if (widest == 0) {
        return;
    }
    const int box_w = static_cast<int>(widest) * cell + 2 * margin;
    // The last line has no gap below it: two lines at scale 4 give 80 + 32 - 8 = 104.
    const int box_h = static_cast<int>(lines.size()) * line_height + 2 * margin - kLineGap * scale;
    const int left = margin;
    const int top = place == TextPlace::top ? margin : std::max(0, height - box_h - margin);
    for (int y = 0; y < box_h && top + y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(top + y) * pitch);
        const int line = (y - margin) / line_height;
        const int gy = ((y - margin) % line_height) / scale;
        for (int x = 0; x < box_w && left + x < width; ++x) {
            uint32_t colour = kBacking;
            const int gx = x - margin;
            // These tests guard the indexing: gy is 8 or more in the gap between lines, and line
            // can reach lines.size() in the bottom margin.
            if (gx >= 0 && y >= margin && gy < kGlyph && line < static_cast<int>(lines.size()) &&
                gx / cell < static_cast<int>(lines[line].size())) {
                // Unsigned, so that characters above 127 don't index before the font.
                const auto ch = static_cast<uint8_t>(lines[line][gx / cell]);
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
