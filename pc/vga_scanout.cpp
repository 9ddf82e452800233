// Scan-out of the 256-colour modes and of the 80 x 25 text mode.
//
// 256-colour modes: the CRTC counts in character clocks of four pixels. Row y starts at count
// start + y x (2 x offset); count-by-2 (17h bit 3) or count-by-4 (14h bit 5) makes each count
// last two or four clocks. The count becomes a memory address by the addressing mode:
// doubleword (14h bit 6) shifts it left by two (bits 12 and 13 into bits 0 and 1), else word
// mode (17h bit 6 clear) by one (bit 13, or bit 15 with 17h bit 5, into bit 0), else byte
// mode takes it as it is. Each clock fetches that offset of the four planes, plane 0 first;
// the attribute controller's pel panning (in 256-colour units of two) skips pixels of the
// row's first fetch.
//
// Chain-4 memory (sequencer 04h bit 3) is stored compactly, CPU address a at linear a, where a
// card keeps it at plane a mod 4, offset a with its low two bits clear; so while chain-4 is on,
// a memory address reads the doubleword of our memory it falls in. Mode 13h (chain-4,
// doubleword) and the unchained modes (byte mode) therefore show their memory in order; a
// program that clears chain-4 and leaves doubleword mode on sees every fourth offset, as on a
// card.
#include "pc/vga_scanout.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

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

constexpr uint32_t kCountMask = 0xFFFF;       // the CRTC's address counter is 16 bits
constexpr uint32_t kChainedOffsets = 0x3FFF;  // chain-4: the 64 KB window, in doublewords
constexpr uint32_t kPlanes = 4;
constexpr int kFetchesPerRow = kGraphicsWidth / kPlanes;
constexpr uint32_t kPanMask = 0x0F;  // the register's four bits: up to 7 pixels in 256 colours
// The fetches a row takes, with the pixels the widest panning brings in.
constexpr uint32_t kFetchesWithPan = (kGraphicsWidth + kPanMask / 2 + kPlanes - 1) / kPlanes;

struct ScanAddressing {
    bool chain4;
    bool doubleword;
    bool byte_mode;
    uint32_t word_wrap_bit;  // the count's bit that word mode moves into address bit 0
    uint32_t clocks_per_count;
};

ScanAddressing scan_addressing(const VgaRegisters& vga) {
    ScanAddressing a{};
    a.chain4 = (vga.sequencer[kSeqMemoryMode] & kSeqChain4) != 0;
    a.doubleword = (vga.crtc[kCrtcUnderline] & kCrtcDoubleword) != 0;
    a.byte_mode = (vga.crtc[kCrtcModeControl] & kCrtcByteMode) != 0;
    a.word_wrap_bit = (vga.crtc[kCrtcModeControl] & kCrtcAddressWrap) != 0 ? 15 : 13;
    a.clocks_per_count = (vga.crtc[kCrtcUnderline] & kCrtcCountBy4) != 0     ? 4
                         : (vga.crtc[kCrtcModeControl] & kCrtcCountBy2) != 0 ? 2
                                                                             : 1;
    return a;
}

// The plane offset our memory keeps the fetch of count at.
uint32_t stored_offset(const ScanAddressing& a, uint32_t count) {
    count &= kCountMask;
    uint32_t address = count;
    if (a.doubleword) {
        address = ((count << 2) | ((count >> 12) & 3)) & kCountMask;
    } else if (!a.byte_mode) {
        address = ((count << 1) | ((count >> a.word_wrap_bit) & 1)) & kCountMask;
    }
    return a.chain4 ? address >> 2 : address;
}

// Where consecutive counts fetch consecutive offsets of our memory (mode 13h and the
// unchained modes), a row is a run of linear memory, wrapping at the end of what the counts
// reach.
bool in_order(const ScanAddressing& a) {
    return a.clocks_per_count == 1 && (a.chain4 ? a.doubleword : a.byte_mode && !a.doubleword);
}

void copy_run(const uint8_t* mem, uint32_t first, uint32_t wrap, uint8_t* out) {
    if (first + kGraphicsWidth <= wrap) {
        std::memcpy(out, mem + first, kGraphicsWidth);
        return;
    }
    for (uint32_t x = 0; x < kGraphicsWidth; ++x) {
        out[x] = mem[(first + x) % wrap];
    }
}

void copy_fetches(const uint8_t* mem, const ScanAddressing& a, uint32_t row, uint32_t pan,
                  uint8_t* out) {
    uint8_t fetched[kFetchesWithPan * kPlanes];
    for (uint32_t k = 0; k < kFetchesWithPan; ++k) {
        const uint32_t offset = stored_offset(a, row + k / a.clocks_per_count);
        std::memcpy(fetched + k * kPlanes, mem + offset * kPlanes, kPlanes);
    }
    std::memcpy(out, fetched + pan, kGraphicsWidth);
}

// A picture is drawn here and goes into its slot in one copy. Drawn into the slot piece by
// piece, every line of the slot, which the recorder has just read on another core, would first
// be fetched back from there; one long copy writes whole lines.
uint8_t* drawing_area() {
    thread_local std::unique_ptr<uint8_t[]> area;  // each program's own (pc/platform.h)
    if (area == nullptr) {
        area = std::make_unique<uint8_t[]>(sizeof FrameSlot::pixels);
    }
    return area.get();
}

