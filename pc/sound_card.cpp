// The sound card of the machine (chosen with --sound). Ports answer only for the card that is
// fitted, at its base port; everything else on the bus reads as FFh, as an empty slot does.
// Each family's ports are noted in its own file: sound_blaster.cpp, pro_audio_spectrum.cpp,
// aria.cpp, ultrasound.cpp.
#include "pc/sound_card.h"

#include "pc/interrupts.h"
#include "pc/machine.h"
#include "pc/sound_card_family.h"

namespace pc {
namespace {

// An interrupt the card raised arrives before the program's next access, as it would at the
// next instruction boundary.
void deliver_pending_irq() {
    SoundCardState& card = m().sound_card;
    if (!card.irq_pending) {
        return;
    }
    card.irq_pending = 0;
    if (InterruptHandler handler = get_vector(irq_vector(m().config.sound.irq));
        handler != nullptr) {
        handler();
    }
}

}  // namespace

void read_buffer_push(uint8_t* buffer, uint8_t head, uint8_t& count, uint8_t value) {
    if (count < kCardReadBufferBytes) {
        buffer[(head + count) % kCardReadBufferBytes] = value;
        ++count;
    }
}

uint8_t read_buffer_pop(const uint8_t* buffer, uint8_t& head, uint8_t& count) {
    if (count == 0) {
        return buffer[(head + kCardReadBufferBytes - 1) % kCardReadBufferBytes];
    }
    const uint8_t v = buffer[head];
    head = static_cast<uint8_t>((head + 1) % kCardReadBufferBytes);
    --count;
    return v;
}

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
    // One card is fitted, so at most one family answers.
    if (!sound_blaster_read(port, value) && !pro_audio_spectrum_read(port, value) &&
        !aria_read(port, value)) {
        ultrasound_read(port, value);
    }
    return value;
}

void sound_card_write(uint16_t port, uint8_t value) {
    deliver_pending_irq();
    sound_blaster_write(port, value);
    pro_audio_spectrum_write(port, value);
    aria_write(port, value);
    ultrasound_write(port, value);
}

}  // namespace pc
