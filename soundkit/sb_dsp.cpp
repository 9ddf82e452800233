/*
 * Talks to the DSP by polling: a byte goes out once the busy bit clears, an answer is read once
 * the status port shows one, and each wait gives up after 1000 reads. FindSoundBlaster resets a
 * port before it asks for the version, so that only a DSP that has answered gets the command.
 * DspFindIrq borrows the vectors of five interrupt lines for a moment and learns the line from its
 * handlers through g_irq_seen.
 */
#include "soundkit/sb_dsp.h"

#include "pc/interrupts.h"
#include "pc/ports.h"
#include "pc/sound_card.h"

namespace soundkit {
namespace {

constexpr uint16_t kResetPort = 0x6;
constexpr uint16_t kReadPort = 0xA;
constexpr uint16_t kWritePort = 0xC;
constexpr uint16_t kStatusPort = 0xE;
constexpr uint8_t kBusyBit = 0x80;
constexpr uint8_t kReadyByte = 0xAA;
constexpr uint8_t kGetVersion = 0xE1;
constexpr uint8_t kRaiseIrq = 0xF2;
constexpr int kPollLimit = 1000;
constexpr int kResetHoldReads = 8;  // the reset line must stay high for 3 microseconds
constexpr uint16_t kFirstPort = 0x210;
constexpr uint16_t kLastPort = 0x280;
constexpr uint16_t kPortStep = 0x10;
constexpr uint16_t kMasterPic = 0x20;
constexpr uint16_t kSlavePic = 0xA0;
constexpr uint8_t kEndOfInterrupt = 0x20;

constexpr uint8_t kCandidateIrqs[] = {2, 3, 5, 7, 10};
constexpr int kCandidates = sizeof kCandidateIrqs;

uint16_t g_probe_base = 0;
int g_irq_seen = -1;

// A handler gets no argument, so each candidate line has its own instance, and N tells which one
// fired.
template <int N>
void IrqProbeHandler() {
    g_irq_seen = kCandidateIrqs[N];
    // Reading the status port acknowledges the interrupt at the card, which otherwise keeps its
    // request up.
    pc::inp(static_cast<uint16_t>(g_probe_base + kStatusPort));
    if (kCandidateIrqs[N] >= 8 || kCandidateIrqs[N] == 2) {
        pc::outp(kSlavePic, kEndOfInterrupt);
    }
    pc::outp(kMasterPic, kEndOfInterrupt);
}

constexpr pc::InterruptHandler kProbeHandlers[kCandidates] = {
    IrqProbeHandler<0>, IrqProbeHandler<1>, IrqProbeHandler<2>, IrqProbeHandler<3>,
    IrqProbeHandler<4>};

}  // namespace

bool DspReset(uint16_t base) {
    pc::outp(static_cast<uint16_t>(base + kResetPort), 1);
    for (int i = 0; i < kResetHoldReads; ++i) {
        pc::inp(static_cast<uint16_t>(base + kResetPort));
    }
    pc::outp(static_cast<uint16_t>(base + kResetPort), 0);
    uint8_t answer = 0;
    return DspRead(base, answer) && answer == kReadyByte;
}

bool DspWrite(uint16_t base, uint8_t value) {
    for (int i = 0; i < kPollLimit; ++i) {
        if ((pc::inp(static_cast<uint16_t>(base + kWritePort)) & kBusyBit) == 0) {
            pc::outp(static_cast<uint16_t>(base + kWritePort), value);
            return true;
        }
    }
    return false;
}

bool DspRead(uint16_t base, uint8_t& value) {
    for (int i = 0; i < kPollLimit; ++i) {
        if (pc::inp(static_cast<uint16_t>(base + kStatusPort)) & kBusyBit) {
            value = pc::inp(static_cast<uint16_t>(base + kReadPort));
            return true;
        }
    }
    return false;
}

bool DspVersion(uint16_t base, uint16_t& version) {
    uint8_t major = 0;
    uint8_t minor = 0;
    if (!DspWrite(base, kGetVersion) || !DspRead(base, major) || !DspRead(base, minor)) {
        return false;
    }
    // Major 4 and minor 5 give 0405h, so versions compare as plain numbers.
    version = static_cast<uint16_t>((major << 8) | minor);
    return true;
}

bool DspFindIrq(uint16_t base, uint8_t& irq) {
    pc::InterruptHandler saved[kCandidates];
    for (int i = 0; i < kCandidates; ++i) {
        const uint8_t vector = pc::irq_vector(kCandidateIrqs[i]);
        saved[i] = pc::get_vector(vector);
        pc::set_vector(vector, kProbeHandlers[i]);
    }
    // Both are set before the command goes out, because the interrupt may come at once.
    g_probe_base = base;
    g_irq_seen = -1;
    if (DspWrite(base, kRaiseIrq)) {
        for (int i = 0; i < kPollLimit && g_irq_seen < 0; ++i) {
            // The value is ignored; the read only passes time until a handler sets g_irq_seen.
            pc::inp(static_cast<uint16_t>(base + kWritePort));
        }
    }
    // The old vectors go back on every path, even when the DSP did not take the command.
    for (int i = 0; i < kCandidates; ++i) {
        pc::set_vector(pc::irq_vector(kCandidateIrqs[i]), saved[i]);
    }
    if (g_irq_seen < 0) {
        return false;
    }
    irq = static_cast<uint8_t>(g_irq_seen);
    return true;
}

bool FindSoundBlaster(uint16_t& base, uint16_t& version) {
    for (uint16_t port = kFirstPort; port <= kLastPort; port += kPortStep) {
        if (DspReset(port) && DspVersion(port, version)) {
            base = port;
            return true;
        }
    }
    return false;
}

}  // namespace soundkit