void render_graphics(FrameSlot& slot) {
    const Machine& mach = m();
    const VgaRegisters& vga = mach.vga;
    slot.kind = FrameKind::graphics;
    slot.width = kGraphicsWidth;
    slot.height = kGraphicsHeight;
    const uint32_t start =
        (static_cast<uint32_t>(vga.crtc[kCrtcStartHigh]) << 8) | vga.crtc[kCrtcStartLow];
    const uint32_t stride = static_cast<uint32_t>(vga.crtc[kCrtcOffset]) * 2;
    const uint32_t pan = (vga.attribute[kAttrPelPanning] & kPanMask) / 2;
    const ScanAddressing addressing = scan_addressing(vga);
    const uint8_t* mem = mach.vga_memory;
    const bool ordered = in_order(addressing);
    if (ordered && start == 0 && pan == 0 && stride == kFetchesPerRow) {
        std::memcpy(slot.pixels, mem, kGraphicsWidth * kGraphicsHeight);
        return;
    }
    const uint32_t wrap = addressing.chain4 ? (kChainedOffsets + 1) * kPlanes : kVgaMemoryBytes;
    uint8_t* const picture = drawing_area();
    for (int y = 0; y < kGraphicsHeight; ++y) {
        const uint32_t row = start + static_cast<uint32_t>(y) * stride;
        uint8_t* out = picture + y * kGraphicsWidth;
        if (ordered) {
            copy_run(mem, stored_offset(addressing, row) * kPlanes + pan, wrap, out);
        } else {
            copy_fetches(mem, addressing, row, pan, out);
        }
    }
    std::memcpy(slot.pixels, picture, kGraphicsWidth * kGraphicsHeight);
}

// Byte k of entry b is FFh where pixel k of a cell line shows the foreground: the font's bit 7
// is the leftmost pixel.
constexpr std::array<uint64_t, 256> kGlyphMasks = [] {
    std::array<uint64_t, 256> masks{};
    for (uint32_t b = 0; b < 256; ++b) {
        for (int k = 0; k < 8; ++k) {
            if ((b >> (7 - k)) & 1) {
                masks[b] |= uint64_t{0xFF} << (8 * k);
            }
        }
    }
    return masks;
}();
static_assert(std::endian::native == std::endian::little, "a mask's byte k is pixel k");
constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Eight pixels at a time: a text frame is 288 000 of them, scanned out at every retrace.
void draw_cell_line(uint8_t* out, uint8_t glyph, bool ninth_set, uint8_t fg, uint8_t bg) {
    const uint64_t mask = kGlyphMasks[glyph];
    const uint64_t eight = (mask & (fg * kEveryByte)) | (~mask & (bg * kEveryByte));
    std::memcpy(out, &eight, sizeof eight);
    out[kCellWidth - 1] = ninth_set ? fg : bg;
}

// What one cell shows on each of its lines, worked out once for the sixteen.
struct CellLook {
    const uint8_t* glyph;  // the font's sixteen lines of the character
    uint8_t fg;
    uint8_t bg;
    bool hidden;   // blinking, in the off phase
    bool carries;  // line graphics: the eighth pixel goes on into the ninth column
    bool cursor;
};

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
    uint8_t* const picture = drawing_area();
    CellLook cells[kTextColumns];
    for (int row = 0; row < kTextRows; ++row) {
        for (int col = 0; col < kTextColumns; ++col) {
            const uint8_t ch = mach.text_memory[(row * kTextColumns + col) * 2];
            const uint8_t attr = mach.text_memory[(row * kTextColumns + col) * 2 + 1];
            CellLook& cell = cells[col];
            cell.glyph = mach.font_8x16 + ch * kCellHeight;
            cell.fg = vga.attribute[attr & 0x0F] & 0x3F;
            cell.bg = vga.attribute[blink_enabled ? ((attr >> 4) & 7) : (attr >> 4)] & 0x3F;
            cell.hidden = blink_enabled && (attr & 0x80) && !blink_on;
            cell.carries = line_graphics && ch >= 0xC0 && ch <= 0xDF;
            cell.cursor = cursor_on && row == mach.text.cursor_row && col == mach.text.cursor_col;
        }
        // Line by line, so the picture is written in order.
        for (int line = 0; line < kCellHeight; ++line) {
            uint8_t* out = picture + (row * kCellHeight + line) * kTextWidth;
            const bool cursor_line = line >= cursor_start && line <= cursor_end;
            for (const CellLook& cell : cells) {
                if (cell.cursor && cursor_line) {
                    draw_cell_line(out, 0xFF, true, cell.fg, cell.bg);
                } else {
                    const uint8_t glyph = cell.hidden ? 0 : cell.glyph[line];
                    draw_cell_line(out, glyph, cell.carries && (glyph & 1) != 0, cell.fg, cell.bg);
                }
                out += kCellWidth;
            }
        }
    }
    std::memcpy(slot.pixels, picture, kTextWidth * kTextHeight);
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
