// Aria (base 290h): base+0 data (commands in, answers out), base+2 status (bit 7 busy,
//   bit 6 data waiting), base+4 control (bit 6 reset: the DSP then answers "AR");
//   command 0Fh reports the interrupt line and the DMA channel.
#include "pc/machine.h"
#include "pc/sound_card_family.h"

namespace pc {
namespace {

constexpr uint16_t kAriaDataPort = 0x0;
constexpr uint16_t kAriaStatusPort = 0x2;
constexpr uint16_t kAriaControlPort = 0x4;
constexpr uint16_t kAriaPorts = 8;
constexpr uint8_t kAriaReset = 0x40;
constexpr uint8_t kAriaDataWaiting = 0x40;
constexpr uint8_t kAriaGetConfig = 0x0F;
constexpr uint8_t kAriaSignature[] = {'A', 'R'};

// The offset of port from the card's base when the card decodes it, else -1.
int decoded_offset(uint16_t port) {
    const SoundCardConfig& config = m().config.sound;
    return config.card == SoundCard::aria && port >= config.port && port < config.port + kAriaPorts
               ? port - config.port
               : -1;
}

void answer(SoundCardState& c, uint8_t value) {
    read_buffer_push(c.aria_out, c.aria_out_head, c.aria_out_count, value);
}

}  // namespace

bool aria_read(uint16_t port, uint8_t& value) {
    SoundCardState& c = m().sound_card;
    const int offset = decoded_offset(port);
    if (offset == kAriaDataPort) {
        value = read_buffer_pop(c.aria_out, c.aria_out_head, c.aria_out_count);
        return true;
    }
    if (offset == kAriaStatusPort) {
        value = c.aria_out_count > 0 ? kAriaDataWaiting : 0;
        return true;
    }
    return false;
}

void aria_write(uint16_t port, uint8_t value) {
    SoundCardState& c = m().sound_card;
    const int offset = decoded_offset(port);
    if (offset == kAriaControlPort) {
        const uint8_t line = value & kAriaReset;
        if (c.aria_reset_line && !line) {
            c.aria_out_head = 0;
            c.aria_out_count = 0;
            for (uint8_t b : kAriaSignature) {
                answer(c, b);
            }
        }
        c.aria_reset_line = line;
    } else if (offset == kAriaDataPort && !c.aria_reset_line && value == kAriaGetConfig) {
        answer(c, m().config.sound.irq);
        answer(c, m().config.sound.dma);
    }
}

}  // namespace pc
