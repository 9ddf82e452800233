/*
 * Flips the revision bits of a board's interrupt control register to see whether they hold, then
 * tells the model from two further registers and reads its interrupt and DMA settings. FindPas
 * runs this probe over the list of bases and stops at the first that passes. The caller's PasBoard
 * is written only after the bits have held, so a failed probe leaves it as it was.
 */
#include "soundkit/pas_board.h"

#include "pc/ports.h"
#include "soundkit/card_record.h"

namespace soundkit {
namespace {

constexpr uint16_t kDefaultBase = 0x388;
constexpr uint16_t kInterruptControl = 0x0B8B;
constexpr uint16_t kChipRevision = 0xFF88;
constexpr uint16_t kSlaveMode = 0xEF8B;
constexpr uint16_t kIrqConfig = 0xF38A;
constexpr uint16_t kDmaConfig = 0xF389;
constexpr uint8_t kRevisionBits = 0xE0;
constexpr uint8_t kNoChip = 0xFF;
constexpr uint8_t kSixteenBitDac = 0x08;
constexpr uint16_t kBases[] = {0x388, 0x384, 0x38C, 0x288};

uint16_t at(uint16_t base, uint16_t reg) {
    // Base 384h differs from 388h in bits 2 and 3, so 0B8Bh becomes 0B87h.
    return static_cast<uint16_t>(reg ^ base ^ kDefaultBase);
}

}  // namespace

bool PasProbe(uint16_t base, PasBoard& board) {
    const uint16_t control = at(base, kInterruptControl);
    const uint8_t before = pc::inp(control);
    if (before == 0xFF) {
        return false;
    }
    pc::outp(control, before ^ kRevisionBits);
    const uint8_t after = pc::inp(control);
    pc::outp(control, before);
    if ((after & kRevisionBits) != (before & kRevisionBits)) {
        return false;
    }
    board.base = base;
    if (pc::inp(at(base, kChipRevision)) == kNoChip) {
        board.id = kProAudioSpectrum;
    } else if (pc::inp(at(base, kSlaveMode)) & kSixteenBitDac) {
        board.id = kProAudioSpectrum16;
    } else {
        board.id = kProAudioSpectrumPlus;
    }
    board.irq = pc::inp(at(base, kIrqConfig));
    board.dma = pc::inp(at(base, kDmaConfig));
    return true;
}

bool FindPas(PasBoard& board) {
    for (uint16_t base : kBases) {
        if (PasProbe(base, board)) {
            return true;
        }
    }
    return false;
}

}  // namespace soundkit
