/*
 * Keeps the credit lines in a compile-time table and expands them into the caller's buffer of
 * fixed 81-byte records. The static_assert vouches for line numbers, lengths and characters, so
 * the copy and the lookups check nothing at run time. SetUpTextTable must fill the buffer before
 * TextLine's records mean anything, while LineColourOffset reads the constant table and needs no
 * setup.
 */
#include "effects/credits/credits_text.h"

#include <array>
#include <cstring>
#include <string_view>

namespace credits {
namespace {

struct CreditLine {
    int line;
    std::string_view text;
    uint8_t colour_offset;
};

constexpr uint8_t kBody = 16;
constexpr uint8_t kName = 0;
constexpr uint8_t kHeading = 32;
constexpr uint8_t kRule = 48;
constexpr uint8_t kUnderline = 64;

constexpr std::array kCredits = {
    CreditLine{1, "I'LL KEEP THIS REAL", kBody},
    CreditLine{2, "SHORT, CUZ NOBODY", kBody},
    CreditLine{3, "LIKES TO READ THIS", kBody},
    CreditLine{4, "CRAP ANYWAY", kBody},
    CreditLine{6, "*====+", kRule},
    CreditLine{10, "CREDITS     ", kHeading},
    CreditLine{11, "*=====+     ", kUnderline},
    CreditLine{13, "MUSICSYSTEM :", kBody},
    CreditLine{14, ">KESTREL BY M.HALVA<", kName},
    CreditLine{18, "CODING- MUSIC- SOME", kBody},
    CreditLine{19, "GFX :", kBody},
    CreditLine{20, ">TAVRIN OSSEK<", kName},
    CreditLine{24, "COOL GFX :", kBody},
    CreditLine{25, ">SENNA DULOR<", kName},
    CreditLine{28, "*===============+", kRule},
    CreditLine{31, "GREETZ      ", kHeading},
    CreditLine{32, "*====+      ", kUnderline},
    CreditLine{35, "TO EVERYBODY AT THE", kName},
    CreditLine{36, "VELMARA PARTY", kName},
    CreditLine{41, "(FOR DETAILED GREETZ", kBody},
    CreditLine{42, "AND OTHER INFO", kBody},
    CreditLine{43, "CHECK OUT THE", kBody},
    CreditLine{44, "TXT FILE )", kBody},
    CreditLine{46, "<----->", kHeading},
};

constexpr int kFirstCode = 32;
constexpr int kLastCode = 90;
constexpr int kCharsAcross = 20;  // 16-pixel characters on a 320-pixel line

// The font has glyphs for 32..90 only, and a line wider than the screen would start left of
// column 0: both are checked here, once, for the whole table.
constexpr bool TableFits() {
    for (const CreditLine& credit : kCredits) {
        // The line limit also keeps every record inside the 60-line buffer, and 20 characters fit
        // its 80-character field.
        if (credit.line < 1 || credit.line > kTextLines || credit.text.size() > kCharsAcross) {
            return false;
        }
        for (const char c : credit.text) {
            if (c < kFirstCode || c > kLastCode) {
                return false;
            }
        }
    }
    return true;
}
static_assert(TableFits());

}  // namespace

void SetUpTextTable(uint8_t* table) {
    std::memset(table, 0, kTextTableBytes);
    for (const CreditLine& credit : kCredits) {
        uint8_t* entry = table + (credit.line - 1) * kLineBytes;
        // Trailing spaces count, so "CREDITS" with its five spaces is stored as 12 characters.
        entry[0] = static_cast<uint8_t>(credit.text.size());
        std::memcpy(entry + 1, credit.text.data(), credit.text.size());
    }
}

const uint8_t* TextLine(const uint8_t* table, int line) {
    return table + (line - 1) * kLineBytes;
}

// Unlisted lines get kName, which has no effect on their zero length. Should a line be listed
// twice, the first entry would give the colour but the last one the text.
uint8_t LineColourOffset(int line) {
    for (const CreditLine& credit : kCredits) {
        if (credit.line == line) {
            return credit.colour_offset;
        }
    }
    return kName;
}

}  // namespace credits
