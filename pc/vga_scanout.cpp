// Scan-out of the 256-colour modes and of the 80 x 25 text mode.
//
// 256-colour modes: row y starts at plane offset start + y x (2 x CRTC offset); pixel x of it
// is plane (x + pan) mod 4 at offset row + (x + pan) div 4, the offset wrapping at 64 KB, pan
// being the attribute controller's pel panning in 256-colour units of two. Chain-4 memory is
// stored compactly (CPU address a is linear a), so mode 13h and the unchained modes scan out
// alike; a hardware-scrolled ring of 256 rows of a 1024-pixel line shows as on a card.
#include "pc/vga_scanout.h"

#include <cstring>

#include "pc/vga_registers.h"

namespace pc {
namespace {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr uint8_t kAttrBlinkEnable = 0x08;
constexpr uint8_t kAttrLineGraphics = 0x04;
constexpr int kCursorBlinkFrames = 8;      // on 8, off 8
constexpr int kAttributeBlinkFrames = 16;  // on 16, off 16

void render_graphics(FrameSlot& slot) {
    const Machine& mach = m();
    const VgaRegisters& vga = mach.vga;
    slot.kind = FrameKind::graphics;
    slot.width = kGraphicsWidth;
    slot.height = kGraphicsHeight;
    const uint32_t start =
        (static_cast<uint32_t>(vga.crtc[kCrtcStartHigh]) << 8) | vga.crtc[kCrtcStartLow];
    const uint32_t stride = static_cast<uint32_t>(vga.crtc[kCrtcOffset]) * 2;
    const uint32_t pan = (vga.attribute[kAttrPelPanning] & 0x0F) / 2;
    const uint8_t* mem = mach.vga_memory;
    if (start == 0 && pan == 0 && stride == kGraphicsWidth / 4) {
        std::memcpy(slot.pixels, mem, kGraphicsWidth * kGraphicsHeight);
        return;
    }
    // Plane p of offset o is linear 4o + p, so a row is one run of linear memory from
    // 4 x row + pan, broken only where the offset wraps at 64 KB.
    for (int y = 0; y < kGraphicsHeight; ++y) {
        const uint32_t row = (start + static_cast<uint32_t>(y) * stride) & 0xFFFF;
        const uint32_t first = row * 4 + pan;
        uint8_t* out = slot.pixels + y * kGraphicsWidth;
        if (first + kGraphicsWidth <= kVgaMemoryBytes) {
            std::memcpy(out, mem + first, kGraphicsWidth);
            continue;
        }
        for (uint32_t x = 0; x < kGraphicsWidth; ++x) {
            out[x] = mem[(first + x) % kVgaMemoryBytes];
        }
    }
}

void render_text(FrameSlot& slot) {
    const Machine& mach = m();
    const VgaRegisters& vga = mach.vga;
    slot.kind = FrameKind::text;
    slot.width = kTextWidth;
    slot.height = kTextHeight;
    const bool blink_enabled = (vga.attribute[kAttrModeControl] & kAttrBlinkEnable) != 0;
    const bool line_graphics = (vga.attribute[kAttrModeControl] & kAttrLineGraphics) != 0;
    const bool blink_on = (slot.number / kAttributeBlinkFrames) % 2 == 0;
    const bool cursor_on = mach.text.cursor_visible && (slot.number / kCursorBlinkFrames) % 2 == 0;
    const int cursor_start = vga.crtc[kCrtcCursorStart] & 0x1F;
    const int cursor_end = vga.crtc[kCrtcCursorEnd] & 0x1F;
    for (int row = 0; row < kTextRows; ++row) {
        for (int col = 0; col < kTextColumns; ++col) {
            const uint8_t ch = mach.text_memory[(row * kTextColumns + col) * 2];
            const uint8_t attr = mach.text_memory[(row * kTextColumns + col) * 2 + 1];
            uint8_t fg = attr & 0x0F;
            uint8_t bg = blink_enabled ? ((attr >> 4) & 7) : (attr >> 4);
            const bool hidden = blink_enabled && (attr & 0x80) && !blink_on;
            const bool cursor_here =
                cursor_on && row == mach.text.cursor_row && col == mach.text.cursor_col;
            for (int line = 0; line < kCellHeight; ++line) {
                uint16_t bits = hidden ? 0 : mach.font_8x16[ch * kCellHeight + line];
                bits <<= 1;
                if (line_graphics && ch >= 0xC0 && ch <= 0xDF) {
                    bits |= (bits >> 1) & 1;
                }
                if (cursor_here && line >= cursor_start && line <= cursor_end) {
                    bits = 0x1FF;
                }
                uint8_t* out =
                    slot.pixels + (row * kCellHeight + line) * kTextWidth + col * kCellWidth;
                for (int x = 0; x < kCellWidth; ++x) {
                    const bool set = (bits >> (8 - x)) & 1;
                    out[x] = vga.attribute[set ? fg : bg] & 0x3F;
                }
            }
        }
    }
}

}  // namespace

void render_display(FrameSlot& slot) {
    const VgaRegisters& vga = m().vga;
    slot.video_mode = vga.video_mode;
    std::memcpy(slot.palette, vga.dac, sizeof slot.palette);
    if (vga.video_mode == 0x03) {
        render_text(slot);
    } else {
        render_graphics(slot);
    }
}

}  // namespace pc
