/*
 * Talks to the DSP by polling its status port, with a bounded number of tries for each byte, so an
 * empty port address ends in failure rather than a hang. FindAria resets each candidate base in
 * turn and keeps the first that returns the signature. AriaConfiguration then sends its command to
 * that base and reads two reply bytes.
 */
#include "soundkit/aria_dsp.h"

#include "pc/ports.h"

namespace soundkit {
namespace {

constexpr uint16_t kDataPort = 0x0;
constexpr uint16_t kStatusPort = 0x2;
constexpr uint16_t kControlPort = 0x4;
constexpr uint8_t kResetBit = 0x40;
constexpr uint8_t kBusyBit = 0x80;
constexpr uint8_t kDataWaiting = 0x40;
constexpr uint8_t kGetConfiguration = 0x0F;
constexpr uint8_t kSignature[] = {'A', 'R'};
constexpr int kPollLimit = 1000;
constexpr uint16_t kBases[] = {0x280, 0x290, 0x2A0, 0x2B0};

bool read_byte(uint16_t base, uint8_t& value) {
    for (int i = 0; i < kPollLimit; ++i) {
        const uint8_t status = pc::inp(static_cast<uint16_t>(base + kStatusPort));
        // Both conditions must hold in the same status read: the DSP is not busy and a byte is
        // waiting. With status C0h the loop keeps polling, with 40h it reads.
        if ((status & kBusyBit) == 0 && (status & kDataWaiting) != 0) {
            value = pc::inp(static_cast<uint16_t>(base + kDataPort));
            return true;
        }
    }
    return false;
}

bool write_byte(uint16_t base, uint8_t value) {
    for (int i = 0; i < kPollLimit; ++i) {
        if ((pc::inp(static_cast<uint16_t>(base + kStatusPort)) & kBusyBit) == 0) {
            pc::outp(static_cast<uint16_t>(base + kDataPort), value);
            return true;
        }
    }
    return false;
}

}  // namespace

bool AriaReset(uint16_t base) {
    pc::outp(static_cast<uint16_t>(base + kControlPort), kResetBit);
    pc::outp(static_cast<uint16_t>(base + kControlPort), 0);
    for (uint8_t expected : kSignature) {
        uint8_t got = 0;
        if (!read_byte(base, got) || got != expected) {
            return false;
        }
    }
    return true;
}

// The replies arrive in a fixed order, interrupt first. If the second read fails, irq has already
// been overwritten, so callers should pass temporaries.
bool AriaConfiguration(uint16_t base, uint8_t& irq, uint8_t& dma) {
    return write_byte(base, kGetConfiguration) && read_byte(base, irq) && read_byte(base, dma);
}

bool FindAria(uint16_t& base) {
    for (uint16_t b : kBases) {
        if (AriaReset(b)) {
            base = b;
            return true;
        }
    }
    return false;
}

}  // namespace soundkit
