// MCP, the channel mixer: mixes the player's channels in software at the mixing rate into the
// DMA buffer, in the card's own format (mono on a card without stereo, 8 or 16 bits by its
// sample size), and plays that buffer through the card's SDI driver.
#pragma once

#include <cstdint>

#include "pc/machine.h"
#include "soundkit/card_record.h"
#include "soundkit/channels.h"
#include "soundkit/sdi.h"

namespace soundkit {

// The mixer's parameter block, in this order.
struct MixerParameters {
    uint16_t rate = 0;
    uint16_t options = 0;
    uint16_t buffer_segment = 0;
    uint32_t buffer_physical = 0;
    uint16_t buffer_length = 0;  // bytes of the DMA buffer
    uint16_t buffer_size = 0;    // bytes mixed at a time
};

void MixerRegisterDriver(const SoundDeviceDriver* driver, const CardRecord& record);
// False when no driver is registered, the driver finds no card at the record's port, or the
// machine cannot play sound.
bool MixerInit(const MixerParameters& parameters);
const MixerParameters& MixerSettings();
// The format the card is fed: the mixing rate within the card's range, its channels and bits.
pc::SoundFormat MixerFormat();
bool MixerStartOutput();
void MixerShutdown();

extern const ChannelDevice kMixerChannels;

}  // namespace soundkit
