/*
 * Keeps one line of text with a deadline and paints it into the window's output while it lasts.
 * Posting replaces the text, restarts the deadline and raises a counter; the window side compares
 * that counter with the one last drawn to learn whether it has to present again. One mutex guards
 * this state, and drawing copies the text out under it so that the pixel loops run unlocked.
 */
#include "host/window_notice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "pc/machine.h"

namespace host {
namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kShownFor = std::chrono::seconds(3);
constexpr int kGlyph = 8;
constexpr int kMachineLines = 200;  // the font's scale follows the picture's 200 lines
constexpr uint32_t kInk = 0xFFFFFFFFu;
constexpr uint32_t kBacking = 0xFF202020u;
constexpr int kEllipsis = 3;

std::mutex g_lock;
std::string g_text;
Clock::time_point g_until;
bool g_drawn = false;                // the last picture presented carried the notice
unsigned g_posted = 0, g_shown = 0;  // notices posted, and the last one drawn

// Does not lock, so the caller must already hold g_lock.
bool showing() {
    return !g_text.empty() && Clock::now() < g_until;
}
}  // namespace

void window_notice(const std::string& text) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_text = text.substr(0, text.find('\n'));
    g_until = Clock::now() + kShownFor;
    ++g_posted;
}

bool window_notice_due() {
    std::lock_guard<std::mutex> hold(g_lock);
    // After the deadline this stays true until one more draw call clears g_drawn, so the picture
    // is presented once without the notice.
    return showing() ? g_shown != g_posted : g_drawn;
}

bool window_notice_showing() {
    std::lock_guard<std::mutex> hold(g_lock);
    return showing();
}

void draw_window_notice(uint8_t* pixels, int pitch, int width, int height) {
    std::string text;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_drawn = showing();
        g_shown = g_posted;
        if (!g_drawn) {
            return;
        }
        text = g_text;
    }
    const int scale = std::max(1, height / kMachineLines);
    const int cell = kGlyph * scale;
    const int margin = cell / 2;
    // One margin lies outside the box and two inside. At 640 x 400 the scale is 2, a cell 16 and a
    // margin 8, so (640 - 24) / 16 gives 38 characters.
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
    const uint8_t* font = pc::m().font_8x8;
    for (int y = 0; y < box_h && top + y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(top + y) * pitch);
        const int gy = (y - margin) / scale;
        for (int x = 0; x < box_w && left + x < width; ++x) {
            uint32_t colour = kBacking;
            const int gx = x - margin;
            // y is tested against the margin itself, because a small negative offset divided by
            // the scale truncates to 0 and would pass for the first glyph row.
            if (gx >= 0 && y >= margin && gy < kGlyph &&
                gx / cell < static_cast<int>(text.size())) {
                const auto ch = static_cast<uint8_t>(text[gx / cell]);
                const uint8_t bits = font[ch * kGlyph + gy];
                // The high bit is the leftmost column: at scale 2, offset 5 in a cell is column 2,
                // mask 0x20.
                if (bits & (0x80 >> ((gx % cell) / scale))) {
                    colour = kInk;
                }
            }
            row[left + x] = colour;
        }
    }
}

}  // namespace host
