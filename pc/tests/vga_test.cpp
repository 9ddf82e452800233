/*
 * Drives the emulated VGA through its ports and memory and checks the registers, the memory and
 * the rendered pixels. Each fixture test starts from mode 13h on a machine shared by the whole
 * process, then typically programs registers, fills memory, renders a frame and compares pixels.
 * Port order matters throughout: an index goes out before its data, and the attribute port, which
 * takes both, needs a status read first to put its flip-flop on index.
 */
#include "pc/vga.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/frame_ring.h"
#include "pc/ports.h"
#include "pc/tests/machine_fixture.h"
#include "pc/vga_registers.h"
#include "pc/vga_scanout.h"

namespace {

using pc::inp;
using pc::outp;

class Vga : public ::testing::Test {
  protected:
    void SetUp() override {
        pc_test::headless_machine();
        pc::bios_set_video_mode(pc::kMode13h);
    }
    // Every call draws into the same static slot, so a returned frame is overwritten by the next
    // render.
    pc::FrameSlot& render() {
        static pc::FrameSlot slot;
        pc::render_display(slot);
        return slot;
    }
    void set_crtc(uint8_t index, uint8_t value) {
        outp(pc::kCrtcIndexPort, index);
        outp(pc::kCrtcDataPort, value);
    }
    void set_sequencer(uint8_t index, uint8_t value) {
        outp(pc::kSequencerIndexPort, index);
        outp(pc::kSequencerDataPort, value);
    }
    // Turns mode 13h into a planar screen 1024 pixels wide: chain-4 off, doubleword off, byte mode
    // on. The offset of 128 stands for 256 addresses a row, and at four planes an address that is
    // 1024 pixels.
    void unchained_1024() {
        set_sequencer(pc::kSeqMemoryMode, 0x06);
        set_crtc(pc::kCrtcUnderline, 0x00);
        set_crtc(pc::kCrtcModeControl, 0xE3);
        set_crtc(pc::kCrtcOffset, 1024 / 8);
    }
};

TEST_F(Vga, DacWritesTriplesAndAutoIncrements) {
    outp(pc::kDacWriteIndexPort, 254);
    // Six components from index 254 fill entries 254 and 255 without a second index write. The
    // last, 70, is 46h and keeps only 06h.
    for (uint8_t v : {1, 2, 3, 4, 5, 70}) {
        outp(pc::kDacDataPort, v);
    }
    const uint8_t* dac = pc::m().vga.dac;
    EXPECT_EQ(dac[254 * 3 + 0], 1);
    EXPECT_EQ(dac[254 * 3 + 2], 3);
    EXPECT_EQ(dac[255 * 3 + 0], 4);
    EXPECT_EQ(dac[255 * 3 + 2], 70 & 0x3F) << "components are six bits";
    // An incomplete triple leaves the entry alone until its third component.
    outp(pc::kDacWriteIndexPort, 10);
    outp(pc::kDacDataPort, 9);
    outp(pc::kDacDataPort, 9);
    EXPECT_NE(dac[10 * 3 + 0], 9);
    outp(pc::kDacDataPort, 9);
    EXPECT_EQ(dac[10 * 3 + 0], 9);

    outp(pc::kDacReadIndexPort, 254);
    // Four reads cross from entry 254 into 255, so the read side must step after its third
    // component as the write side does.
    EXPECT_EQ(inp(pc::kDacDataPort), 1);
    EXPECT_EQ(inp(pc::kDacDataPort), 2);
    EXPECT_EQ(inp(pc::kDacDataPort), 3);
    EXPECT_EQ(inp(pc::kDacDataPort), 4) << "the read index moves on after a triple";
}

TEST_F(Vga, ChainFourAndPlanarAccessAgree) {
    uint8_t* a000 = pc::video_window();
    a000[1234] = 77;  // plane 2, offset 308
    // Changes only how addresses map to memory, so the byte stored through the chained window must
    // still be there.
    unchained_1024();
    outp(pc::kGraphicsIndexPort, pc::kGfxReadMapSelect);
    outp(pc::kGraphicsDataPort, 1234 % 4);
    EXPECT_EQ(pc::vga_read(1234 / 4), 77);

    set_sequencer(pc::kSeqMapMask, 0x0A);  // planes 1 and 3
    pc::vga_write(500, 9);
    // The planes are interleaved in the machine's memory: plane p at offset o is byte o * 4 + p,
    // so offset 500 covers bytes 2000 to 2003.
    const uint8_t* linear = pc::m().vga_memory;
    EXPECT_EQ(linear[500 * 4 + 1], 9);
    EXPECT_EQ(linear[500 * 4 + 3], 9);
    EXPECT_NE(linear[500 * 4 + 0], 9);
    EXPECT_NE(linear[500 * 4 + 2], 9);
}

TEST_F(Vga, ModeThirteenShowsTheFirst64000Bytes) {
    uint8_t* a000 = pc::video_window();
    for (int i = 0; i < 64000; ++i) {
        // Any 256 bytes in a row all differ under this pattern, and the next screen row is shifted
        // by 320 * 7 mod 256 = 192, so a slipped pixel or row cannot pass.
        a000[i] = static_cast<uint8_t>(i * 7);
    }
    const pc::FrameSlot& frame = render();
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 200);
    EXPECT_EQ(std::memcmp(frame.pixels, a000, 64000), 0);
}

