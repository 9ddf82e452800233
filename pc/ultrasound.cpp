// Gravis Ultrasound (base 2x0h): base+103h register select, base+104h/105h data low/high,
//   base+107h on-board memory at the DRAM address (registers 43h low word, 44h bits 16..19);
//   register 4Ch reset (bit 0: run), 0Eh active voices minus one (read back as 8Eh).
#include "pc/machine.h"
#include "pc/sound_card_family.h"

namespace pc {
namespace {

// Port constants are offsets from the configured base: with base 220h, register select is at 323h.
constexpr uint16_t kGusSelectPort = 0x103;
constexpr uint16_t kGusDataLowPort = 0x104;
constexpr uint16_t kGusDataHighPort = 0x105;
constexpr uint16_t kGusDramPort = 0x107;
constexpr uint16_t kGusPorts = 0x110;
constexpr uint8_t kGusDramLow = 0x43;
constexpr uint8_t kGusDramHigh = 0x44;
constexpr uint8_t kGusReset = 0x4C;
constexpr uint8_t kGusActiveVoices = 0x0E;
constexpr uint8_t kGusReadActiveVoices = 0x8E;
constexpr uint8_t kGusVoiceBits = 0x1F;
// Bits 6 and 7 read as set: 14 voices read back as 0xC0 | 13 = 0xCD.
constexpr uint8_t kGusVoicesReadBack = 0xC0;

// The offset of port from the card's base when the card decodes it, else -1.
int decoded_offset(uint16_t port) {
    const SoundCardConfig& config = m().config.sound;
    return config.card == SoundCard::gus && port >= config.port && port < config.port + kGusPorts
               ? port - config.port
               : -1;
}

}  // namespace

// Returns true only for a port and register handled here; otherwise value stays untouched.
bool ultrasound_read(uint16_t port, uint8_t& value) {
    const SoundCardState& c = m().sound_card;
    const int offset = decoded_offset(port);
    if (offset == kGusDramPort) {
        // The address has 20 bits and can point past the fitted memory, hence the bound. Reading
        // does not advance it.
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

// The select port names the register that later data writes go to. Ports outside the card give -1
// and fall to the default.
void ultrasound_write(uint16_t port, uint8_t value) {
    SoundCardState& c = m().sound_card;
    switch (decoded_offset(port)) {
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
                // Each write replaces only its own bits, so the parts may come in any order: 34h
                // and 12h under 43h, then 05h under 44h, give 0x51234.
                c.gus_dram_address =
                    (c.gus_dram_address & 0xF00FF) | (static_cast<uint32_t>(value) << 8);
            } else if (c.gus_register == kGusDramHigh) {
                c.gus_dram_address =
                    (c.gus_dram_address & 0x0FFFF) | (static_cast<uint32_t>(value & 0x0F) << 16);
            } else if (c.gus_register == kGusReset) {
                // Only the run bit is kept, so the register reads back as 0 or 1.
                c.gus_reset = value & 1;
            } else if (c.gus_register == kGusActiveVoices) {
                // Stored as a real count from 1 to 32; ultrasound_read subtracts the one again.
                c.gus_active_voices = static_cast<uint8_t>((value & kGusVoiceBits) + 1);
            }
            break;
        case kGusDramPort:
            // Writes past the end are dropped, and the address stays where it is.
            if (c.gus_dram_address < kGusDramBytes) {
                c.gus_dram[c.gus_dram_address] = value;
            }
            break;
        default:
            break;
    }
}

}  // namespace pc
