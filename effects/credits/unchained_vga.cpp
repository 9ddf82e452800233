/*
 * Switches mode 13h to a layout of four separate planes and back, and reads, writes and scrolls in
 * that layout. One address covers four neighbouring pixels, so x / 4 goes into the address and x &
 * 3 picks the plane. RowOffsets ties the functions together: EnterUnchainedMode sets it along with
 * the registers, and every pixel or display start address depends on it, so the mode comes first.
 */
#include "effects/credits/unchained_vga.h"

#include "pc/ports.h"
#include "pc/vga.h"
#include "pc/vga_registers.h"
#include "runtime/video.h"

namespace credits {
namespace {

constexpr int kNarrowestLine = 320;
constexpr int kWidestLine = 1310;
constexpr int kPixelsPerOffset = 4;
constexpr int kMode13hOffset = 40;
constexpr uint8_t kAllPlanes = 0x0F;
constexpr uint32_t kWindowBytes = 0x10000;

// Plane offsets per row, W / 4; the mode 13h value until the mode is entered.
uint16_t RowOffsets = kNarrowestLine / kPixelsPerOffset;

uint8_t ReadIndexed(uint16_t index_port, uint8_t index) {
    pc::outp(index_port, index);
    return pc::inp(static_cast<uint16_t>(index_port + 1));
}

void WriteIndexed(uint16_t index_port, uint8_t index, uint8_t value) {
    pc::outp(index_port, index);
    pc::outp(static_cast<uint16_t>(index_port + 1), value);
}

// At 1024 pixels a line RowOffsets is 256, so x 184, y 93 gives 93 * 256 + 46 = 23854.
uint16_t OffsetOf(int16_t x, int16_t y) {
    // 16-bit address arithmetic: row 256 is row 0 again.
    return static_cast<uint16_t>(y * RowOffsets + x / kPixelsPerOffset);
}

}  // namespace

void EnterUnchainedMode(int width) {
    width -= width % 8;
    if (width < kNarrowestLine) {
        width = kNarrowestLine;
    }
    if (width > kWidestLine) {
        width = kWidestLine;
    }
    RowOffsets = static_cast<uint16_t>(width / kPixelsPerOffset);
    const uint8_t memory_mode = ReadIndexed(pc::kSequencerIndexPort, pc::kSeqMemoryMode);
    // Only the chain-4 bit changes; the register's other bits are written back as read. The CRTC
    // changes below must go with it, so that the display fetches addresses in the same order as
    // the pixels are stored.
    WriteIndexed(pc::kSequencerIndexPort, pc::kSeqMemoryMode, memory_mode & ~pc::kSeqChain4);
    const uint8_t underline = ReadIndexed(pc::kCrtcIndexPort, pc::kCrtcUnderline);
    WriteIndexed(pc::kCrtcIndexPort, pc::kCrtcUnderline, underline & ~pc::kCrtcDoubleword);
    const uint8_t mode_control = ReadIndexed(pc::kCrtcIndexPort, pc::kCrtcModeControl);
    WriteIndexed(pc::kCrtcIndexPort, pc::kCrtcModeControl, mode_control | pc::kCrtcByteMode);
    // The register counts units of 8 pixels: a width of 1024 gives 128 here and 256 in RowOffsets.
    WriteIndexed(pc::kCrtcIndexPort, pc::kCrtcOffset, static_cast<uint8_t>(width / 8));
}

// Undoes the mode registers and the row length, but neither clears memory nor resets the display
// start or map mask; the caller does that first.
void LeaveUnchainedMode() {
    const uint8_t memory_mode = ReadIndexed(pc::kSequencerIndexPort, pc::kSeqMemoryMode);
    WriteIndexed(pc::kSequencerIndexPort, pc::kSeqMemoryMode, memory_mode | pc::kSeqChain4);
    const uint8_t underline = ReadIndexed(pc::kCrtcIndexPort, pc::kCrtcUnderline);
    WriteIndexed(pc::kCrtcIndexPort, pc::kCrtcUnderline, underline | pc::kCrtcDoubleword);
    const uint8_t mode_control = ReadIndexed(pc::kCrtcIndexPort, pc::kCrtcModeControl);
    WriteIndexed(pc::kCrtcIndexPort, pc::kCrtcModeControl, mode_control & ~pc::kCrtcByteMode);
    WriteIndexed(pc::kCrtcIndexPort, pc::kCrtcOffset, kMode13hOffset);
    RowOffsets = kNarrowestLine / kPixelsPerOffset;
}

void ClearVideoMemory() {
    // PutPixel leaves just one plane enabled, so without this the fill would miss the other three.
    WriteIndexed(pc::kSequencerIndexPort, pc::kSeqMapMask, kAllPlanes);
    pc::vga_fill(0, kWindowBytes, 0);
}

void PutPixel(int16_t x, int16_t y, uint8_t colour) {
    // The map mask has one bit per plane: x 186 is in plane 2 and needs mask 4.
    WriteIndexed(pc::kSequencerIndexPort, pc::kSeqMapMask, static_cast<uint8_t>(1 << (x & 3)));
    pc::vga_write(OffsetOf(x, y), colour);
}

uint8_t GetPixel(int16_t x, int16_t y) {
    // Reading takes the plane's number, not a bit mask: x 186 selects 2.
    WriteIndexed(pc::kGraphicsIndexPort, pc::kGfxReadMapSelect, static_cast<uint8_t>(x & 3));
    return pc::vga_read(OffsetOf(x, y));
}

void WriteDisplayStart(int16_t x, int16_t y) {
    const uint16_t address = OffsetOf(x, y);
    WriteIndexed(pc::kCrtcIndexPort, pc::kCrtcStartHigh, static_cast<uint8_t>(address >> 8));
    WriteIndexed(pc::kCrtcIndexPort, pc::kCrtcStartLow, static_cast<uint8_t>(address & 0xFF));
    (void)pc::inp(pc::kInputStatus1Port);  // the attribute port expects an index next
    pc::outp(pc::kAttributePort, pc::kAttrPelPanning);
    // Panning moves by two units per pixel in this 256-colour mode: x 5 adds 1 to the address and
    // pans by 2.
    pc::outp(pc::kAttributePort, static_cast<uint8_t>((x % kPixelsPerOffset) * 2));
    // Selecting the panning index without this bit blanked the display; setting it turns the
    // picture on again.
    pc::outp(pc::kAttributePort, pc::kAttrPaletteAddressSource);
}

void SetDisplayStart(int16_t x, int16_t y) {
    // Waiting first keeps the two halves of the start address from changing in the middle of a
    // visible frame.
    runtime::WaitRetrace();
    WriteDisplayStart(x, y);
}

}  // namespace credits
