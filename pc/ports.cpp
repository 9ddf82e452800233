// Port decoding: which device answers which address.
#include "pc/ports.h"

#include "pc/interrupts.h"
#include "pc/keyboard.h"
#include "pc/port_trace.h"
#include "pc/sound_card.h"
#include "pc/timer.h"
#include "pc/vga_registers.h"

namespace pc {
namespace {
// Thread-local, so inp and outp need no lock or atomic to raise it.
thread_local uint64_t g_serial = 0;  // each program's own (pc/platform.h)

// The interrupt controller, timer and DAC read-index ports have no case here, though decode_write
// has one for each. Reading them falls to the sound card, which gives FFh unless a fitted family
// decodes the address.
uint8_t decode_read(uint16_t port) {
    switch (port) {
        case kKeyboardDataPort:
        case kKeyboardControlPort:
            return keyboard_read(port);
        case kAttributePort:
        case kAttributeReadPort:
            return attribute_read(port);
        case kSequencerIndexPort:
        case kSequencerDataPort:
            return sequencer_read(port);
        case kDacPelMaskPort:
        case kDacWriteIndexPort:
        case kDacDataPort:
            return dac_read(port);
        case kGraphicsIndexPort:
        case kGraphicsDataPort:
            return graphics_read(port);
        case kCrtcIndexPort:
        case kCrtcDataPort:
            return crtc_read(port);
        case kInputStatus1Port:
            return input_status_read();
        default:
            return sound_card_read(port);
    }
}

void decode_write(uint16_t port, uint8_t value) {
    switch (port) {
        case kPicCommandPort:
            pic_write(value);
            break;
        case kTimerChannel0Port:
        case kTimerCommandPort:
            timer_write(port, value);
            break;
        case kKeyboardDataPort:
        case kKeyboardControlPort:
            keyboard_write(port, value);
            break;
        case kAttributePort:
            attribute_write(port, value);
            break;
        case kSequencerIndexPort:
        case kSequencerDataPort:
            sequencer_write(port, value);
            break;
        case kDacPelMaskPort:
        case kDacReadIndexPort:
        case kDacWriteIndexPort:
        case kDacDataPort:
            dac_write(port, value);
            break;
        case kGraphicsIndexPort:
        case kGraphicsDataPort:
            graphics_write(port, value);
            break;
        case kCrtcIndexPort:
        case kCrtcDataPort:
            crtc_write(port, value);
            break;
        // sound_card_write offers the byte to each family in turn, and a family that does not
        // decode the port leaves it alone.
        default:
            sound_card_write(port, value);
            break;
    }
}
}  // namespace

uint64_t port_access_serial() {
    return g_serial;
}

uint8_t inp(uint16_t port) {
    // Interrupts come first, so the device answers with the state any handler has left. Port
    // accesses made by such a handler are counted before this one.
    service_interrupts();
    // Raised before the decode, so a device asking for the serial while it answers sees this
    // access included. Two accesses with nothing between them differ by exactly 1.
    ++g_serial;
    return decode_read(port);
}

void outp(uint16_t port, uint8_t value) {
    service_interrupts();
    ++g_serial;
    decode_write(port, value);
}

// The low byte must go first, because it selects the register that the high byte then fills: 0F02h
// to port 3C4h writes 02h to 3C4h, then 0Fh to 3C5h. It counts as two accesses, with interrupts
// serviced before each.
void outpw(uint16_t port, uint16_t value) {
    outp(port, static_cast<uint8_t>(value & 0xFF));
    outp(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

}  // namespace pc
