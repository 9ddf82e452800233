// The sound-device drivers (SDI) the channel mixer plays through: one per card family the
// kit drives with software mixing.
#pragma once

#include <cstdint>

#include "soundkit/card_record.h"

namespace soundkit {

struct SoundDeviceDriver {
    const char* name;
    // The card answers at the record's port as this driver needs it.
    bool (*find)(const CardRecord& record);
};

// The driver for a card ID: 1, 2 Sound Blaster and Pro; 3, 4, 5 Pro Audio Spectrum family;
// 6 Sound Blaster 16; 8 Aria. nullptr for every other ID (10 has its own driver).
const SoundDeviceDriver* SdiDriverForCard(uint8_t id);

}  // namespace soundkit
