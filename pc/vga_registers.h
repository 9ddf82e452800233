// The VGA's register files and the port handlers of each of its parts.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint16_t kAttributePort = 0x3C0;
inline constexpr uint16_t kAttributeReadPort = 0x3C1;
inline constexpr uint16_t kSequencerIndexPort = 0x3C4;
inline constexpr uint16_t kSequencerDataPort = 0x3C5;
inline constexpr uint16_t kDacPelMaskPort = 0x3C6;
// Writing here also restarts the triple at red; dac_read returns 0 for this port.
inline constexpr uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr uint16_t kDacDataPort = 0x3C9;
inline constexpr uint16_t kGraphicsIndexPort = 0x3CE;
inline constexpr uint16_t kGraphicsDataPort = 0x3CF;
inline constexpr uint16_t kCrtcIndexPort = 0x3D4;
inline constexpr uint16_t kCrtcDataPort = 0x3D5;
inline constexpr uint16_t kInputStatus1Port = 0x3DA;

// Sequencer registers.
inline constexpr uint8_t kSeqMapMask = 0x02;
inline constexpr uint8_t kSeqMemoryMode = 0x04;
inline constexpr uint8_t kSeqChain4 = 0x08;
// Graphics controller registers.
inline constexpr uint8_t kGfxReadMapSelect = 0x04;
inline constexpr uint8_t kGfxMode = 0x05;
inline constexpr uint8_t kGfxMisc = 0x06;
// CRTC registers.
inline constexpr uint8_t kCrtcStartHigh = 0x0C;
inline constexpr uint8_t kCrtcStartLow = 0x0D;
inline constexpr uint8_t kCrtcCursorStart = 0x0A;
inline constexpr uint8_t kCrtcCursorEnd = 0x0B;
// Half the counts from one row to the next: 40 makes rows 80 counts apart.
inline constexpr uint8_t kCrtcOffset = 0x13;
inline constexpr uint8_t kCrtcUnderline = 0x14;
// Takes precedence over byte mode when both bits are set.
inline constexpr uint8_t kCrtcDoubleword = 0x40;
// Shares register 14h with doubleword mode and wins over count-by-2 when both are set.
inline constexpr uint8_t kCrtcCountBy4 = 0x20;
inline constexpr uint8_t kCrtcModeControl = 0x17;
inline constexpr uint8_t kCrtcByteMode = 0x40;
// Has an effect only when doubleword and byte mode are both off.
inline constexpr uint8_t kCrtcAddressWrap = 0x20;  // word mode: bit 15 of the count, not 13
inline constexpr uint8_t kCrtcCountBy2 = 0x08;
// Attribute controller registers.
inline constexpr uint8_t kAttrModeControl = 0x10;
inline constexpr uint8_t kAttrPelPanning = 0x13;
// Sent together with the index; attribute_write keeps the whole byte but selects the register by
// its low five bits.
inline constexpr uint8_t kAttrPaletteAddressSource = 0x20;  // set: the display runs
// Input status register 1 bits.
inline constexpr uint8_t kStatusVerticalRetrace = 0x08;

uint8_t sequencer_read(uint16_t port);
void sequencer_write(uint16_t port, uint8_t value);
uint8_t graphics_read(uint16_t port);
void graphics_write(uint16_t port, uint8_t value);
uint8_t crtc_read(uint16_t port);
void crtc_write(uint16_t port, uint8_t value);
uint8_t attribute_read(uint16_t port);
// Alternates between index and data on successive writes, so an odd write out of step swaps the
// meaning of those after it.
void attribute_write(uint16_t port, uint8_t value);
// Reading the data port changes state: it moves to the next component, and after blue to the next
// entry.
uint8_t dac_read(uint16_t port);
void dac_write(uint16_t port, uint8_t value);
// Reading this has a side effect: the next attribute write is taken as an index.
uint8_t input_status_read();

}  // namespace pc
