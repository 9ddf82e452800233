/*
 * Scrolls fixed lines of text through a strip of the screen, two pixels at a time, and rotates a
 * range of the palette. SetUpTextTable must fill the table first; then CurrentCode picks the
 * character, ShiftStrip brings in one pair of its columns, and Advance moves on to the next pair,
 * character or line. Colours are rotated in memory and reach the DAC only when loaded.
 */
#include "effects/announce/announce_scroller.h"

#include <array>
#include <cstring>
#include <string_view>

#include "pc/ports.h"
#include "pc/vga_registers.h"
#include "runtime/video.h"

namespace announce {
namespace {

constexpr int kScreenWidth = 320;
constexpr int kMovedBytes = kScreenWidth - 2;
constexpr int kPairsPerGlyph = kGlyphWidth / 2;
constexpr int kFirstCode = 32;
constexpr int kLastCode = 90;

constexpr std::array<std::string_view, kTextLines> kLines = {
    "RECENT STUDIES HAVE SHOWN THAT DEMOVIEWERS HAVE A VERY LIMITED SPAN OF $",
    "ATTENTI$",
};

// Every character shown has a glyph, every line its end within the table's 80 characters.
constexpr bool LinesFit() {
    for (const std::string_view line : kLines) {
        // Byte 0 of an entry holds the length, which leaves kLineBytes - 1 for text; the end mark
        // may appear only as the last character.
        if (line.size() > kLineBytes - 1 ||
            line.find(static_cast<char>(kLineEnd)) != line.size() - 1) {
            return false;
        }
        for (const char c : line) {
            if (c < kFirstCode || c > kLastCode) {
                return false;
            }
        }
    }
    return true;
}
static_assert(LinesFit());

const uint8_t* Line(const uint8_t* table, int line) {
    return table + (line - 1) * kLineBytes;
}

}  // namespace

void SetUpTextTable(uint8_t* table) {
    std::memset(table, 0, kTextTableBytes);
    for (int i = 0; i < kTextLines; ++i) {
        uint8_t* entry = table + i * kLineBytes;
        entry[0] = static_cast<uint8_t>(kLines[i].size());
        std::memcpy(entry + 1, kLines[i].data(), kLines[i].size());
    }
}

void CycleColours(uint8_t* palette) {
    uint8_t saved[3];
    std::memcpy(saved, palette + kLastCycled * 3, 3);
    // The ranges overlap, hence memmove; the last colour was saved first because this overwrites
    // it.
    std::memmove(palette + (kFirstCycled + 1) * 3, palette + kFirstCycled * 3,
                 (kLastCycled - kFirstCycled) * 3);
    std::memcpy(palette + kFirstCycled * 3, saved, 3);
}

void WriteCycledEntries(const uint8_t* palette) {
    runtime::WaitRetrace();
    LoadCycledEntries(palette);
}

void LoadCycledEntries(const uint8_t* palette) {
    // The DAC steps to the next entry after three data writes, so one index write serves the whole
    // range.
    pc::outp(pc::kDacWriteIndexPort, kFirstCycled);
    for (int i = kFirstCycled * 3; i < (kLastCycled + 1) * 3; ++i) {
        pc::outp(pc::kDacDataPort, palette[i]);
    }
}

void ShiftStrip(uint8_t* screen, const uint8_t* font, uint8_t code, int pair) {
    const uint8_t* glyph = font + (code - kFirstCode) * kGlyphBytes;
    for (int r = 0; r < kStripRows; ++r) {
        uint8_t* row = screen + (kStripTop + r) * kScreenWidth;
        runtime::FastMove(row + 2, row, kMovedBytes);
        // pair picks the glyph's columns: pair 3 gives 6 and 7.
        row[kScreenWidth - 2] = glyph[r * kGlyphWidth + 2 * pair];
        row[kScreenWidth - 1] = glyph[r * kGlyphWidth + 2 * pair + 1];
    }
}

uint8_t CurrentCode(const ScrollPosition& position, const uint8_t* table) {
    return Line(table, position.line)[position.index];
}

bool Advance(ScrollPosition& position, const uint8_t* table) {
    ++position.pair;
    if (position.pair < kPairsPerGlyph) {
        return true;
    }
    position.pair = 0;
    ++position.index;
    if (CurrentCode(position, table) == kLineEnd) {
        // Text starts at index 1, since 0 is the length byte.
        position.index = 1;
        ++position.line;
    }
    // False once the last line has ended; position.line is then past the text, so CurrentCode must
    // not be called with it.
    return position.line <= kTextLines;
}

}  // namespace announce