TEST_F(Vga, ScrolledRingOfTheVirtualScreenWrapsAt64K) {
    unchained_1024();
    // Row r of the 1024-pixel virtual screen holds colour r in its first 320 columns.
    for (int row = 0; row < 256; ++row) {
        // One plane is opened for each pixel and the address steps every fourth: x = 5 goes to
        // plane 1 at row * 256 + 1. The 256 rows of 256 addresses fill the plane's 64 KB exactly,
        // so row 0 follows row 255.
        for (int x = 0; x < 320; ++x) {
            outp(pc::kSequencerIndexPort, pc::kSeqMapMask);
            outp(pc::kSequencerDataPort, static_cast<uint8_t>(1 << (x % 4)));
            pc::vga_write(static_cast<uint16_t>(row * 256 + x / 4), static_cast<uint8_t>(row));
        }
    }
    struct Case {
        int start_row;
        int pan_pixels;
    };
    for (const Case c : {Case{0, 0}, Case{100, 0}, Case{200, 0}, Case{255, 0}, Case{77, 3}}) {
        const uint16_t start = static_cast<uint16_t>(c.start_row * 256);
        set_crtc(pc::kCrtcStartHigh, static_cast<uint8_t>(start >> 8));
        set_crtc(pc::kCrtcStartLow, static_cast<uint8_t>(start & 0xFF));
        inp(pc::kInputStatus1Port);  // flip-flop to index
        // The address-source bit goes with the index because a VGA blanks the display while it is
        // clear.
        outp(pc::kAttributePort, pc::kAttrPelPanning | pc::kAttrPaletteAddressSource);
        // In 256-colour modes the panning register counts two per pixel, so 3 pixels are written
        // as 6.
        outp(pc::kAttributePort, static_cast<uint8_t>(c.pan_pixels * 2));
        const pc::FrameSlot& frame = render();
        for (int y : {0, 55, 199}) {
            // From start row 200, screen row 199 is row 399, which wraps to 143. Column 10 stays
            // inside the 320 coloured columns even when panned by 3.
            const uint8_t expected = static_cast<uint8_t>((c.start_row + y) % 256);
            EXPECT_EQ(frame.pixels[y * 320 + 10], expected)
                << "start row " << c.start_row << ", screen row " << y;
        }
        // Panned past column 319 the row shows what lies beyond it: columns 320.. are 0.
        EXPECT_EQ(frame.pixels[319], c.pan_pixels == 0 ? static_cast<uint8_t>(c.start_row) : 0);
    }
}

// Each probe: the screen pixel and the plane and offset of VGA memory it must show.
struct Probe {
    int x;
    int y;
    int plane;
    // An address within the plane, not a byte of the interleaved memory.
    uint32_t offset;
};

struct AddressingRegisters {
    uint8_t memory_mode;   // sequencer 04h: chain-4 in bit 3
    uint8_t underline;     // CRTC 14h: doubleword in bit 6, count-by-4 in bit 5
    uint8_t mode_control;  // CRTC 17h: byte mode in bit 6, address wrap bit 5, count-by-2 bit 3
    // Counted before the word or doubleword shift. In doubleword mode 3000h becomes C000h, and its
    // bits 12 and 13, both set, fill bits 0 and 1 to give C003h.
    uint16_t start;
    // The most, 15, moves the picture by 7 pixels: pixel 0 then shows plane 3, and pixel 1 is the
    // first of a new group of four.
    uint8_t pan;  // attribute 13h, in 256-colour units of two
};

struct AddressingCase {
    const char* name;
    AddressingRegisters registers;
    // In the plain cases, pixel (319, 199) is count 199 * 80 + 79 = 15999 on plane 3. Count-by-2
    // halves only the part within the row, giving 15920 + 39, while chain-4 in byte mode divides
    // the whole count by four, giving 3999.
    Probe probes[3];
};

