// The sound card of the machine (chosen with --sound). Ports answer only for the card that is
// fitted, at its base port; everything else on the bus reads as FFh, as an empty slot does.
//
// Sound Blaster, Pro and 16 (base 2x0h), the DSP:
//   base+6   reset: 1 then 0, and the DSP puts AAh in its read buffer
//   base+0Ah read data            base+0Ch command (reads bit 7 clear: ready for one)
//   base+0Eh read-buffer status, bit 7 set while data waits; reading it acknowledges the IRQ
//   commands E1h version (major, minor byte), F2h raise the card's IRQ, D1h/D3h speaker
// Pro Audio Spectrum family (base 388h): each register R answers at R xor (base xor 388h):
//   0B8Bh interrupt control, bits 5..7 the board revision (read-only), bits 0..4 read/write
//   FF88h chip revision: FFh on the first PAS, which has no such chip
//   EF8Bh slave mode, bit 3: a 16-bit DAC (PAS 16)
//   F38Ah the interrupt line, F389h the DMA channel, as the card's driver configured them
// Aria (base 290h): base+0 data (commands in, answers out), base+2 status (bit 7 busy,
//   bit 6 data waiting), base+4 control (bit 6 reset: the DSP then answers "AR");
//   command 0Fh reports the interrupt line and the DMA channel.
// Gravis Ultrasound (base 2x0h): base+103h register select, base+104h/105h data low/high,
//   base+107h on-board memory at the DRAM address (registers 43h low word, 44h bits 16..19);
//   register 4Ch reset (bit 0: run), 0Eh active voices minus one (read back as 8Eh).
#include "pc/sound_card.h"

#include "pc/interrupts.h"
#include "pc/machine.h"

