// The output path of a DMA card (every card but the Ultrasound), as the kit's channel mixer
// sets it up: the card's SDI driver and record, the mixing parameters, the format the card is
// fed (mono on a card without stereo, 8 or 16 bits by its sample size) and the start and stop
// of its DMA buffer's output.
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
