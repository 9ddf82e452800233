// BIOS video: set and get mode, read display combination, cursor position, teletype output.
#include "pc/bios_video.h"

#include <cstring>

#include "pc/interrupts.h"
#include "pc/machine.h"
#include "pc/vga_registers.h"

namespace pc {
namespace {
// Emulates the video BIOS on the machine state: VGA registers, DAC, text memory, graphics memory
// and cursor. bios_set_video_mode sets all of these up for mode 13h or text mode 3, and the later
// calls look at the stored mode to choose between characters in text memory and pixels in graphics
// memory. The cursor lives in the text state, and sync_cursor copies it into the CRTC registers
// after each change. Each public call runs pending interrupts before it touches this state.
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint8_t kDefaultAttribute = 0x07;
constexpr uint8_t kCrtcCursorHigh = 0x0E;
constexpr uint8_t kCrtcCursorLow = 0x0F;

// The 16 text colours as the EGA palette indices the BIOS loads into the attribute controller.
constexpr uint8_t kTextPaletteRegisters[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                               0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// The 64 EGA colours (rgbRGB bits) in DAC entries 0..63, as mode 3 loads them.
void load_ega_palette(uint8_t* dac) {
    // DAC entries 64 to 255 stay black.
    std::memset(dac, 0, 768);
    for (int i = 0; i < 64; ++i) {
        // Each component has a strong bit worth 2 and a weak bit worth 1, giving levels 0, 21, 42
        // and 63 of the DAC's six bits. Index 38h has just the three weak bits, so it becomes 21,
        // 21, 21, a dark grey.
        const int r = ((i >> 2) & 1) * 2 + ((i >> 5) & 1);
        const int g = ((i >> 1) & 1) * 2 + ((i >> 4) & 1);
        const int b = (i & 1) * 2 + ((i >> 3) & 1);
        dac[i * 3 + 0] = static_cast<uint8_t>(r * 21);
        dac[i * 3 + 1] = static_cast<uint8_t>(g * 21);
        dac[i * 3 + 2] = static_cast<uint8_t>(b * 21);
    }
}

// The default 256-colour palette of mode 13h: the 16 CGA colours, a 16-step grey ramp, then
// nine blocks of 24 hues (three intensities, three saturations), then 8 blacks.
void load_default_256_palette(uint8_t* dac) {
    std::memset(dac, 0, 768);
    for (int i = 0; i < 16; ++i) {
        // Bit 3 lifts all three components alike: colour 14 is 63, 63, 21, and colour 8 is 21, 21,
        // 21.
        const int intensity = (i & 8) ? 21 : 0;
        int r = ((i >> 2) & 1) * 42 + intensity;
        int g = ((i >> 1) & 1) * 42 + intensity;
        int b = (i & 1) * 42 + intensity;
        if (i == 6) {
            g = 21;  // brown
        }
        dac[i * 3 + 0] = static_cast<uint8_t>(r);
        dac[i * 3 + 1] = static_cast<uint8_t>(g);
        dac[i * 3 + 2] = static_cast<uint8_t>(b);
    }
    constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) {
        std::memset(&dac[(16 + i) * 3], kGreys[i], 3);
    }
    // Each block walks the colour wheel in 24 steps between a high and a low component level.
    constexpr uint8_t kLevels[9][2] = {{63, 0},  {63, 31}, {63, 45}, {28, 0}, {28, 14},
                                       {28, 20}, {16, 0},  {16, 8},  {16, 11}};
    // Follows the 16 colours and 16 greys. Nine blocks of 24 fill entries 32 to 247 and leave 248
    // to 255 at the black from the memset.
    int index = 32;
    for (const auto& level : kLevels) {
        const int hi = level[0];
        const int lo = level[1];
        for (int step = 0; step < 24; ++step) {
            const int sector = step / 4;
            const int t = step % 4;
            // With levels 63 and 0 the integer division gives 0, 15, 31, 47 going up and 63, 48,
            // 32, 16 going down. As t stops at 3, the full level is first reached by the next
            // sector, so no colour at a corner appears twice: step 3 is 47, 0, 63 and step 4 is
            // 63, 0, 63.
            const int rise = lo + (hi - lo) * t / 4;
            const int fall = hi - (hi - lo) * t / 4;
            int r = lo, g = lo, b = lo;
            switch (sector) {
                case 0:
                    b = hi;
                    r = rise;
                    break;  // blue to magenta
                case 1:
                    r = hi;
                    b = fall;
                    break;  // magenta to red
                case 2:
                    r = hi;
                    g = rise;
                    break;  // red to yellow
                case 3:
                    g = hi;
                    r = fall;
                    break;  // yellow to green
                case 4:
                    g = hi;
                    b = rise;
                    break;  // green to cyan
                default:
                    b = hi;
                    g = fall;
                    break;  // cyan to blue
            }
            dac[index * 3 + 0] = static_cast<uint8_t>(r);
            dac[index * 3 + 1] = static_cast<uint8_t>(g);
            dac[index * 3 + 2] = static_cast<uint8_t>(b);
            ++index;
        }
    }
}

void reset_common_registers(VgaRegisters& vga) {
    vga.attribute_flip_flop = 0;
    // On a VGA the palette is cut off from the display while this bit is clear, so the index must
    // be left with it set.
    vga.attribute_index = kAttrPaletteAddressSource;
    vga.sequencer[kSeqMapMask] = 0x0F;
    vga.graphics[kGfxReadMapSelect] = 0;
    // The display starts at address 0 again, undoing any scrolling or page change a program made.
    vga.crtc[kCrtcStartHigh] = 0;
    vga.crtc[kCrtcStartLow] = 0;
    vga.attribute[kAttrPelPanning] = 0;
    vga.dac_write_index = 0;
    vga.dac_read_index = 0;
    vga.dac_write_component = 0;
    vga.dac_read_component = 0;
    vga.dac_pel_mask = 0xFF;
}

void sync_cursor() {
    VgaRegisters& vga = m().vga;
    // The CRTC takes the cursor as a cell number, not a byte address: row 24, column 79 is 1999,
    // or 7CFh, split into 07h and CFh.
    const uint16_t pos =
        static_cast<uint16_t>(m().text.cursor_row * kColumns + m().text.cursor_col);
    vga.crtc[kCrtcCursorHigh] = static_cast<uint8_t>(pos >> 8);
    vga.crtc[kCrtcCursorLow] = static_cast<uint8_t>(pos & 0xFF);
}

void scroll_text_up() {
    uint8_t* text = m().text_memory;
    // The ranges overlap, so this has to be memmove: 24 rows of 160 bytes each move up by one row.
    std::memmove(text, text + kColumns * 2, (kRows - 1) * kColumns * 2);
    for (int col = 0; col < kColumns; ++col) {
        // The new row gets the default attribute, whatever colours the text above it has.
        text[((kRows - 1) * kColumns + col) * 2] = ' ';
        text[((kRows - 1) * kColumns + col) * 2 + 1] = kDefaultAttribute;
    }
}

constexpr int kGraphicsColumns = 40;
constexpr int kGraphicsRows = 25;
constexpr int kGlyph8 = 8;

void scroll_graphics_up() {
    uint8_t* mem = m().vga_memory;
    // One text row is eight pixel lines, and the lines that come free at the bottom are filled
    // with colour 0.
    std::memmove(mem, mem + kGraphicsWidth * kGlyph8, kGraphicsWidth * (kGraphicsHeight - kGlyph8));
    std::memset(mem + kGraphicsWidth * (kGraphicsHeight - kGlyph8), 0, kGraphicsWidth * kGlyph8);
}

void draw_graphics_glyph(uint8_t ch, uint8_t colour, int row, int col) {
    uint8_t* mem = m().vga_memory;
    for (int y = 0; y < kGlyph8; ++y) {
        const uint8_t bits = m().font_8x8[ch * kGlyph8 + y];
        for (int x = 0; x < kGlyph8; ++x) {
            // The highest bit is the leftmost pixel. Clear bits are skipped, so the picture behind
            // the character shows through and a space changes nothing.
            if (bits & (0x80 >> x)) {
                mem[(row * kGlyph8 + y) * kGraphicsWidth + col * kGlyph8 + x] = colour;
            }
        }
    }
}
}  // namespace

void bios_set_video_mode(uint8_t mode) {
    service_interrupts();
    Machine& mach = m();
    VgaRegisters& vga = mach.vga;
    reset_common_registers(vga);
    // Bit 7 is dropped, so 93h selects mode 13h just as 13h does, and the screen memory is cleared
    // either way.
    vga.video_mode = mode & 0x7F;
    mach.text.cursor_row = 0;
    mach.text.cursor_col = 0;
    if (vga.video_mode == kMode13h) {
        std::memset(mach.vga_memory, 0, kVgaMemoryBytes);
        vga.sequencer[kSeqMemoryMode] = 0x0E;  // chain-4, extended memory
        vga.graphics[kGfxMode] = 0x40;
        vga.graphics[kGfxMisc] = 0x05;
        // The same 40 gives a different line length by addressing mode: 320 bytes with doublewords
        // here, 160 bytes with words in text mode.
        vga.crtc[kCrtcOffset] = 40;
        vga.crtc[kCrtcUnderline] = kCrtcDoubleword;
        vga.crtc[kCrtcModeControl] = 0xA3;
        vga.attribute[kAttrModeControl] = 0x41;
        // Each palette register holds its own number, so that a pixel value reaches the DAC
        // unchanged.
        for (int i = 0; i < 16; ++i) {
            vga.attribute[i] = static_cast<uint8_t>(i);
        }
        load_default_256_palette(vga.dac);
        mach.text.cursor_visible = 0;
    } else {
        // Any mode other than 13h ends up as text mode 3, and bios_video_mode then reports that.
        vga.video_mode = kTextMode3;
        vga.sequencer[kSeqMemoryMode] = 0x02;
        vga.graphics[kGfxMode] = 0x10;
        vga.graphics[kGfxMisc] = 0x0E;
        vga.crtc[kCrtcOffset] = 40;
        vga.crtc[kCrtcUnderline] = 0x1F;
        vga.crtc[kCrtcModeControl] = 0xA3;
        vga.crtc[kCrtcCursorStart] = 0x0D;
        vga.crtc[kCrtcCursorEnd] = 0x0E;
        vga.attribute[kAttrModeControl] = 0x0C;  // blink, line graphics
        for (int i = 0; i < 16; ++i) {
            vga.attribute[i] = kTextPaletteRegisters[i];
        }
        load_ega_palette(vga.dac);
        for (int cell = 0; cell < kColumns * kRows; ++cell) {
            mach.text_memory[cell * 2] = ' ';
            mach.text_memory[cell * 2 + 1] = kDefaultAttribute;
        }
        mach.text.cursor_visible = 1;
    }
    // Has to follow the reset of row and column, as the cursor registers are not set anywhere else
    // in this call.
    sync_cursor();
}

uint8_t bios_video_mode() {
    service_interrupts();
    return m().vga.video_mode;
}

DisplayCombination bios_read_display_combination() {
    service_interrupts();
    if (m().config.adapter == Adapter::ega) {
        return DisplayCombination{0x00, 0x04};  // an EGA BIOS has no such function
    }
    // The first byte, 1Ah, tells the caller that the function exists, and 08h stands for a VGA
    // with a colour display. A caller has to check the first byte before using the second.
    return DisplayCombination{0x1A, 0x08};
}

void bios_set_cursor(uint8_t row, uint8_t column) {
    service_interrupts();
    // Values past the edge are pulled back to it: row 30, column 100 becomes row 24, column 79, so
    // the next text cell written lies within the page.
    m().text.cursor_row = row < kRows ? row : kRows - 1;
    m().text.cursor_col = column < kColumns ? column : kColumns - 1;
    sync_cursor();
}

void bios_clear_screen(uint8_t attribute) {
    service_interrupts();
    Machine& mach = m();
    if (mach.vga.video_mode == kMode13h) {
        // Clears just the visible picture to colour 0; the attribute has no effect in this mode.
        std::memset(mach.vga_memory, 0, kGraphicsWidth * kGraphicsHeight);
    } else {
        for (int cell = 0; cell < kColumns * kRows; ++cell) {
            mach.text_memory[cell * 2] = ' ';
            mach.text_memory[cell * 2 + 1] = attribute;
        }
    }
    bios_set_cursor(0, 0);
}

void bios_teletype(uint8_t ch, uint8_t attribute) {
    service_interrupts();
    Machine& mach = m();
    TextState& text = mach.text;
    const bool graphics = mach.vga.video_mode == kMode13h;
    const int columns = graphics ? kGraphicsColumns : kColumns;
    const int rows = graphics ? kGraphicsRows : kRows;
    switch (ch) {
        case '\r':
            text.cursor_col = 0;
            break;
        // Moves down without going back to column 0, so a new line needs both codes, as in DOS
        // text.
        case '\n':
            ++text.cursor_row;
            break;
        // Only moves the cursor: the character stays, and at column 0 nothing happens.
        case '\b':
            if (text.cursor_col > 0) {
                --text.cursor_col;
            }
            break;
        // The bell code prints nothing and leaves the cursor where it is.
        case 7:
            break;
        default:
            if (graphics) {
                draw_graphics_glyph(ch, attribute, text.cursor_row, text.cursor_col);
            } else {
                uint8_t* cell =
                    &mach.text_memory[(text.cursor_row * kColumns + text.cursor_col) * 2];
                cell[0] = ch;
                cell[1] = attribute;
            }
            // The wrap comes right after the last column is written, not with the next character:
            // column 79 becomes 80, then column 0 of the next row.
            if (++text.cursor_col >= columns) {
                text.cursor_col = 0;
                ++text.cursor_row;
            }
            break;
    }
    // The row grows by one at most per call, so a single scroll is enough. A character in the last
    // cell of the screen scrolls at once.
    if (text.cursor_row >= rows) {
        text.cursor_row = static_cast<uint8_t>(rows - 1);
        if (graphics) {
            scroll_graphics_up();
        } else {
            scroll_text_up();
        }
    }
    sync_cursor();
}

}  // namespace pc
