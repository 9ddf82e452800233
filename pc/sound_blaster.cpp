// Sound Blaster, Pro and 16 (base 2x0h), the DSP:
//   base+6   reset: 1 then 0, and the DSP puts AAh in its read buffer
//   base+0Ah read data            base+0Ch command (reads bit 7 clear: ready for one)
//   base+0Eh read-buffer status, bit 7 set while data waits; reading it acknowledges the IRQ
//   commands E1h version (major, minor byte), F2h raise the card's IRQ, D1h/D3h speaker
#include "pc/machine.h"
#include "pc/sound_card_family.h"

namespace pc {
namespace {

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

bool fitted() {
    const SoundCard c = m().config.sound.card;
    return c == SoundCard::sb || c == SoundCard::sbpro || c == SoundCard::sb16;
}

// The offset of port from the card's base when the card decodes it, else -1.
int decoded_offset(uint16_t port) {
    const uint16_t base = m().config.sound.port;
    return fitted() && port >= base && port < base + kSoundBlasterPorts ? port - base : -1;
}

uint16_t dsp_version() {
    switch (m().config.sound.card) {
        case SoundCard::sbpro:
            return kSoundBlasterProVersion;
        case SoundCard::sb16:
            return kSoundBlaster16Version;
        default:
            return kSoundBlasterVersion;
    }
}

void answer(SoundCardState& c, uint8_t value) {
    read_buffer_push(c.dsp_out, c.dsp_out_head, c.dsp_out_count, value);
}

void dsp_command(uint8_t command) {
    SoundCardState& c = m().sound_card;
    if (c.dsp_reset_line) {
        return;
    }
    switch (command) {
        case kDspGetVersion:
            answer(c, static_cast<uint8_t>(dsp_version() >> 8));
            answer(c, static_cast<uint8_t>(dsp_version() & 0xFF));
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

}  // namespace

bool sound_blaster_read(uint16_t port, uint8_t& value) {
    SoundCardState& c = m().sound_card;
    switch (decoded_offset(port)) {
        case kDspReadPort:
            value = read_buffer_pop(c.dsp_out, c.dsp_out_head, c.dsp_out_count);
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

void sound_blaster_write(uint16_t port, uint8_t value) {
    SoundCardState& c = m().sound_card;
    const int offset = decoded_offset(port);
    if (offset == kDspResetPort) {
        const uint8_t line = value & 1;
        if (c.dsp_reset_line && !line) {
            c.dsp_out_head = 0;
            c.dsp_out_count = 0;
            c.dsp_speaker = 0;
            c.irq_pending = 0;
            answer(c, kDspReadyByte);
        }
        c.dsp_reset_line = line;
    } else if (offset == kDspWritePort) {
        dsp_command(value);
    }
}

}  // namespace pc