// The offset register is 40 throughout: rows are 80 counts apart.
constexpr AddressingCase kAddressingCases[] = {
    {"mode 13h: chain-4, doubleword",
     {0x0E, 0x40, 0xA3, 0, 0},
     {{0, 0, 0, 0}, {7, 0, 3, 1}, {319, 199, 3, 15999}}},
    {"unchained, byte mode",
     {0x06, 0x00, 0xE3, 0, 0},
     {{0, 0, 0, 0}, {7, 0, 3, 1}, {319, 199, 3, 15999}}},
    {"unchained, doubleword left on",
     {0x06, 0x40, 0xA3, 0, 0},
     {{5, 0, 1, 4}, {13, 2, 1, 4 * 163}, {319, 199, 3, 4 * 15999 + 3}}},
    {"unchained, doubleword, count bits 12 and 13 into 0 and 1",
     {0x06, 0x40, 0xA3, 0x3000, 0},
     {{0, 0, 0, 0xC003}, {5, 1, 1, 0xC000 + 4 * 81 + 3}, {319, 0, 3, 0xC000 + 4 * 79 + 3}}},
    {"unchained, word mode",
     {0x06, 0x00, 0xA3, 0, 0},
     {{5, 0, 1, 2}, {13, 2, 1, 2 * 163}, {319, 199, 3, 2 * 15999}}},
    {"unchained, word mode, bit 15 into bit 0",
     {0x06, 0x00, 0xA3, 0x8000, 0},
     {{0, 0, 0, 1}, {5, 0, 1, 3}, {0, 1, 0, 2 * 80 + 1}}},
    {"unchained, word mode, bit 13 into bit 0",
     {0x06, 0x00, 0x83, 0x2000, 0},
     {{0, 0, 0, 0x4001}, {5, 0, 1, 0x4003}, {0, 1, 0, 0x4000 + 2 * 80 + 1}}},
    {"unchained, byte mode, count-by-2",
     {0x06, 0x00, 0xEB, 0, 0},
     {{5, 0, 1, 0}, {9, 0, 1, 1}, {319, 199, 3, 15920 + 39}}},
    {"unchained, byte mode, count-by-2, panned by the most",
     {0x06, 0x00, 0xEB, 0, 15},
     {{0, 0, 3, 0}, {1, 0, 0, 1}, {319, 0, 2, 40}}},
    {"unchained, byte mode, count-by-4",
     {0x06, 0x20, 0xE3, 0, 0},
     {{5, 0, 1, 0}, {17, 0, 1, 1}, {319, 199, 3, 15920 + 19}}},
    {"chain-4, byte mode",
     {0x0E, 0x00, 0xE3, 0, 0},
     {{5, 0, 1, 0}, {17, 0, 1, 1}, {319, 199, 3, 3999}}},
    {"chain-4, doubleword, scrolled and panned",
     {0x0E, 0x40, 0xA3, 1000, 4},
     {{0, 0, 2, 1000}, {2, 0, 0, 1001}, {317, 100, 3, 1000 + 8000 + 79}}},
    {"chain-4, doubleword, the 64 KB window wraps",
     {0x0E, 0x40, 0xA3, 0x3FF0, 0},
     {{0, 0, 0, 0x3FF0}, {64, 0, 0, 0}, {0, 1, 0, 0x40}}},
};

// Each probe puts a single marker in otherwise zero memory and looks for it at one pixel, so the
// pixel matches only if the scan-out computes exactly that plane and offset.
TEST_F(Vga, ScanOutFollowsTheAddressingRegisters) {
    constexpr uint8_t kMarker = 0xA5;
    uint8_t* memory = pc::m().vga_memory;
    for (const AddressingCase& c : kAddressingCases) {
        const AddressingRegisters& r = c.registers;
        set_sequencer(pc::kSeqMemoryMode, r.memory_mode);
        set_crtc(pc::kCrtcUnderline, r.underline);
        set_crtc(pc::kCrtcModeControl, r.mode_control);
        set_crtc(pc::kCrtcOffset, 40);
        set_crtc(pc::kCrtcStartHigh, static_cast<uint8_t>(r.start >> 8));
        set_crtc(pc::kCrtcStartLow, static_cast<uint8_t>(r.start & 0xFF));
        inp(pc::kInputStatus1Port);  // flip-flop to index
        outp(pc::kAttributePort, pc::kAttrPelPanning | pc::kAttrPaletteAddressSource);
        outp(pc::kAttributePort, r.pan);
        for (const Probe& p : c.probes) {
            // Cleared for every probe, or the marker of an earlier one could satisfy a wrong
            // address.
            std::memset(memory, 0, pc::kVgaMemoryBytes);
            memory[p.offset * 4 + p.plane] = kMarker;
            const pc::FrameSlot& frame = render();
            EXPECT_EQ(frame.pixels[p.y * 320 + p.x], kMarker)
                << c.name << ": pixel (" << p.x << ", " << p.y << ") shows plane " << p.plane
                << " offset " << p.offset;
        }
    }
}

