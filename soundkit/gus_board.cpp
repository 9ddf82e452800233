/*
 * Reaches the card's memory by putting a 20-bit address into two registers and then moving one
 * byte through the DRAM port. Poke and peek share that address step, and the reset check and the
 * memory sizing are built on poke and peek. No state is kept here: the base port comes in with
 * each call. A register number stays selected in the card until the next select, so a select and
 * its data writes must not be split by other accesses.
 */
#include "soundkit/gus_board.h"

#include <algorithm>

#include "pc/ports.h"

namespace soundkit {
namespace {

constexpr uint16_t kSelectPort = 0x103;
constexpr uint16_t kDataLowPort = 0x104;
constexpr uint16_t kDataHighPort = 0x105;
constexpr uint16_t kDramPort = 0x107;
constexpr uint8_t kDramLow = 0x43;
constexpr uint8_t kDramHigh = 0x44;
constexpr uint8_t kReset = 0x4C;
constexpr uint8_t kActiveVoices = 0x0E;
constexpr uint8_t kVoicesCommand = 0xC0;
constexpr uint8_t kRun = 0x01;
constexpr uint32_t kBankBytes = 256 * 1024;
constexpr int kBanks = 4;
constexpr uint32_t kVoiceClock = 617400;
constexpr uint8_t kTestPattern[] = {0x55, 0xAA};

void select(uint16_t base, uint8_t reg) {
    pc::outp(static_cast<uint16_t>(base + kSelectPort), reg);
}

// Bits 0..15 go through register 43h and bits 16..19 through 44h: 0x40000 goes out as 00h, 00h,
// 04h. Higher bits are dropped, so 1 MB is the reach.
void set_address(uint16_t base, uint32_t address) {
    select(base, kDramLow);
    pc::outp(static_cast<uint16_t>(base + kDataLowPort), static_cast<uint8_t>(address & 0xFF));
    pc::outp(static_cast<uint16_t>(base + kDataHighPort),
             static_cast<uint8_t>((address >> 8) & 0xFF));
    select(base, kDramHigh);
    pc::outp(static_cast<uint16_t>(base + kDataHighPort),
             static_cast<uint8_t>((address >> 16) & 0x0F));
}

}  // namespace

void GusPoke(uint16_t base, uint32_t address, uint8_t value) {
    set_address(base, address);
    pc::outp(static_cast<uint16_t>(base + kDramPort), value);
}

uint8_t GusPeek(uint16_t base, uint32_t address) {
    set_address(base, address);
    return pc::inp(static_cast<uint16_t>(base + kDramPort));
}

bool GusReset(uint16_t base) {
    select(base, kReset);
    pc::outp(static_cast<uint16_t>(base + kDataHighPort), 0);
    select(base, kReset);
    pc::outp(static_cast<uint16_t>(base + kDataHighPort), kRun);
    // The test overwrites bytes 0 and 1 of the card's memory.
    for (uint32_t i = 0; i < sizeof kTestPattern; ++i) {
        GusPoke(base, i, kTestPattern[i]);
    }
    for (uint32_t i = 0; i < sizeof kTestPattern; ++i) {
        if (GusPeek(base, i) != kTestPattern[i]) {
            return false;
        }
    }
    return true;
}

uint32_t GusMemorySize(uint16_t base) {
    // Bank numbers first, from the top, so a card that mirrors a bank shows it at bank 0.
    for (int bank = kBanks - 1; bank >= 0; --bank) {
        GusPoke(base, bank * kBankBytes, static_cast<uint8_t>(bank + 1));
    }
    // With 512 KB mirrored, banks 0, 1 and 2 read back 1, 2, 1; the third should be 3, so the
    // count stops at 2 and gives 524288.
    int banks = 0;
    while (banks < kBanks && GusPeek(base, banks * kBankBytes) == banks + 1) {
        ++banks;
    }
    return banks * kBankBytes;
}

void GusSetActiveVoices(uint16_t base, int voices) {
    voices = std::clamp(voices, kGusMinVoices, kGusMaxVoices);
    select(base, kActiveVoices);
    // The register takes the count less one: 14 voices give CDh, 32 give DFh.
    pc::outp(static_cast<uint16_t>(base + kDataHighPort),
             static_cast<uint8_t>(kVoicesCommand | (voices - 1)));
}

// Clamped and rounded down: 14 voices give 44100, 32 give 19293.
uint32_t GusRateForVoices(int voices) {
    return kVoiceClock / static_cast<uint32_t>(std::clamp(voices, kGusMinVoices, kGusMaxVoices));
}

}  // namespace soundkit