namespace pc {
namespace {

constexpr uint8_t kFloatingBus = 0xFF;

// Sound Blaster DSP.
constexpr uint16_t kDspResetPort = 0x6;
constexpr uint16_t kDspReadPort = 0xA;
constexpr uint16_t kDspWritePort = 0xC;
constexpr uint16_t kDspStatusPort = 0xE;
constexpr uint16_t kSoundBlasterPorts = 0x10;
constexpr uint8_t kDspReadyByte = 0xAA;
constexpr uint8_t kDataWaiting = 0x80;
constexpr uint8_t kReadyForCommand = 0x7F;
constexpr uint8_t kDspGetVersion = 0xE1;
constexpr uint8_t kDspRaiseIrq = 0xF2;
constexpr uint8_t kDspSpeakerOn = 0xD1;
constexpr uint8_t kDspSpeakerOff = 0xD3;
constexpr uint16_t kSoundBlasterVersion = 0x0201;
constexpr uint16_t kSoundBlasterProVersion = 0x0302;
constexpr uint16_t kSoundBlaster16Version = 0x0405;

// Pro Audio Spectrum.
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

// Aria.
constexpr uint16_t kAriaDataPort = 0x0;
constexpr uint16_t kAriaStatusPort = 0x2;
constexpr uint16_t kAriaControlPort = 0x4;
constexpr uint8_t kAriaReset = 0x40;
constexpr uint8_t kAriaDataWaiting = 0x40;
constexpr uint8_t kAriaGetConfig = 0x0F;
constexpr uint8_t kAriaSignature[] = {'A', 'R'};

// Gravis Ultrasound.
constexpr uint16_t kGusSelectPort = 0x103;
constexpr uint16_t kGusDataLowPort = 0x104;
constexpr uint16_t kGusDataHighPort = 0x105;
constexpr uint16_t kGusDramPort = 0x107;
constexpr uint8_t kGusDramLow = 0x43;
constexpr uint8_t kGusDramHigh = 0x44;
constexpr uint8_t kGusReset = 0x4C;
constexpr uint8_t kGusActiveVoices = 0x0E;
constexpr uint8_t kGusReadActiveVoices = 0x8E;
constexpr uint8_t kGusVoiceBits = 0x1F;
constexpr uint8_t kGusVoicesReadBack = 0xC0;

constexpr uint32_t kDmaPageBytes = 0x10000;

SoundCardState& card() {
    return m().sound_card;
}
const SoundCardConfig& fitted() {
    return m().config.sound;
}

bool sound_blaster_family() {
    const SoundCard c = fitted().card;
    return c == SoundCard::sb || c == SoundCard::sbpro || c == SoundCard::sb16;
}

bool pas_family() {
    const SoundCard c = fitted().card;
    return c == SoundCard::pas || c == SoundCard::pasplus || c == SoundCard::pas16;
}

uint16_t dsp_version() {
    switch (fitted().card) {
        case SoundCard::sbpro:
            return kSoundBlasterProVersion;
        case SoundCard::sb16:
            return kSoundBlaster16Version;
        default:
            return kSoundBlasterVersion;
    }
}

void push(uint8_t* buffer, uint8_t head, uint8_t& count, uint8_t value) {
    if (count < kCardReadBufferBytes) {
        buffer[(head + count) % kCardReadBufferBytes] = value;
        ++count;
    }
}

uint8_t pop(const uint8_t* buffer, uint8_t& head, uint8_t& count) {
    if (count == 0) {
        return buffer[(head + kCardReadBufferBytes - 1) % kCardReadBufferBytes];  // stale latch
    }
    const uint8_t v = buffer[head];
    head = static_cast<uint8_t>((head + 1) % kCardReadBufferBytes);
    --count;
    return v;
}

// An interrupt the card raised arrives before the program's next access, as it would at the
// next instruction boundary.
void deliver_pending_irq() {
    if (!card().irq_pending) {
        return;
    }
    card().irq_pending = 0;
    if (InterruptHandler handler = get_vector(irq_vector(fitted().irq)); handler != nullptr) {
        handler();
    }
}

// --- Sound Blaster ---

void dsp_command(uint8_t command) {
    SoundCardState& c = card();
    if (c.dsp_reset_line) {
        return;
    }
    switch (command) {
        case kDspGetVersion:
            push(c.dsp_out, c.dsp_out_head, c.dsp_out_count,
                 static_cast<uint8_t>(dsp_version() >> 8));
            push(c.dsp_out, c.dsp_out_head, c.dsp_out_count,
                 static_cast<uint8_t>(dsp_version() & 0xFF));
            break;
        case kDspRaiseIrq:
            c.irq_pending = 1;
            break;
        case kDspSpeakerOn:
            c.dsp_speaker = 1;
            break;
        case kDspSpeakerOff:
            c.dsp_speaker = 0;
            break;
        default:
            break;
    }
}

bool sb_read(uint16_t offset, uint8_t& value) {
    SoundCardState& c = card();
    switch (offset) {
        case kDspReadPort:
            value = pop(c.dsp_out, c.dsp_out_head, c.dsp_out_count);
            return true;
        case kDspWritePort:
            value = kReadyForCommand;
            return true;
        case kDspStatusPort:
            value = c.dsp_out_count > 0 ? (kDataWaiting | kReadyForCommand) : kReadyForCommand;
            return true;
        default:
            return false;
    }
}

void sb_write(uint16_t offset, uint8_t value) {
    SoundCardState& c = card();
    if (offset == kDspResetPort) {
        const uint8_t line = value & 1;
        if (c.dsp_reset_line && !line) {
            c.dsp_out_head = 0;
            c.dsp_out_count = 0;
            c.dsp_speaker = 0;
            c.irq_pending = 0;
            push(c.dsp_out, c.dsp_out_head, c.dsp_out_count, kDspReadyByte);
        }
        c.dsp_reset_line = line;
    } else if (offset == kDspWritePort) {
        dsp_command(value);
    }
}

// --- Pro Audio Spectrum ---

bool pas_read(uint16_t reg, uint8_t& value) {
    const SoundCard kind = fitted().card;
    switch (reg) {
        case kPasInterruptControl:
            value = static_cast<uint8_t>((kPasBoardRevision << kPasRevisionShift) |
                                         card().pas_interrupt_control);
            return true;
        case kPasChipRevision:
            value = kind == SoundCard::pas ? kFloatingBus : kMv101Revision;
            return true;
        case kPasSlaveMode:
            value = kind == SoundCard::pas16 ? kPas16BitDac : 0;
            return true;
        case kPasIrqConfig:
            value = fitted().irq;
            return true;
        case kPasDmaConfig:
            value = fitted().dma;
            return true;
        default:
            return false;
    }
}

void pas_write(uint16_t reg, uint8_t value) {
    if (reg == kPasInterruptControl) {
        card().pas_interrupt_control = value & kPasWritableBits;
    }
}

// --- Aria ---

bool aria_read(uint16_t offset, uint8_t& value) {
    SoundCardState& c = card();
    if (offset == kAriaDataPort) {
        value = pop(c.aria_out, c.aria_out_head, c.aria_out_count);
        return true;
    }
    if (offset == kAriaStatusPort) {
        value = c.aria_out_count > 0 ? kAriaDataWaiting : 0;
        return true;
    }
    return false;
}

void aria_write(uint16_t offset, uint8_t value) {
    SoundCardState& c = card();
    if (offset == kAriaControlPort) {
        const uint8_t line = value & kAriaReset;
        if (c.aria_reset_line && !line) {
            c.aria_out_head = 0;
            c.aria_out_count = 0;
            for (uint8_t b : kAriaSignature) {
                push(c.aria_out, c.aria_out_head, c.aria_out_count, b);
            }
        }
        c.aria_reset_line = line;
    } else if (offset == kAriaDataPort && !c.aria_reset_line && value == kAriaGetConfig) {
        push(c.aria_out, c.aria_out_head, c.aria_out_count, fitted().irq);
        push(c.aria_out, c.aria_out_head, c.aria_out_count, fitted().dma);
    }
}

// --- Gravis Ultrasound ---

bool gus_read(uint16_t offset, uint8_t& value) {
    SoundCardState& c = card();
    if (offset == kGusDramPort) {
        value = c.gus_dram_address < kGusDramBytes ? c.gus_dram[c.gus_dram_address] : kFloatingBus;
        return true;
    }
    if (offset == kGusDataHighPort) {
        if (c.gus_register == kGusReset) {
            value = c.gus_reset;
            return true;
        }
        if (c.gus_register == kGusReadActiveVoices) {
            value = static_cast<uint8_t>(kGusVoicesReadBack |
                                         ((c.gus_active_voices - 1) & kGusVoiceBits));
            return true;
        }
    }
    return false;
}

void gus_write(uint16_t offset, uint8_t value) {
    SoundCardState& c = card();
    switch (offset) {
        case kGusSelectPort:
            c.gus_register = value;
            break;
        case kGusDataLowPort:
            if (c.gus_register == kGusDramLow) {
                c.gus_dram_address = (c.gus_dram_address & 0xFFF00) | value;
            }
            break;
        case kGusDataHighPort:
            if (c.gus_register == kGusDramLow) {
                c.gus_dram_address =
                    (c.gus_dram_address & 0xF00FF) | (static_cast<uint32_t>(value) << 8);
            } else if (c.gus_register == kGusDramHigh) {
                c.gus_dram_address =
                    (c.gus_dram_address & 0x0FFFF) | (static_cast<uint32_t>(value & 0x0F) << 16);
            } else if (c.gus_register == kGusReset) {
                c.gus_reset = value & 1;
            } else if (c.gus_register == kGusActiveVoices) {
                c.gus_active_voices = static_cast<uint8_t>((value & kGusVoiceBits) + 1);
            }
            break;
        case kGusDramPort:
            if (c.gus_dram_address < kGusDramBytes) {
                c.gus_dram[c.gus_dram_address] = value;
            }
            break;
        default:
            break;
    }
}

// The offset of port from the card's base when the card decodes it, else -1.
int sb_offset(uint16_t port) {
    const uint16_t base = fitted().port;
    return sound_blaster_family() && port >= base && port < base + kSoundBlasterPorts ? port - base
                                                                                      : -1;
}

uint16_t pas_register(uint16_t port) {
    return port ^ (fitted().port ^ kPasDefaultBase);
}

}  // namespace

uint8_t irq_vector(uint8_t irq) {
    constexpr uint8_t kMasterBase = 0x08;
    constexpr uint8_t kSlaveBase = 0x70;
    constexpr uint8_t kCascade = 2;
    if (irq == kCascade) {
        return kSlaveBase + 1;
    }
    return irq < 8 ? static_cast<uint8_t>(kMasterBase + irq)
                   : static_cast<uint8_t>(kSlaveBase + irq - 8);
}

uint8_t sound_card_read(uint16_t port) {
    deliver_pending_irq();
    uint8_t value = kFloatingBus;
    const uint16_t base = fitted().port;
    if (const int off = sb_offset(port); off >= 0) {
        sb_read(static_cast<uint16_t>(off), value);
    } else if (pas_family()) {
        pas_read(pas_register(port), value);
    } else if (fitted().card == SoundCard::aria && port >= base && port < base + 8) {
        aria_read(static_cast<uint16_t>(port - base), value);
    } else if (fitted().card == SoundCard::gus && port >= base && port < base + 0x110) {
        gus_read(static_cast<uint16_t>(port - base), value);
    }
    return value;
}

void sound_card_write(uint16_t port, uint8_t value) {
    deliver_pending_irq();
    const uint16_t base = fitted().port;
    if (const int off = sb_offset(port); off >= 0) {
        sb_write(static_cast<uint16_t>(off), value);
    } else if (pas_family()) {
        pas_write(pas_register(port), value);
    } else if (fitted().card == SoundCard::aria && port >= base && port < base + 8) {
        aria_write(static_cast<uint16_t>(port - base), value);
    } else if (fitted().card == SoundCard::gus && port >= base && port < base + 0x110) {
        gus_write(static_cast<uint16_t>(port - base), value);
    }
}

bool vds_present() {
    return m().config.sound.virtual_dma != 0;
}

bool vds_lock(uint32_t linear, uint32_t size, uint32_t& physical) {
    if (!vds_present() || size == 0) {
        return false;
    }
    const uint32_t first = linear + kVdsPhysicalBase;
    const uint32_t last = first + size - 1;
    if (first / kDmaPageBytes != last / kDmaPageBytes) {
        return false;
    }
    card().vds_locked_linear = linear;
    card().vds_locked_size = size;
    physical = first;
    return true;
}

void vds_disable_translation(uint8_t channel) {
    if (vds_present() && channel < 8) {
        card().vds_translation_off |= static_cast<uint8_t>(1u << channel);
    }
}

bool vds_translation_disabled(uint8_t channel) {
    return channel < 8 && (card().vds_translation_off & (1u << channel)) != 0;
}

}  // namespace pc
