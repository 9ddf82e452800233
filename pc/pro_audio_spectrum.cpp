// Pro Audio Spectrum family (base 388h): each register R answers at R xor (base xor 388h):
//   0B8Bh interrupt control, bits 5..7 the board revision (read-only), bits 0..4 read/write
//   FF88h chip revision: FFh on the first PAS, which has no such chip
//   EF8Bh slave mode, bit 3: a 16-bit DAC (PAS 16)
//   F38Ah the interrupt line, F389h the DMA channel, as the card's driver configured them
#include "pc/machine.h"
#include "pc/sound_card_family.h"

namespace pc {
namespace {

constexpr uint16_t kPasDefaultBase = 0x388;
constexpr uint16_t kPasInterruptControl = 0x0B8B;
constexpr uint16_t kPasChipRevision = 0xFF88;
constexpr uint16_t kPasSlaveMode = 0xEF8B;
constexpr uint16_t kPasIrqConfig = 0xF38A;
constexpr uint16_t kPasDmaConfig = 0xF389;
constexpr uint8_t kPasBoardRevision = 1;
constexpr uint8_t kPasRevisionShift = 5;
constexpr uint8_t kPasWritableBits = 0x1F;
constexpr uint8_t kMv101Revision = 0x01;
constexpr uint8_t kPas16BitDac = 0x08;

bool fitted() {
    const SoundCard c = m().config.sound.card;
    return c == SoundCard::pas || c == SoundCard::pasplus || c == SoundCard::pas16;
}

uint16_t register_at(uint16_t port) {
    return port ^ (m().config.sound.port ^ kPasDefaultBase);
}

}  // namespace

bool pro_audio_spectrum_read(uint16_t port, uint8_t& value) {
    if (!fitted()) {
        return false;
    }
    const SoundCardConfig& config = m().config.sound;
    switch (register_at(port)) {
        case kPasInterruptControl:
            value = static_cast<uint8_t>((kPasBoardRevision << kPasRevisionShift) |
                                         m().sound_card.pas_interrupt_control);
            return true;
        case kPasChipRevision:
            value = config.card == SoundCard::pas ? kFloatingBus : kMv101Revision;
            return true;
        case kPasSlaveMode:
            value = config.card == SoundCard::pas16 ? kPas16BitDac : 0;
            return true;
        case kPasIrqConfig:
            value = config.irq;
            return true;
        case kPasDmaConfig:
            value = config.dma;
            return true;
        default:
            return false;
    }
}

void pro_audio_spectrum_write(uint16_t port, uint8_t value) {
    if (fitted() && register_at(port) == kPasInterruptControl) {
        m().sound_card.pas_interrupt_control = value & kPasWritableBits;
    }
}

}  // namespace pc