// One text cell's line of nine pixels: the glyph's bits in order, the ninth column, blinking,
// the cursor, and the colours through the attribute controller's palette.
struct TextCellCase {
    const char* name;
    uint8_t ch;
    uint8_t attr;
    uint8_t mode_control;  // attribute controller 10h
    // The cursor and the glyph blink at different rates: frame 8 hides the cursor, while frame 16
    // hides a blinking glyph with the cursor showing again.
    int64_t frame;         // the blink phases
    bool cursor_here;
    int line;
    // Attribute 9Eh shows entry 1 while blinking is on, since bit 7 then means blink, and entry 9
    // when it is off and bit 7 brightens the background.
    uint8_t background;    // the palette entry the background shows
    const char* expected;  // per pixel: f foreground (entry Eh), b background
};

// Pixel 7 must be set: the ninth column then differs between a glyph that repeats it (C0h to DFh
// with line graphics on) and one that shows background there.
constexpr uint8_t kGlyph = 0x85;  // pixels 0, 5 and 7 set
// In the mode control register bit 2 turns line graphics on and bit 3 blinking.
constexpr uint8_t kBlinkAndLines = 0x0C;
constexpr uint8_t kLinesOnly = 0x04;
constexpr uint8_t kBlinkOnly = 0x08;
constexpr int kCursorLine = 14;

const TextCellCase kTextCellCases[] = {
    {"a letter", 'A', 0x1E, kBlinkAndLines, 0, false, 3, 1, "fbbbbfbfb"},
    {"a box-drawing glyph carries into the ninth column", 0xC4, 0x1E, kBlinkAndLines, 0, false, 3,
     1, "fbbbbfbff"},
    {"the last box-drawing glyph", 0xDF, 0x1E, kBlinkAndLines, 0, false, 3, 1, "fbbbbfbff"},
    {"below the box-drawing range", 0xBF, 0x1E, kBlinkAndLines, 0, false, 3, 1, "fbbbbfbfb"},
    {"above the box-drawing range", 0xE0, 0x1E, kBlinkAndLines, 0, false, 3, 1, "fbbbbfbfb"},
    {"line graphics off", 0xC4, 0x1E, kBlinkOnly, 0, false, 3, 1, "fbbbbfbfb"},
    {"blinking, shown phase", 'A', 0x9E, kBlinkAndLines, 0, false, 3, 1, "fbbbbfbfb"},
    {"blinking, hidden phase", 'A', 0x9E, kBlinkAndLines, 16, false, 3, 1, "bbbbbbbbb"},
    {"bright background, blink off", 'A', 0x9E, kLinesOnly, 16, false, 3, 9, "fbbbbfbfb"},
    {"the cursor's line", 'A', 0x1E, kBlinkAndLines, 0, true, kCursorLine, 1, "fffffffff"},
    {"the cursor over a hidden glyph", 'A', 0x9E, kBlinkAndLines, 16, true, kCursorLine, 1,
     "fffffffff"},
    {"above the cursor's lines", 'A', 0x1E, kBlinkAndLines, 0, true, kCursorLine - 1, 1,
     "fbbbbfbfb"},
    {"the cursor's off phase", 'A', 0x1E, kBlinkAndLines, 8, true, kCursorLine, 1, "fbbbbfbfb"},
};

TEST_F(Vga, TextCellsFollowGlyphAttributeBlinkAndCursor) {
    constexpr int kRow = 2;
    constexpr int kCol = 5;
    pc::bios_set_video_mode(pc::kTextMode3);
    pc::Machine& mach = pc::m();
    // Palette entries with the unused high bits set: the scan-out keeps six.
    for (int i = 0; i < 16; ++i) {
        // Multiples of 3 up to 45 stay distinct within six bits, so foreground and background
        // cannot be confused: entry 0Eh shows as 42, entry 1 as 3 and entry 9 as 27.
        mach.vga.attribute[i] = static_cast<uint8_t>(0xC0 | (i * 3));
    }
    mach.vga.crtc[pc::kCrtcCursorStart] = kCursorLine;
    mach.vga.crtc[pc::kCrtcCursorEnd] = kCursorLine + 1;
    uint8_t* cells = pc::text_window();
    for (const TextCellCase& c : kTextCellCases) {
        // All 16 lines of the glyph get the same bits, so the expected string does not depend on
        // the line a case samples.
        std::memset(mach.font_8x16 + c.ch * 16, kGlyph, 16);
        // A cell is two bytes, the character and then its attribute; row 2, column 5 starts at
        // byte 330.
        cells[(kRow * 80 + kCol) * 2] = c.ch;
        cells[(kRow * 80 + kCol) * 2 + 1] = c.attr;
        mach.vga.attribute[pc::kAttrModeControl] = c.mode_control;
        mach.text.cursor_visible = c.cursor_here ? 1 : 0;
        mach.text.cursor_row = kRow;
        mach.text.cursor_col = kCol;
        static pc::FrameSlot slot;
        // The frame number selects the blink phase, so it must be set before rendering.
        slot.number = c.frame;
        pc::render_display(slot);
        // 80 cells of nine pixels. The pixel address below depends on this width, so a mismatch
        // ends the test here.
        ASSERT_EQ(slot.width, 720);
        const uint8_t fg = mach.vga.attribute[0x0E] & 0x3F;
        const uint8_t bg = mach.vga.attribute[c.background] & 0x3F;
        const uint8_t* out = slot.pixels + (kRow * 16 + c.line) * 720 + kCol * 9;
        std::string shown;
        for (int x = 0; x < 9; ++x) {
            // A question mark in the result means a colour that is neither entry, such as one that
            // kept its high bits.
            shown += out[x] == fg ? 'f' : out[x] == bg ? 'b' : '?';
        }
        EXPECT_EQ(shown, c.expected) << c.name;
        std::memset(mach.font_8x16 + c.ch * 16, 0, 16);
    }
    pc::bios_set_video_mode(pc::kMode13h);
}

// The third write leaves the flip-flop waiting for data. Without the status read, the next index
// would be stored in register 13h as data and the 6 taken as an index.
TEST_F(Vga, AttributeFlipFlopIsResetByStatusRead) {
    outp(pc::kAttributePort, 0x13);  // index (flip-flop was reset by the mode set)
    outp(pc::kAttributePort, 4);     // data
    outp(pc::kAttributePort, 0x33);  // index again
    inp(pc::kInputStatus1Port);      // back to index
    outp(pc::kAttributePort, 0x13 | pc::kAttrPaletteAddressSource);
    outp(pc::kAttributePort, 6);
    EXPECT_EQ(pc::m().vga.attribute[0x13], 6);
}

TEST_F(Vga, PollingTheStatusRegisterWaitsForRetraceEdges) {
    const int64_t before = pc::now_ns();
    const int64_t frame = pc::frame_at(before);
    // WaitRetrace: while set, then until set; the loop ends exactly at the next retrace.
    while (inp(pc::kInputStatus1Port) & 8) {
    }
    // Bit 3 of the status is the vertical retrace. Nothing else in the loop moves the clock, so
    // the reads themselves have to carry virtual time forward.
    while (!(inp(pc::kInputStatus1Port) & 8)) {
    }
    // Equality, not a bound: polling must land on the retrace edge itself and not step past it.
    EXPECT_EQ(pc::now_ns(), pc::retrace_time_ns(frame + 1));
    while (inp(pc::kInputStatus1Port) & 8) {
    }
    while (!(inp(pc::kInputStatus1Port) & 8)) {
    }
    EXPECT_EQ(pc::now_ns(), pc::retrace_time_ns(frame + 2));
}

TEST(Clock, RetracesFollowTheDotClock) {
    EXPECT_EQ(pc::retrace_time_ns(0), 0);
    // The standard 25.175 MHz dot clock over 800 by 449 dots a frame is 125875 / 1796, about 70.09
    // Hz, so this many retraces take a whole number of seconds and any accumulated rounding would
    // show.
    EXPECT_EQ(pc::retrace_time_ns(125875), 1796LL * pc::kNsPerSecond);
    for (int64_t n : {1, 69, 70, 71, 12345}) {
        // The two conversions must round consistently: a frame begins at its retrace time exactly,
        // and one nanosecond earlier still belongs to the frame before.
        EXPECT_EQ(pc::frame_at(pc::retrace_time_ns(n)), n);
        EXPECT_EQ(pc::frame_at(pc::retrace_time_ns(n) - 1), n - 1);
    }
}

}  // namespace
